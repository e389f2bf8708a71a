/*
 * Composes the commissioning report as a flat list of HTML pieces. The journal is first folded
 * into one History per device, and the sections then join those histories to the device rows by
 * MAC. The helpers that build table cells return finished HTML, so plain text has to be escaped
 * before it reaches a table, while headings and paragraphs escape their own. Histories point into
 * the journal entries of the inputs, which must therefore stay unchanged until the pieces are
 * made. One digest cache serves the common message and the alarm files of the devices.
 */
#include "core/report/commissioning_report.h"

#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "core/operations/line_measurement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMetaEnum>
#include <QSet>

using namespace Qt::StringLiterals;
using JournalTerms::Operation;
using JournalTerms::Result;

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Hashes, MACs and addresses in a fixed-width face: easier to compare by eye on paper. A MAC,
// a serial or an address is never broken over two lines (it would no longer be found by a search
// of the text); a digest may be.
QString code(const QString &text, bool mayBreak = false)
{
    const QString face
            = u"<span style=\"font-family:'DejaVu Sans Mono',monospace; font-size:8pt\">"_s
            + escaped(text) + u"</span>"_s;
    // The nobr wrapper is what keeps the value on one line; a digest goes without it because its
    // 64 characters would not fit a narrow column.
    return mayBreak ? face : u"<nobr>"_s + face + u"</nobr>"_s;
}

QString digest(const QString &text)
{
    return code(text, true);
}

