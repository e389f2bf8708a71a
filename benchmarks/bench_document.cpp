// Writes, reads, and reads back into the table (read + merge, as a downloaded configuration takes
// it) an installation of 1000, 5000 and 20000 devices of every kind. The baseline, in the same
// run, is the floor of that work: the same file read and passed through a bare QXmlStreamReader
// (the parser the reader is built on), every token read and nothing kept. The phases take turns
// round by round, with the heap as the program has it (no allocator tuning); each phase gives
// the median of its rounds. Beside it, for what the bare pass leaves out: the same pass keeping
// every attribute value as a string of its own, the least a reader that returns what it read
// adds (the reader keeps fewer: numbers are read in place, and a MAC listed again is shared).
// Goal: read + merge <= 1.2x the bare pass at every size; the exit status follows the verdict.
//   ./build/bin/bench_document [devices...]        (default: 1000 5000 20000)
#include "bench_fleet.h"
#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "core/document/document_reader.h"
#include "core/document/document_writer.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using BenchFleet::everyKind;
using BenchFleet::macOf;
using Enums::DeviceType;

namespace {

constexpr int rounds = 9;
constexpr double goal = 1.2;

QList<ConfAlarmInput> fullInputs(int count, int variant)
{
    QList<ConfAlarmInput> inputs;
    for (int i = 0; i < count; ++i) {
        ConfAlarmInput input;
        input.settings.boosters = {macOf(1), macOf(2), macOf(3)};
        input.settings.duration = 60 + i + variant;
        input.settings.checkPpkp = (i + variant) % 2 == 0;
        input.message
                = {ReactionType::Text,
                   u"Attention, alarm on line %1. Please leave the building (%2)."_s.arg(i).arg(
                           variant),
                   false};
        inputs.append(input);
    }
    return inputs;
}

// Rows of every kind with their settings filled; `variant` changes every value, so that a
// document of one variant merged into a table of the other changes every slot.
void fill(DeviceTableModel &table, int devices, int variant)
{
    for (int i = 0; i < devices; ++i) {
        DeviceIdentity identity;
        identity.kind = everyKind.at(i % everyKind.size());
        identity.address = u"10.%1.%2.%3"_s.arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        identity.mac = macOf(i);
        identity.serial = u"SN%1"_s.arg(i);
        identity.name = u"Device %1"_s.arg(i);
        identity.versionMajor = 85;
        const int row = table.applyReport(identity);
        DeviceRecord record = table.record(row);
        record.settingsFilled = true;
        switch (identity.kind) {
        case DeviceType::Desk: {
            ModuleSettings &desk = record.settingsFor<ModuleSettings>();
            desk.responseWaitTime = 30 + variant;
            desk.resetCode = u"12%1"_s.arg(34 + variant);
            desk.inputs = fullInputs(3, variant);
            break;
        }
        case DeviceType::Evac: {
            ModuleSettings &evac = record.settingsFor<ModuleSettings>();
            evac.inputs = fullInputs(10, variant);
            evac.workMode = EvacDevice::WorkMode(variant);
            evac.microphoneDevices = {macOf(0)};
            break;
        }
        case DeviceType::Outpost: {
            ModuleSettings &outpost = record.settingsFor<ModuleSettings>();
            outpost.inputs = fullInputs(10, variant);
            outpost.alertDevices = {macOf(7 + variant)};
            outpost.remoteNotifications
                    = {OutpostRemoteData{macOf((i + 15) % devices),
                                         10 + variant,
                                         {ReactionType::Text, u"Come %1"_s.arg(variant), false}}};
            ConfIssIntegrationData reaction;
            reaction.camId = 5 + variant;
            reaction.detectorType = Iss::DetectorType::LineCross;
            reaction.zones = {macOf(1)};
            reaction.zoneType = ReactionType::Text;
            reaction.zoneString = u"Leave %1"_s.arg(variant);
            reaction.personnelType = ReactionType::VoiceOver;
            outpost.iss.serverAddress = QHostAddress(u"10.200.0.1"_s);
            outpost.iss.reactions = {reaction};
            break;
        }
        case DeviceType::Expander: {
            ModuleSettings &expander = record.settingsFor<ModuleSettings>();
            expander.inputs = fullInputs(12, variant);
            expander.expanderTarget = macOf(6 + variant * 15);
            break;
        }
        case DeviceType::Civdef: {
            CivdefSettings &civdef = record.settingsFor<CivdefSettings>();
            civdef.alarmFile = u"/alarms/siren%1.mp3"_s.arg(variant);
            civdef.launchDevices = {macOf(5)};
            break;
        }
        case DeviceType::Callpoint: {
            CallpointDevice &callpoint = record.settingsFor<CallpointDevice>();
            callpoint.consoleQueue = {macOf(0)};
            callpoint.responseWaitTime = 30 + variant;
            break;
        }
        case DeviceType::AssistPanel: {
            AssistDevice &assist = record.settingsFor<AssistDevice>();
            assist.consoleQueue = {macOf(0)};
            assist.bannerMode = 1 + variant;
            break;
        }
        case DeviceType::Sentinel: {
            SentinelDevice &sentinel = record.settingsFor<SentinelDevice>();
            sentinel.link1Deflection = 20 + variant;
            sentinel.controlDevice = macOf(5);
            break;
        }
        case DeviceType::BoosterX: {
            AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
            amplifier.lineControl = LineControl{200 + variant, 10};
            amplifier.minPriority = 5 + variant;
            break;
        }
        case DeviceType::Booster:
        case DeviceType::BoosterM:
        case DeviceType::BoosterL:
        case DeviceType::BoosterS: {
            AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
            amplifier.minPriority = 5 + variant;
            amplifier.linkDeflection = 10 + variant;
            break;
        }
        default:
            record.settingsFilled = false;
            break;
        }
        table.setRecord(row, record);
    }
}

QByteArray documentOf(DeviceTableModel &table)
{
    DocumentSources sources;
    sources.table = &table;
    sources.workList = buildWorkList(table, false, {});
    sources.hashSecret = [](const QString &plain) -> QString {
        return u"abcdefghABCDEFGH$"_s + plain;
    };
    sources.creationTime = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 2));
    for (int i = 1; i <= 10; ++i)
        sources.users.append({u"user %1"_s.arg(i),
                              u"abcdefghABCDEFGH$0011223344556677889900112233445566778899"_s,
                              {},
                              QString::number(i),
                              i % 2});
    return writeDocument(sources);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The floor: the file read whole and every token of it passed, nothing kept.
