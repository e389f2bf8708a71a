/*
 * Turns journal entries into one-line JSON and back, and supplies the words and keys for their
 * operations and results. toLine wraps toJson, and fromJson reads the same field names, so one
 * changed on either side has to change on the other. Results are stored through resultKey, which
 * does not pass through tr, so the interface language does not affect reading; operationName and
 * resultName are for display. Reading insists on a valid time, operation and result, while other
 * absent text fields become empty.
 */
#include "core/journal/journal_entry.h"

#include "core/common/enum_keys.h"
#include "core/devices/device_record.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
using JournalTerms::Operation;
using JournalTerms::Result;

JournalDevice JournalDevice::of(const DeviceRecord &record)
{
    return {record.kind, record.name, record.serial, record.mac, record.address, record.version};
}

// The moment is written twice, in UTC and as local time with its offset, because the offset has no
// field of its own. With time 10:00 UTC and utcOffsetSeconds 10800, "local" reads 13:00 with
// +03:00, from which fromJson gets 10800 back.
QJsonObject JournalEntry::toJson() const
{
    QJsonObject object{
            {u"v"_s, formatVersion},
            {u"time"_s, time.toUTC().toString(Qt::ISODateWithMs)},
            {u"local"_s, localTime().toString(Qt::ISODateWithMs)},
            {u"user"_s, user},
            {u"computer"_s, computer},
            {u"program"_s, program},
            {u"run"_s, run},
            {u"operation"_s, enumKey(operation)},
            {u"hashBefore"_s, hashBefore},
            {u"hashAfter"_s, hashAfter},
            {u"result"_s, JournalTexts::resultKey(result)},
            {u"reason"_s, reason.left(maximumReasonLength)},
    };
    // Without a device the key is left out altogether, so that fromJson returns an entry without
    // one and not a device with blank fields.
    if (device) {
        object.insert(u"device"_s,
                      QJsonObject{{u"kind"_s, deviceTypeKey(device->kind)},
                                  {u"name"_s, device->name},
                                  {u"serial"_s, device->serial},
                                  {u"mac"_s, device->mac},
                                  {u"address"_s, device->address},
                                  {u"version"_s, device->version}});
    }
    if (!details.isEmpty())
        object.insert(u"details"_s, details);
    return object;
}

std::optional<JournalEntry> JournalEntry::fromJson(const QJsonObject &object)
{
    JournalEntry entry;
    entry.time = QDateTime::fromString(object.value(u"time"_s).toString(), Qt::ISODateWithMs);
    const QString operation = object.value(u"operation"_s).toString();
    // The enumerators count up from 0, so -1 can stand for a text that names no operation. Falling
    // back on a real one, such as Search, would let a foreign line pass as an entry.
    constexpr auto unknown = static_cast<Operation>(-1);
    entry.operation = enumFromKey(operation, unknown);
    const std::optional<Result> result
            = JournalTexts::resultFromKey(object.value(u"result"_s).toString());
    if (!entry.time.isValid() || entry.operation == unknown || !result)
        return std::nullopt;
    // The text may carry any offset; the rest of the code counts on time being UTC.
    entry.time = entry.time.toUTC();
    entry.result = *result;
    // The offset of the local time written beside it; a line without one counts as UTC.
    const QDateTime local
            = QDateTime::fromString(object.value(u"local"_s).toString(), Qt::ISODateWithMs);
    entry.utcOffsetSeconds = local.isValid() ? local.offsetFromUtc() : 0;
    entry.user = object.value(u"user"_s).toString();
    entry.computer = object.value(u"computer"_s).toString();
    entry.program = object.value(u"program"_s).toString();
    entry.run = object.value(u"run"_s).toString();
    entry.hashBefore = object.value(u"hashBefore"_s).toString();
    entry.hashAfter = object.value(u"hashAfter"_s).toString();
    // Cut here as well as in toJson, since the file may hold a longer reason than toJson would
    // have written.
    entry.reason = object.value(u"reason"_s).toString().left(maximumReasonLength);
    entry.details = object.value(u"details"_s).toObject();
    if (const QJsonValue device = object.value(u"device"_s); device.isObject()) {
        const QJsonObject fields = device.toObject();
        entry.device = JournalDevice{deviceTypeFromText(fields.value(u"kind"_s).toString()),
                                     fields.value(u"name"_s).toString(),
                                     fields.value(u"serial"_s).toString(),
                                     fields.value(u"mac"_s).toString(),
                                     fields.value(u"address"_s).toString(),
                                     fields.value(u"version"_s).toString()};
    }
    return entry;
}

QByteArray JournalEntry::toLine() const
{
    // Compact output has no line breaks of its own, and JSON escapes those inside strings, so an
    // entry takes exactly one line. JournalReader splits at line feeds and relies on this.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

QString JournalTexts::operationName(Operation operation)
{
    switch (operation) {
    case Operation::Search:
        return tr("Search");
    case Operation::KeyExchange:
        return tr("Key exchange");
    case Operation::ConfigUpload:
        return tr("Configuration upload");
    case Operation::ConfigDownload:
        return tr("Configuration download");
    case Operation::Comparison:
        return tr("Comparison");
    case Operation::NetworkSetup:
        return tr("Network set-up");
    case Operation::SoftwareUpdate:
        return tr("Software update");
    case Operation::Reboot:
        return tr("Reboot");
    case Operation::ConfigRemoval:
        return tr("Configuration removal");
    case Operation::LineMeasurement:
        return tr("Line measurement");
    case Operation::Voices:
        return tr("Speech voices");
    case Operation::DhcpLease:
        return tr("DHCP lease");
    case Operation::Sweep:
        return tr("Subnet sweep");
    case Operation::AddressMove:
        return tr("Address change");
    }
    return {};
}

QString JournalTexts::resultName(Result result)
{
    switch (result) {
    case Result::Ok:
        return tr("OK");
    case Result::Failed:
        return tr("Failed");
    case Result::Skipped:
        return tr("Skipped");
    case Result::NotContacted:
        return tr("Not contacted");
    }
    return {};
}

// These keys are stored in files: after a change here, resultFromKey no longer knows the old key
// and fromJson turns down the lines that carry it.
QString JournalTexts::resultKey(Result result)
{
    switch (result) {
    case Result::Ok:
        return u"ok"_s;
    case Result::Failed:
        return u"failed"_s;
    case Result::Skipped:
        return u"skipped"_s;
    case Result::NotContacted:
        return u"not contacted"_s;
    }
    return {};
}

// Goes through resultKey, so that the keys are spelled in one place. The match is exact, including
// case. A new Result has to join this list too, or its lines will be written but not read back.
std::optional<Result> JournalTexts::resultFromKey(const QString &key)
{
    for (Result result : {Result::Ok, Result::Failed, Result::Skipped, Result::NotContacted}) {
        if (resultKey(result) == key)
            return result;
    }
    return std::nullopt;
}