QString when(const JournalEntry &entry)
{
    return entry.localTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

QString macKey(const QString &mac)
{
    // Journal lines and device rows meet through this form, so both sides have to pass through it:
    // " aa:0b " and "AA:0B" become the same key, while a different separator would still give
    // another key.
    return mac.trimmed().toUpper();
}

// The report's pieces as they are composed: headings kept with what follows them, tables as
// their header row and their rows, every row with the table's column widths.
class Pieces
{
public:
    void title(const QString &text)
    {
        // The closing true marks a piece that has to stay with the one after it. Headings and
        // table headers pass true, paragraphs and data rows false.
        m_pieces.append({ReportPiece::Kind::Text,
                         u"<h1 style=\"font-size:16pt\">"_s + escaped(text) + u"</h1>"_s, true});
    }
    void heading(const QString &text, int level = 2)
    {
        const QString size = level == 2 ? u"12pt"_s : u"10pt"_s;
        // The text is joined on after arg has filled the placeholders, so a "%1" typed in a name
        // is printed as it stands.
        m_pieces.append({ReportPiece::Kind::Text,
                         u"<h%1 style=\"font-size:%2\">"_s.arg(level).arg(size) + escaped(text)
                                 + u"</h%1>"_s.arg(level),
                         true});
    }
    void paragraph(const QString &text)
    {
        m_pieces.append({ReportPiece::Kind::Text, u"<p>"_s + escaped(text) + u"</p>"_s, false});
    }
    // `widths`: per column its share of the page in percent, so that every row's columns stand
    // where the header's do; cells are HTML already.
    void table(const QStringList &headers, const QList<QStringList> &rows, const QList<int> &widths)
    {
        // The header loop reads widths.at for every header, so a shorter width list would run past
        // its end. The data rows use widths.value, which gives 0 for a column without a width.
        Q_ASSERT(widths.size() == headers.size());
        QString header = u"<tr>"_s;
        for (qsizetype column = 0; column < headers.size(); ++column)
            header += u"<th bgcolor=\"#e6e6e6\" align=\"left\" width=\"%1%\">"_s.arg(
                              widths.at(column))
                    + escaped(headers.at(column)) + u"</th>"_s;
        m_pieces.append({ReportPiece::Kind::TableHeader, framed(header + u"</tr>"_s), true});
        // Cells go in unescaped because they may carry markup such as a line break or a monospace
        // span; the caller has escaped the plain parts.
        for (const QStringList &row : rows) {
            QString cells = u"<tr>"_s;
            for (qsizetype column = 0; column < row.size(); ++column)
                cells += u"<td width=\"%1%\">"_s.arg(widths.value(column)) + row.at(column)
                        + u"</td>"_s;
            m_pieces.append({ReportPiece::Kind::TableRow, framed(cells + u"</tr>"_s), false});
        }
    }
    // Moves the list out, so it is called once, after the last section has been added.
    QList<ReportPiece> take() { return std::move(m_pieces); }

private:
    static QString framed(const QString &row)
    {
        // Each row is a complete table of its own, which lets a page break fall between any two
        // rows. Only the full width and the equal column percentages make them look like one
        // table.
        return u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
               "style=\"border-collapse:collapse; border-color:#808080\">"_s
                + row + u"</table>"_s;
    }

    QList<ReportPiece> m_pieces;
};

// What the journal says of one device, by its MAC.
struct History
{
    const JournalEntry *last = nullptr; // any line naming it
    QString version; // the last the journal saw it with
    // The hash after the latest line that says something of it. A failed line without a hash
    // leaves the earlier value, while a successful line without one clears it.
    QString hash;
    const JournalEntry *lastUpload = nullptr;
    const JournalEntry *lastComparison = nullptr;
    const JournalEntry *lastSearch = nullptr;
    // Of each operation that sends the device something, its last line: a failure stays open
    // until the same operation succeeds (a measurement does not mend a failed upload).
    QMap<Operation, const JournalEntry *> lastActions;
};

// Walks the entries once and lets later lines overwrite earlier ones, so "last" means last in the
// list and relies on the list running from old to new. The pointers in the result refer to
// elements of the list passed in and end with it.
QHash<QString, History> historiesOf(const QList<JournalEntry> &entries)
{
    QHash<QString, History> histories;
    for (const JournalEntry &entry : entries) {
        // A line without a device, or with one whose MAC is empty, cannot be tied to a row and is
        // left out of the histories.
        if (!entry.device || entry.device->mac.isEmpty())
            continue;
        // The reference is used only within this pass: a later insertion into the hash may move
        // the histories.
        History &history = histories[macKey(entry.device->mac)];
        history.last = &entry;
        if (!entry.device->version.isEmpty())
            history.version = entry.device->version;
        // A line of a device that did not answer says nothing of what it holds.
        if (!entry.hashAfter.isEmpty() || entry.result == Result::Ok)
            history.hash = entry.hashAfter;
        // These pointers take a line whatever its result, so a skipped upload still becomes the
        // last upload. The map of last actions below leaves skipped lines out: after a failed
        // upload and then a skipped one it still holds the failure.
        switch (entry.operation) {
        case Operation::ConfigUpload:
            history.lastUpload = &entry;
            break;
        case Operation::Comparison:
            history.lastComparison = &entry;
            break;
        case Operation::Search:
            history.lastSearch = &entry;
            break;
        default:
            break;
        }
        // Searches, sweeps, leases and comparisons only look at the device.
        if (entry.operation != Operation::Search && entry.operation != Operation::Sweep
            && entry.operation != Operation::DhcpLease && entry.operation != Operation::Comparison
            && entry.result != Result::Skipped)
            history.lastActions.insert(entry.operation, &entry);
    }
    return histories;
}

// One alarm file a device's settings name.
struct AlarmFile
{
    QString message; // which message names it
    AlarmMessage file;
};

// Gathers the file reactions of either kind of settings into one list, each with a translated
// label that tells where it is named. A record with neither kind of settings gives an empty list.
QList<AlarmFile> alarmFilesOf(const DeviceRecord &record)
{
    QList<AlarmFile> files;
    const auto add = [&files](const QString &message, const AlarmMessage &file) {
        // Text reactions are dropped here, and so is a file reaction that has no name, unless it
        // is marked to be preserved: that one still gets a row saying the device keeps its own
        // file.
        if (file.kind == ReactionType::File && (file.preserve || !file.string.isEmpty()))
            files.append({message, file});
    };
    if (const auto *module = record.settingsAs<ModuleSettings>()) {
        // Inputs are counted from 0 in the settings and from 1 in the report, so the first is
        // "Input 1".
        for (qsizetype input = 0; input < module->inputs.size(); ++input)
            add(CommissioningReport::tr("Input %1").arg(input + 1),
                module->inputs.at(input).message);
        for (const OutpostRemoteData &remote : module->remoteNotifications)
            add(CommissioningReport::tr("Notification of %1").arg(remote.targetMac),
                remote.message);
        // One reaction holds two messages, for zones and for personnel, so a camera can give two
        // rows, one or none.
        for (const ConfIssIntegrationData &reaction : module->iss.reactions) {
            add(CommissioningReport::tr("Camera %1, zones").arg(reaction.camId),
                {reaction.zoneType, reaction.zoneString, reaction.zonePreserve});
            add(CommissioningReport::tr("Camera %1, personnel").arg(reaction.camId),
                {reaction.personnelType, reaction.personnelString, reaction.personnelPreserve});
        }
    } else if (const auto *civdef = record.settingsAs<CivdefSettings>()) {
        // An empty name and a lone "+" are not taken as file names. When sendFile is false the
        // file counts as preserved, which changes the wording shown if it cannot be read here.
        if (!civdef->alarmFile.isEmpty() && civdef->alarmFile != u"+"_s)
            add(CommissioningReport::tr("Alarm file"),
                {ReactionType::File, civdef->alarmFile, civdef->sendFile == false});
    }
    return files;
}

// The digests of the files named, each file read once however many devices name it.
class Digests
{
public:
    // An unreadable file is remembered too, as an empty digest, so it is tried only once per
    // report. The key is the path as written: two spellings of one path are read separately.
    QString of(const QString &path)
    {
        const auto found = m_known.constFind(path);
        if (found != m_known.constEnd())
            return *found;
        return *m_known.insert(path, CommissioningReport::fileDigest(path));
    }

private:
    QHash<QString, QString> m_known;
};

// The file's name and its digest, or what stands for the digest.
QStringList fileCells(const AlarmMessage &file, Digests &digests)
{
    // Gives exactly two cells, name and digest, which callers append to their own cells to fill
    // the table's last two columns.
    const QString name = QFileInfo(file.string).fileName();
    if (file.preserve && file.string.isEmpty())
        return {CommissioningReport::tr("(the device's own)"),
                escaped(CommissioningReport::tr("kept by the device"))};
    // A readable file shows its digest even when it is preserved. For "alarms/fire.wav" the name
    // cell is "fire.wav"; if the file cannot be read, the other cell says "kept by the device"
    // when preserve is set and "not on this computer" when it is not.
    const QString fileDigest = digests.of(file.string);
    return {escaped(name.isEmpty() ? file.string : name),
            fileDigest.isEmpty()
                    ? escaped(file.preserve ? CommissioningReport::tr("kept by the device")
                                            : CommissioningReport::tr("not on this computer"))
                    : digest(fileDigest)};
}

QString resultText(const JournalEntry &entry)
{
    QString text = JournalTexts::resultName(entry.result);
    // A reason on a successful line is not shown; a failure reads as the result's name, a colon
    // and the reason.
    if (!entry.reason.isEmpty() && entry.result != Result::Ok)
        text += u": "_s + entry.reason;
    return text;
}

QString deviceCell(const JournalDevice &device)
{
    QString name = deviceTypeName(device.kind);
    if (!device.name.isEmpty())
        name += u' ' + device.name;
    return escaped(name) + u"<br>"_s + code(device.mac);
}

} // namespace