qsizetype bareStreamPass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(file.readAll());
    qsizetype tokens = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    if (xml.hasError())
        qFatal("the baseline could not parse the document");
    return tokens;
}

// The bare pass that also keeps every attribute value as a string of its own, in one list: the
// least a reader that returns what it read must add to the bare pass.
qsizetype keepingStreamPass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(file.readAll());
    QStringList kept;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                kept.append(attribute.value().toString());
        }
    }
    if (xml.hasError())
        qFatal("the keeping pass could not parse the document");
    return kept.size();
}

struct Figures
{
    double bare = 0, keeping = 0, write = 0, read = 0, readMerge = 0;
    qsizetype bytes = 0;
};

Figures measure(int devices, const QString &folder)
{
    // Two installations that differ in every value: the table is merged with one and the other
    // in turn, so that every merge changes every slot, as a real read-back does.
    DeviceTableModel variants[2];
    fill(variants[0], devices, 0);
    fill(variants[1], devices, 1);
    const QByteArray documents[2]{documentOf(variants[0]), documentOf(variants[1])};
    QString paths[2];
    for (int v = 0; v < 2; ++v) {
        paths[v] = u"%1/Halvion-%2-%3.xml"_s.arg(folder).arg(devices).arg(v);
        QFile file(paths[v]);
        if (!file.open(QIODevice::WriteOnly) || file.write(documents[v]) != documents[v].size())
            qFatal("cannot write %s", qPrintable(paths[v]));
    }

    DeviceTableModel table; // found by a search: identities, no settings yet
    fill(table, devices, 1);
    UsersModel users;
    CommonMessageState common;
    const QList<QHostAddress> local{QHostAddress::LocalHost};

    Figures f;
    f.bytes = documents[0].size();
    QList<double> bareMs, keepingMs, writeMs, readMs, readMergeMs;
    int variant = 0;
    QByteArray written;
    ParsedConfiguration parsed;
    // One round more than counted: the first warms the heap and the caches.
    for (int round = 0; round <= rounds; ++round) {
        const bool counted = round > 0;
        const QByteArray &bytes = documents[variant];
        const double bare = elapsedMs([&] { bareStreamPass(paths[variant]); });
        const double keeping = elapsedMs([&] { keepingStreamPass(paths[variant]); });
        const double write = elapsedMs([&] { written = documentOf(variants[variant]); });
        const double read = elapsedMs([&] {
            if (readDocumentBytes(bytes, parsed, local) != ReadResult::OwnDeviceNotFound
                || parsed.devices.size() != devices)
                qFatal("the document did not read back");
        });
        parsed = {};
        // The real path of a download: the file read, the document merged into the rows.
        const double readMerge = elapsedMs([&] {
            const ConfigurationDocument::Merge merge = ConfigurationDocument::mergeDownloaded(
                    paths[variant], table, users, common, local);
            if (!merge.merged || !merge.missingDevices.isEmpty() || !merge.refusedDevices.isEmpty())
                qFatal("the merge failed");
        });
        if (written != bytes)
            qFatal("writing is not repeatable");
        if (counted) {
            bareMs.append(bare);
            keepingMs.append(keeping);
            writeMs.append(write);
            readMs.append(read);
            readMergeMs.append(readMerge);
        }
        variant = 1 - variant;
    }
    f.bare = median(bareMs);
    f.keeping = median(keepingMs);
    f.write = median(writeMs);
    f.read = median(readMs);
    f.readMerge = median(readMergeMs);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSettingsTypes();
    chooseDeviceTypeNames(u"en_US"_s);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = {1000, 5000, 20000};
    QTemporaryDir folder;

    bool met = true;
    for (int devices : std::as_const(sizes)) {
        const Figures f = measure(devices, folder.path());
        std::printf("%d devices of %lld kinds, document %.1f KiB, medians of %d interleaved "
                    "rounds\n",
                    devices, static_cast<long long>(everyKind.size()), double(f.bytes) / 1024.0,
                    rounds);
        std::printf(
                "  file read + bare QXmlStreamReader pass %.1f ms (keeping every attribute value "
                "%.1f ms, %.2fx); write %.1f ms; read %.1f ms; read + merge %.1f ms\n",
                f.bare, f.keeping, f.keeping / f.bare, f.write, f.read, f.readMerge);
        const double ratio = f.readMerge / f.bare;
        std::printf("  %d devices: read + merge / bare stream pass %.2f, read alone %.2f (goal <= "
                    "%.1f)\n",
                    devices, ratio, f.read / f.bare, goal);
        met = met && ratio <= goal;
    }
    std::printf("verdict: read + merge %s %.1f times a bare stream pass at every size\n",
                met ? "within" : "NOT within", goal);
    return met ? 0 : 1;
}