QString CommissioningReport::fileDigest(const QString &path)
{
    QFile file(path);
    // The isFile test keeps out folders, and also pipes and the like, where a read could wait
    // without end.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read that breaks off gives an empty result instead of the digest of the part read. An
    // empty file does have a digest, so an empty string here means only that the file could not be
    // read.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString CommissioningReport::pageHeader(const Inputs &inputs)
{
    const QString site = inputs.siteFile.isEmpty() ? tr("no site file")
                                                   : QFileInfo(inputs.siteFile).fileName();
    // Both values go into one arg call, which fills the placeholders in a single pass. With two
    // chained calls, a site file with "%2" in its name would take the date into its name.
    return tr("Commissioning report — %1 — %2")
            .arg(site, inputs.made.toString(u"yyyy-MM-dd HH:mm"_s));
}

QString CommissioningReport::pageFooter(int page, int pages)
{
    return tr("Page %1 of %2").arg(page).arg(pages);
}

QList<DeviceRecord> CommissioningReport::devicesOf(const DeviceTableModel &table)
{
    // The records are copied out of the model here, so this has to run where the model may be
    // read, before the report is composed elsewhere.
    QList<DeviceRecord> devices;
    devices.reserve(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row)
        devices.append(table.record(row));
    return devices;
}

QList<CommissioningReport::User> CommissioningReport::usersOf(const UsersModel &users)
{
    QList<User> list;
    // Name and priority are taken as the text the model displays; the access level is taken as a
    // number and named only when the report is composed.
    for (int row = 0; row < users.userCount(); ++row)
        list.append({users.index(row, UsersModel::NameColumn).data().toString(),
                     users.index(row, UsersModel::PriorityColumn).data().toString(),
                     users.accessLevel(row)});
    return list;
}

QList<ReportPiece> CommissioningReport::pieces(const Inputs &inputs)
{
    const QList<DeviceRecord> &devices = inputs.devices;
    Digests digests;
    const QList<JournalEntry> &entries = inputs.journal.entries;
    const QHash<QString, History> histories = historiesOf(entries);
    Pieces report;
    report.title(tr("Commissioning report"));

    // The site.
    report.heading(tr("Site"));
    const QString siteDigest = fileDigest(inputs.siteFile);
    // Beside the site file it is named as the site is; elsewhere by its whole path.
    const QFileInfo journalInfo(inputs.journalFile);
    // The folders are compared as absolute paths in text, without resolving links. With the site
    // file and the journal both in "/site", only the journal's file name is shown.
    const QString journalName = !inputs.siteFile.isEmpty()
                    && journalInfo.absolutePath() == QFileInfo(inputs.siteFile).absolutePath()
            ? journalInfo.fileName()
            : QDir::toNativeSeparators(inputs.journalFile);
    QList<QStringList> site{
            {escaped(tr("Site file")),
             escaped(inputs.siteFile.isEmpty() ? tr("none: the devices of the window")
                                               : QFileInfo(inputs.siteFile).fileName())},
            {escaped(tr("Its SHA-256 digest")),
             siteDigest.isEmpty() ? escaped(tr("not readable")) : digest(siteDigest)},
            {escaped(tr("Date")), escaped(inputs.made.toString(u"yyyy-MM-dd HH:mm:ss t"_s))},
            {escaped(tr("Installer")), escaped(inputs.installer)},
            {escaped(tr("Computer")), escaped(inputs.computer)},
            {escaped(tr("Program version")), escaped(inputs.program)},
            {escaped(tr("Journal")), escaped(journalName)},
    };
    report.table({tr("Item"), tr("Value")}, site, {25, 75});

    // The devices.
    report.heading(tr("Devices (%1)").arg(devices.size()));
    QList<QStringList> deviceRows;
    for (const DeviceRecord &record : devices) {
        // A device the journal does not name gets an empty History whose pointers are null, so
        // each one is tested before it is used.
        const History history = histories.value(macKey(record.mac));
        const QString version = record.version.isEmpty() ? history.version : record.version;
        // A planned row holds nothing of its own yet: what the journal last saw it hold.
        const QString hash = record.isPlanned() ? history.hash : record.configHash;
        // A planned row shows its planned address when it has one; a row that is not planned shows
        // its own address, even if another was planned.
        const QString address = record.isPlanned() && !record.site.plannedAddress.isEmpty()
                ? record.site.plannedAddress
                : record.address;
        const QString upload = history.lastUpload ? escaped(when(*history.lastUpload)) + u"<br>"_s
                        + escaped(resultText(*history.lastUpload))
                                                  : escaped(tr("none"));
        QString matched = escaped(tr("not compared"));
        if (history.lastComparison) {
            const JournalEntry &compared = *history.lastComparison;
            // Only a failed comparison counts as "no", with its reason after a colon. One that was
            // skipped or did not reach the device shows that result instead, because it says
            // nothing about a match.
            matched = escaped(compared.result == Result::Ok               ? tr("yes")
                                      : compared.result == Result::Failed ? tr("no")
                                              + (compared.reason.isEmpty()
                                                         ? QString()
                                                         : u": "_s + compared.reason)
                                                                          : resultText(compared))
                    + u"<br>"_s + escaped(when(compared));
        }
        deviceRows.append({escaped(deviceTypeName(record.kind)), escaped(record.name),
                           code(record.serial), code(record.mac), code(address), escaped(version),
                           digest(hash), upload, matched});
    }
    // The nine widths add up to 100; a change to one has to be balanced in another.
    report.table({tr("Type"), tr("Name"), tr("Serial"), tr("MAC"), tr("Address"), tr("Software"),
                  tr("Configuration hash"), tr("Last upload"),
                  tr("Matched the site at the last comparison")},
                 deviceRows, {10, 11, 8, 12, 9, 7, 15, 12, 16});

    // The users: names, priorities and access levels, never a password.
    report.heading(tr("Users (%1)").arg(inputs.users.size()));
    const QStringList levels = UsersModel::accessLevelNames();
    QList<QStringList> userRows;
    for (const User &user : inputs.users) {
        // The level is an index from 0 into the names. One outside the list is printed as a number
        // counted from 1, so an unnamed level 7 reads "8".
        userRows.append(
                {escaped(user.name), escaped(user.priority),
                 escaped(levels.value(user.accessLevel, QString::number(user.accessLevel + 1)))});
    }
    report.table({tr("Name"), tr("Priority"), tr("Access level")}, userRows, {40, 20, 40});

    // The common message.
    report.heading(tr("Common alarm message"));
    const AlarmMessage &common = inputs.commonMessage;
    // A text message needs some text to be listed, while a file message always gets its row.
    // Everything else falls through to "None."
    if (common.kind == ReactionType::Text && !common.string.isEmpty()) {
        report.table({tr("Kind"), tr("Text")}, {{escaped(tr("Text")), escaped(common.string)}},
                     {20, 80});
    } else if (common.kind == ReactionType::File) {
        report.table({tr("Kind"), tr("File"), tr("SHA-256 digest")},
                     {QStringList{escaped(tr("File"))} + fileCells(common, digests)}, {20, 40, 40});
    } else {
        report.paragraph(tr("None."));
    }

    // The alarm files per device.
    report.heading(tr("Alarm files"));
    QList<QStringList> fileRows;
    for (const DeviceRecord &record : devices) {
        // The inner loop gives one row per message, so a device with three file messages takes
        // three rows, and one with none does not appear.
        for (const AlarmFile &file : alarmFilesOf(record))
            fileRows.append(
                    QStringList{deviceCell(JournalDevice::of(record)), escaped(file.message)}
                    + fileCells(file.file, digests));
    }
    if (fileRows.isEmpty())
        report.paragraph(tr("No device names an alarm file."));
    else
        report.table({tr("Device"), tr("Message"), tr("File"), tr("SHA-256 digest")}, fileRows,
                     {25, 20, 20, 35});

    // The line measurements run.
    report.heading(tr("Line measurements"));
    QList<QStringList> measurementRows;
    for (const JournalEntry &entry : entries) {
        // Every measurement line that names a device gets a row, repeated and unsuccessful ones
        // included, in the journal's order.
        if (entry.operation != Operation::LineMeasurement || !entry.device)
            continue;
        // Anything but "light" counts as a speaker measurement, a line without this detail
        // included.
        const bool sound = entry.details.value(u"lines"_s).toString() != u"light"_s;
        const int mask = entry.details.value(u"channelMask"_s).toInt();
        QStringList channels;
        for (int channel = 0; channel < 4; ++channel) {
            // Bit n of the mask stands for channel n: a mask of 5 is binary 0101 and lists
            // channels 0 and 2. Bits above the fourth are ignored, and a missing mask reads as 0
            // and lists no channel.
            if (mask & (1 << channel))
                channels.append(LineMeasurement::channelName(sound, channel));
        }
        measurementRows.append(
                {escaped(when(entry)), deviceCell(*entry.device),
                 escaped((sound ? tr("Speaker lines") : tr("Light lines")) + u": "_s
                         + channels.join(u", "_s)),
                 escaped(entry.result == Result::Ok ? tr("Measured") : resultText(entry))});
    }
    if (measurementRows.isEmpty())
        report.paragraph(tr("No line measurement was run."));
    else
        report.table({tr("When"), tr("Device"), tr("Lines"), tr("Outcome received")},
                     measurementRows, {15, 30, 35, 20});

    // The open faults.
    report.heading(tr("Open faults"));
    // Both lists are filled in one pass before anything is added to the report, because the
    // headings below carry their counts.
    QList<QStringList> failedRows;
    QList<QStringList> notFoundRows;
    for (const DeviceRecord &record : devices) {
        // Fake rows are left out of the faults, though the device table above lists them.
        if (record.fake)
            continue;
        const History history = histories.value(macKey(record.mac));
        // The map holds one line per operation, so a device can give several rows here, ordered by
        // the operation's enum value and not by time.
        for (const JournalEntry *action : history.lastActions) {
            if (action->result == Result::Failed || action->result == Result::NotContacted)
                failedRows.append({deviceCell(JournalDevice::of(record)),
                                   escaped(JournalTexts::operationName(action->operation)),
                                   escaped(when(*action)), escaped(action->reason)});
        }
        // Either sign is enough: a row that is not planned and has a report time, or a last search
        // that ended well. A planned row can count only through the search, so one that was never
        // searched for is listed as not found.
        const bool answered = (!record.isPlanned() && record.lastReport > 0)
                || (history.lastSearch && history.lastSearch->result == Result::Ok);
        if (!answered)
            notFoundRows.append(
                    {deviceCell(JournalDevice::of(record)),
                     code(record.isPlanned() ? record.site.plannedAddress : record.address),
                     history.lastSearch ? escaped(when(*history.lastSearch))
                                        : escaped(tr("never found"))});
    }
    report.heading(tr("Devices that failed their last operation (%1)").arg(failedRows.size()), 3);
    if (failedRows.isEmpty())
        report.paragraph(tr("None."));
    else
        report.table({tr("Device"), tr("Operation"), tr("When"), tr("Reason")}, failedRows,
                     {30, 20, 15, 35});
    report.heading(tr("Devices of the site not found (%1)").arg(notFoundRows.size()), 3);
    if (notFoundRows.isEmpty())
        report.paragraph(tr("None."));
    else
        report.table({tr("Device"), tr("Address"), tr("Last search")}, notFoundRows, {40, 30, 30});

    // The journal's summary.
    report.heading(tr("Journal summary"));
    if (!inputs.journal.found) {
        report.paragraph(tr("There is no journal: no operation has been recorded for this site."));
    } else {
        // Sets, so that a person or computer with many lines is named once.
        QSet<QString> people;
        QSet<QString> computers;
        for (const JournalEntry &entry : entries) {
            people.insert(entry.user);
            computers.insert(entry.computer);
        }
        // tr replaces %n with the number of lines and picks the plural form by it; the arg call
        // then fills in the number of files.
        QString facts = tr("%n line(s) in %1 file(s)", nullptr, int(entries.size()))
                                .arg(inputs.journal.files.size());
        // first and last need a list that is not empty. They give the true period only while the
        // entries run from old to new.
        if (!entries.isEmpty())
            facts += u", "_s + tr("from %1 to %2").arg(when(entries.first()), when(entries.last()));
        QStringList sortedPeople(people.cbegin(), people.cend());
        // A QSet has no fixed order; sorting makes two reports on the same journal name people and
        // computers alike.
        sortedPeople.sort();
        QStringList sortedComputers(computers.cbegin(), computers.cend());
        sortedComputers.sort();
        facts += u"; "_s
                + tr("by %1 on %2").arg(sortedPeople.join(u", "_s), sortedComputers.join(u", "_s));
        report.paragraph(facts + u'.');
        if (inputs.journal.unreadableLines > 0 || inputs.journal.lostEntries > 0
            || inputs.journal.leftOutBytes > 0)
            report.paragraph(tr("Not in this report: %1 line(s) that could not be read, %2 "
                                "line(s) the program could not write, %3 bytes of an over-long "
                                "file.")
                                     .arg(inputs.journal.unreadableLines)
                                     .arg(inputs.journal.lostEntries)
                                     .arg(inputs.journal.leftOutBytes));
        QList<QStringList> summaryRows;
        const QMetaEnum operations = QMetaEnum::fromType<Operation>();
        // Goes through the operations in the order the enum declares them, reading the whole
        // journal for each.
        for (int i = 0; i < operations.keyCount(); ++i) {
            const auto operation = static_cast<Operation>(operations.value(i));
            QSet<QString> runs;
            int ok = 0;
            int failed = 0;
            int other = 0;
            for (const JournalEntry &entry : entries) {
                if (entry.operation != operation)
                    continue;
                // Runs are counted by their distinct identifiers, and a line without a device
                // still counts its run. A run with one such line, two devices OK and one failed
                // gives 1 run, 2 OK, 1 failed and 0 others.
                runs.insert(entry.run);
                // The three counters add up lines, not distinct devices: one device uploaded to in
                // two runs counts twice.
                if (!entry.device)
                    continue;
                (entry.result == Result::Ok               ? ok
                         : entry.result == Result::Failed ? failed
                                                          : other)
                        += 1;
            }
            // An operation the journal never mentions gets no row of zeros.
            if (runs.isEmpty())
                continue;
            summaryRows.append({escaped(JournalTexts::operationName(operation)),
                                QString::number(runs.size()), QString::number(ok),
                                QString::number(failed), QString::number(other)});
        }
        report.table({tr("Operation"), tr("Runs"), tr("Devices OK"), tr("Devices failed"),
                      tr("Skipped or not contacted")},
                     summaryRows, {40, 15, 15, 15, 15});
    }
    return report.take();
}
