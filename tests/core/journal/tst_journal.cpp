// The journal's file: its lines, what the reader takes from a damaged file, rotation, failures to
// write, and the adapters of the DHCP server and the sweep (driven without a network).
#include "support/dhcp_requests.h"

#include "core/devices/device_table_model.h"
#include "core/dhcp/dhcp_server.h"
#include "core/discovery/finder.h"
#include "core/journal/dhcp_journal.h"
#include "core/journal/journal.h"
#include "core/journal/journal_csv.h"
#include "core/journal/journal_reader.h"
#include "core/journal/journal_table_model.h"
#include "core/journal/sweep_journal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using JournalTerms::Operation;
using JournalTerms::Result;

namespace {

// A complete entry that differs by its number, which goes into the seconds, the run and the
// details. Tests recognise an entry by details["number"], the one spot where the number stands
// alone and unwrapped.
JournalEntry sampleEntry(int number = 1)
{
    JournalEntry entry;
    // The remainder keeps the time valid for numbers of 60 and more: 125 gives second 5. Entries
    // 60 apart therefore share a time.
    entry.time = QDateTime(QDate(2024, 5, 1), QTime(9, 0, number % 60, 125), Qt::UTC);
    entry.utcOffsetSeconds = 3 * 3600;
    entry.user = u"installer"_s;
    entry.computer = u"laptop"_s;
    entry.program = u"3.0"_s;
    entry.run = u"run-%1"_s.arg(number);
    entry.operation = Operation::ConfigUpload;
    // The quotes in the name and the Cyrillic reason further down make each sample line depend on
    // correct escaping and UTF-8.
    entry.device = JournalDevice{Enums::DeviceType::Evac, u"Hall \"A\""_s, u"SIM401"_s,
                                 u"02:00:7f:00:14:01"_s,  u"127.0.20.1"_s, u"85"_s};
    entry.hashBefore = u"aaaa"_s;
    entry.hashAfter = u"bbbb"_s;
    entry.result = Result::Failed;
    entry.reason = u"Зал: нет ответа"_s;
    entry.details = {{u"number"_s, number}};
    return entry;
}

// The entry as it stands in the file. toLine() gives no line break, so it is added here; the size
// of the result is also used to set a rotation limit.
QByteArray lineOf(const JournalEntry &entry)
{
    return entry.toLine() + '\n';
}

// Replaces whatever the file held. The QFile closes on return, so a reader opened afterwards sees
// all the bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The serial comes from the last two characters of the MAC: 02:00:00:00:00:21 gives "S-21". With
// the default hash, two devices differ in address, MAC, serial and name but not in their
// configuration.
Finder::DeviceInfo sweptDevice(const QString &address, const QString &mac,
                               const QString &hash = u"h1"_s)
{
    Finder::DeviceInfo info;
    info.deviceType = u"Evac"_s;
    info.version = u"85"_s;
    info.serial = u"S-"_s + mac.right(2);
    info.address = address;
    info.macAddress = mac;
    info.deviceName = u"Evac "_s + address;
    info.hash = hash;
    return info;
}

} // namespace

// The tests share a folder that is not emptied between them, so each uses file names of its own.
class TestJournal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    // QTest calls this before each test and each data row, so a missing folder is reported here
    // and not as a puzzling failure to write.
    void init() { QVERIFY(m_folder.isValid()); }

    // Every field the report and the view read travels, the times in UTC and in the local time
    // of the computer that wrote them.
    void lineCarriesEveryField()
    {
        const JournalEntry entry = sampleEntry();
        const QJsonObject object = QJsonDocument::fromJson(entry.toLine()).object();
        // Sample number 1 is 09:00:01.125 UTC with an offset of three hours, hence
        // 12:00:01.125+03:00 as its local time.
        QCOMPARE(object.value(u"time"_s).toString(), u"2024-05-01T09:00:01.125Z"_s);
        QCOMPARE(object.value(u"local"_s).toString(), u"2024-05-01T12:00:01.125+03:00"_s);
        QCOMPARE(object.value(u"operation"_s).toString(), u"ConfigUpload"_s);
        QCOMPARE(object.value(u"result"_s).toString(), u"failed"_s);
        QCOMPARE(object.value(u"device"_s).toObject().value(u"kind"_s).toString(), u"Evac"_s);
        // One entry is one line, so a line break inside the JSON would split it into two
        // unreadable pieces.
        QVERIFY(!entry.toLine().contains('\n'));

        const std::optional<JournalEntry> read = JournalEntry::fromJson(object);
        // Stops the test before the empty optional would be dereferenced below.
        QVERIFY(read);
        QCOMPARE(read->time, entry.time);
        QCOMPARE(read->utcOffsetSeconds, entry.utcOffsetSeconds);
        // The local time is worked out from the offset stored in the line, so the result does not
        // depend on the time zone of the computer that runs the test.
        QCOMPARE(read->localTime().toString(Qt::ISODate), u"2024-05-01T12:00:01+03:00"_s);
        QCOMPARE(read->device, entry.device);
        QCOMPARE(read->user, entry.user);
        QCOMPARE(read->computer, entry.computer);
        QCOMPARE(read->program, entry.program);
        QCOMPARE(read->run, entry.run);
        QCOMPARE(read->operation, entry.operation);
        QCOMPARE(read->hashBefore, entry.hashBefore);
        QCOMPARE(read->hashAfter, entry.hashAfter);
        QCOMPARE(read->result, entry.result);
        QCOMPARE(read->reason, entry.reason);
        QCOMPARE(read->details, entry.details);
    }

    // The three numbers are the entries read, the lines that could not be read, and the entries
    // the writer noted as dropped.
    void readerTakesWholeLinesOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<int>("lost");
        const QByteArray one = lineOf(sampleEntry(1));
        const QByteArray two = lineOf(sampleEntry(2));
        QTest::newRow("whole lines") << one + two << 2 << 0 << 0;
        // A line of nothing but spaces is passed over and does not count as unreadable.
        QTest::newRow("blank lines between") << one + "\n  \n" + two << 2 << 0 << 0;
        // A write cut off by a power loss: the last line ends in the middle.
        QTest::newRow("last line cut off") << one + two.left(two.size() / 2) << 1 << 1 << 0;
        // Damage is confined to its own line: the reader picks up again after the next line break.
        QTest::newRow("cut line, then whole ones") << one.left(40) + '\n' + two << 1 << 1 << 0;
        QTest::newRow("text that is no JSON") << "garbage\n" + one << 1 << 1 << 0;
        // Two lines fail here, which gives the count of 2: an object with an operation that does
        // not exist, and valid JSON that is an array and no object.
        QTest::newRow("JSON that is no journal line")
                << QByteArray("{\"time\":\"2024-05-01T09:00:00Z\",\"operation\":\"Fly\","
                              "\"result\":\"ok\"}\n[1,2]\n")
                        + one
                << 1 << 2 << 0;
        // The note is neither an entry nor an unreadable line; its number goes into lostEntries
        // alone.
        QTest::newRow("the writer's note of dropped entries")
                << one + "{\"v\":1,\"time\":\"2024-05-01T09:00:00Z\",\"lostEntries\":7}\n"
                << 1 << 0 << 7;
        // The rest of the overlong line has to be skipped up to its line break. Were the ten bytes
        // past the bound taken as a line of their own, the unreadable count would be 2 and not 1.
        QTest::newRow("a line past the bound")
                << one + QByteArray(JournalReader::maximumLineBytes + 10, 'x') + '\n' + two << 2
                << 1 << 0;
    }
    void readerTakesWholeLinesOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(int, unreadable);
        QFETCH(int, lost);
        // Each data row writes the same file anew, so nothing is left over from the row before.
        const QString journal = path(u"read.journal.jsonl"_s);
        QVERIFY(writeFile(journal, bytes));
        const JournalReading reading = JournalReader::read(journal);
        // Bad lines are counted and are no error of the reading: error stays empty however many
        // there are.
        QVERIFY(reading.found);
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.entries.size(), entries);
        QCOMPARE(reading.unreadableLines, unreadable);
        // lostEntries is a qint64, and QCOMPARE wants both sides to be of the same type.
        QCOMPARE(reading.lostEntries, qint64(lost));
    }

    // After a line cut off by a power loss, the next line still starts a line of its own.
    void appendsAfterALineCutOff()
    {
        const QString journal = path(u"torn.journal.jsonl"_s);
        const QByteArray whole = lineOf(sampleEntry(1));
        // Thirty bytes without a line break, as the start of a line that was never finished.
        const QByteArray cut = lineOf(sampleEntry(2)).left(30);
        QVERIFY(writeFile(journal, whole + cut));
        {
            // The block ends the writer before the file is read. Without a flush() here, the
            // destructor has to write out what was appended.
            Journal writer(journal);
            writer.append(sampleEntry(3));
        }
        const QByteArray bytes = readFile(journal);
        // What stood in the file is kept byte for byte, the torn piece included; the writer just
        // closes it with a line break before its own line.
        QVERIFY(bytes.startsWith(QByteArray(whole + cut + '\n')));
        QVERIFY(bytes.endsWith('\n'));
        const JournalReading reading = JournalReader::read(journal);
        QCOMPARE(reading.entries.size(), 2);
        // The torn piece is the one unreadable line. Without the added line break the new entry
        // would have run into it and been lost as well.
        QCOMPARE(reading.unreadableLines, 1);
        QCOMPARE(reading.entries.last().details.value(u"number"_s).toInt(), 3);
    }

    // The journal stays bounded: past its size it becomes ".1", the older files move on, and
    // the oldest beyond those kept goes; the reader reads what is kept, oldest first.
    void rotatesPastItsSize()
    {
        const QString journal = path(u"site.journal.jsonl"_s);
        // Numbers 10 to 29 have two digits wherever they appear, so all twenty lines have this
        // length and the limit below holds exactly four of them.
        const qint64 lineBytes = lineOf(sampleEntry(10)).size();
        Journal writer(journal);
        writer.setRotation(4 * lineBytes, 2); // four lines a file, two older files
        // Twenty lines fill five files: 10-13, 14-17, 18-21, 22-25 and 26-29. The journal ends
        // with 26-29, the first older file holds 22-25 and the second 18-21; the first eight lines
        // are gone.
        for (int number = 10; number < 30; ++number) {
            writer.append(sampleEntry(number));
            // Flushed line by line, so the size limit is met between single lines and not by one
            // large batch.
            writer.flush();
        }
        QVERIFY(QFile::exists(JournalFiles::rotated(journal, 1)));
        QVERIFY(QFile::exists(JournalFiles::rotated(journal, 2)));
        QVERIFY(!QFile::exists(JournalFiles::rotated(journal, 3)));
        // A file may reach the limit but not pass it, so the line that would do so has to go into
        // the new file.
        for (const QString &file : JournalFiles::existing(journal, 2))
            QVERIFY2(QFileInfo(file).size() <= 4 * lineBytes, qPrintable(file));

        // The 2 is the number of older files to look for, the same as given to setRotation.
        const JournalReading reading = JournalReader::read(journal, 2);
        QCOMPARE(reading.files.size(), 3);
        QCOMPARE(reading.files.last(), journal);
        QCOMPARE(reading.entries.size(), 12); // the last twelve of twenty
        // Reading oldest first turns three files into one run of numbers, 18 to 29 without a gap.
        for (int index = 0; index < reading.entries.size(); ++index)
            QCOMPARE(reading.entries.at(index).details.value(u"number"_s).toInt(), 18 + index);
    }

    // The suffix .xml goes in either case, and only the last one: "hotel.v2.xml" keeps its ".v2".
    // A name without it gets the journal's ending added as it is.
    void namesBesideTheSite_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("journal");
        QTest::newRow("xml file") << u"/sites/hotel.xml"_s << u"/sites/hotel.journal.jsonl"_s;
        QTest::newRow("upper-case suffix")
                << u"/sites/Hotel.XML"_s << u"/sites/Hotel.journal.jsonl"_s;
        QTest::newRow("dots in the name")
                << u"/sites/hotel.v2.xml"_s << u"/sites/hotel.v2.journal.jsonl"_s;
        QTest::newRow("other suffix") << u"/sites/hotel"_s << u"/sites/hotel.journal.jsonl"_s;
    }
    void namesBesideTheSite()
    {
        QFETCH(QString, site);
        QFETCH(QString, journal);
        QCOMPARE(JournalFiles::besideSite(site), journal);
        // Six characters are the length of ".jsonl". The number goes in before that ending, so
        // "hotel.journal.jsonl" becomes "hotel.journal.2.jsonl" and keeps its suffix.
        QCOMPARE(JournalFiles::rotated(journal, 2), journal.chopped(6) + u".2.jsonl"_s);
    }

    // A journal that cannot be written is told once, not for every line; it is written again
    // once it can be.
    void writeFailureIsToldOnce()
    {
        // A plain file stands where the folder should be. Opening a path below it fails for any
        // user, which a folder without write permission would not ensure.
        const QString blocker = path(u"not-a-folder"_s);
        QVERIFY(writeFile(blocker, "x"));
        Journal writer(blocker + u"/journal.jsonl"_s);
        QSignalSpy failed(&writer, &Journal::writeFailed);
        writer.append(sampleEntry(1));
        writer.flush();
        writer.append(sampleEntry(2));
        writer.flush();
        // Two flushes failed and one signal came, so the writer remembers that it has told of the
        // failure.
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(u"not-a-folder"_s));

        const QString good = path(u"good.journal.jsonl"_s);
        writer.setPath(good);
        writer.append(sampleEntry(3));
        writer.flush();
        // One entry, number 3: the two that could not be written are not carried over to the new
        // path.
        QCOMPARE(JournalReader::read(good).entries.size(), 1);
        // The successful write raises no signal, so the count stays where it was.
        QCOMPARE(failed.size(), 1);
    }

    // Two programs (the window and the command line) appending to one journal at once leave
    // whole lines, none lost.
    void twoWritersLeaveWholeLines()
    {
        const QString journal = path(u"shared.journal.jsonl"_s);
        {
            // Two writers, each with its own handle on the same file. Both end with the block, so
            // whatever they still hold is written before the file is read.
            Journal first(journal);
            Journal second(journal);
            // The writers take turns, so their lines mix in the file. 400 entries from each make
            // the 800 expected below, and a torn or overwritten line would lower that count.
            for (int number = 0; number < 400; ++number) {
                first.append(sampleEntry(number));
                second.append(sampleEntry(number));
            }
        }
        const JournalReading reading = JournalReader::read(journal);
        QCOMPARE(reading.entries.size(), 800);
        QCOMPARE(reading.unreadableLines, 0);
    }

    // Stamped with who and what wrote, when the entry came without.
    void appendStampsTheEntry()
    {
        const QString journal = path(u"stamp.journal.jsonl"_s);
        Journal writer(journal);
        // The three values are the user, the computer and the program, in that order. They fill
        // the fields which the entry below leaves empty.
        writer.setStamp({u"anna"_s, u"site-laptop"_s, u"3.0"_s});
        QSignalSpy appended(&writer, &Journal::appended);
        JournalEntry entry;
        entry.operation = Operation::Reboot;
        // Longer than a reason may be, to show that it is cut to the maximum length and that the
        // entry is still written.
        entry.reason = QString(5000, u'r');
        // The line stores the time to the millisecond; one millisecond of slack keeps the
        // comparison from failing on rounding.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        writer.append(entry);
        writer.flush();
        const JournalReading reading = JournalReader::read(journal);
        QCOMPARE(reading.entries.size(), 1);
        const JournalEntry &written = reading.entries.first();
        QCOMPARE(written.user, u"anna"_s);
        QCOMPARE(written.computer, u"site-laptop"_s);
        QCOMPARE(written.program, u"3.0"_s);
        QVERIFY(written.time >= before);
        QCOMPARE(written.reason.size(), JournalEntry::maximumReasonLength);
        QCOMPARE(appended.size(), 1);
        QVERIFY(!Journal::localStamp().program.isEmpty());
    }

    // Each row sets the three filters and lists the entries that must remain. A single filter
    // comes first, then all of them together.
    void viewFilters_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("operation"); // -1: every operation
        QTest::addColumn<bool>("failuresOnly");
        QTest::addColumn<QList<int>>("shown"); // the numbers of the entries shown
        QTest::newRow("no filter") << QString() << -1 << false << QList<int>{1, 2, 3, 4, 5};
        // Small letters find "SIM402", so case is ignored. The text is looked for in serial, MAC,
        // address and name alike, as the next rows show.
        QTest::newRow("by serial") << u"sim402"_s << -1 << false << QList<int>{2, 4};
        // Part of a MAC is enough. Entry 3 was made from the same sample but has lost its device,
        // so it is missing here.
        QTest::newRow("by MAC") << u"14:01"_s << -1 << false << QList<int>{1, 5};
        QTest::newRow("by address") << u"127.0.20.2"_s << -1 << false << QList<int>{2, 4};
        QTest::newRow("by name") << u"hall"_s << -1 << false << QList<int>{1, 5};
        QTest::newRow("by operation")
                << QString() << int(Operation::Reboot) << false << QList<int>{4, 5};
        // Failed, and not reached by a stopped run; a device skipped is no failure.
        QTest::newRow("failures only") << QString() << -1 << true << QList<int>{2, 4};
        // The filters narrow each other: the serial leaves 2 and 4, the operation 4 and 5, the
        // failures 2 and 4, and 4 alone is in all of them.
        QTest::newRow("all three")
                << u"SIM402"_s << int(Operation::Reboot) << true << QList<int>{4};
        QTest::newRow("a run's own line has no device") << u"x"_s << -1 << false << QList<int>{};
    }
    // The journal view's filters over a small journal: five lines of two devices and a run's
    // count (number 3).
    void viewFilters()
    {
        QFETCH(QString, device);
        QFETCH(int, operation);
        QFETCH(bool, failuresOnly);
        QFETCH(QList<int>, shown);
        QList<JournalEntry> entries;
        // Adds an entry with the given number, operation and result. It belongs to the sample's
        // first device unless second is set, which swaps in the amplifier.
        const auto add = [&entries](int number, Operation op, Result result, bool second) {
            JournalEntry entry = sampleEntry(number);
            entry.operation = op;
            entry.result = result;
            if (second)
                entry.device
                        = JournalDevice{Enums::DeviceType::BoosterM, u"Amplifier"_s,  u"SIM402"_s,
                                        u"02:00:7f:00:14:02"_s,      u"127.0.20.2"_s, u"85"_s};
            entries.append(entry);
        };
        add(1, Operation::ConfigUpload, Result::Ok, false);
        add(2, Operation::ConfigUpload, Result::Failed, true);
        add(3, Operation::Sweep, Result::Ok, false);
        // sampleEntry() always sets a device, so it has to be removed to make the line of a whole
        // run.
        entries.last().device.reset();
        add(4, Operation::Reboot, Result::NotContacted, true);
        add(5, Operation::Reboot, Result::Skipped, false);
        JournalTableModel model;
        model.setEntries(entries);
        JournalFilterModel filter;
        filter.setSourceModel(&model);
        filter.setDeviceText(device);
        // The data column holds a plain int; below zero it becomes an empty optional, which lets
        // every operation through.
        filter.setOperation(operation < 0 ? std::nullopt
                                          : std::optional(static_cast<Operation>(operation)));
        filter.setFailuresOnly(failuresOnly);
        QList<int> numbers;
        // Comparing the numbers in order also checks that the filter keeps the order of the
        // journal.
        for (const JournalEntry &entry : filter.shownEntries())
            numbers.append(entry.details.value(u"number"_s).toInt());
        QCOMPARE(numbers, shown);
    }

    // The CSV a spreadsheet opens: every line, the fields with commas, quotes and line breaks
    // quoted, the Russian texts in UTF-8 after a byte order mark.
    void csvKeepsEveryField()
    {
        // A comma, quotes and a line break in one field: the three characters that would break up
        // a row if the field were not quoted.
        JournalEntry awkward = sampleEntry(1);
        awkward.reason = u"line one, \"quoted\"\nline two"_s;
        // The entries keep their order, so awkward is row 2 below, after the header and entry 2.
        const QByteArray bytes = JournalCsv::text({sampleEntry(2), awkward});
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The first three bytes are the byte order mark; left in, they would become part of the
        // first header.
        const QString text = QString::fromUtf8(bytes.mid(3));
        QVERIFY(text.contains(u"Зал: нет ответа"_s));
        QVERIFY(text.contains(u"\"line one, \"\"quoted\"\"\nline two\""_s));
        // Read back as a spreadsheet would: quoted fields may hold commas and line breaks.
        QList<QStringList> rows{QStringList()};
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                // Inside quotes a doubled quote stands for one: add it and skip the second. This
                // test must come before the next one, which would take the first of the pair as
                // the end of the field.
                if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                // Hands the finished field to the row and leaves an empty one for the next, in one
                // step.
                rows.last().append(std::exchange(field, QString()));
            } else if (c == u'\r') {
                // Dropped outside quotes, so rows may end in either CR LF or LF.
                continue;
            } else if (c == u'\n') {
                rows.last().append(std::exchange(field, QString()));
                // A new row is opened at each line break, so one empty row too many is left at the
                // end.
                rows.append(QStringList());
            } else {
                field += c;
            }
        }
        rows.removeLast(); // after the last line break
        // The header and one row for each of the two entries. The line break inside the reason
        // must not make a fourth.
        QCOMPARE(rows.size(), 3);
        // The file has two columns more than the view. The first of them, at index ColumnCount,
        // holds the UTC time with milliseconds, while TimeColumn shows the local time:
        // 09:00:01.125Z against 12:00:01.
        QCOMPARE(rows.at(0).size(), JournalTableModel::ColumnCount + 2);
        QCOMPARE(rows.at(2).size(), JournalTableModel::ColumnCount + 2);
        QCOMPARE(rows.at(2).at(JournalTableModel::ReasonColumn), awkward.reason);
        QCOMPARE(rows.at(2).at(JournalTableModel::SerialColumn), u"SIM401"_s);
        QCOMPARE(rows.at(2).at(JournalTableModel::ColumnCount), u"2024-05-01T09:00:01.125Z"_s);
        QCOMPARE(rows.at(2).at(JournalTableModel::TimeColumn), u"2024-05-01 12:00:01"_s);
    }

    // A lease names the device as the table knows it; a client the table does not hold is named
    // by its MAC; a renewal of a lease held is no new line.
    void dhcpLeasesNameTheirDevices()
    {
        DeviceTableModel table;
        DeviceRecord record;
        record.kind = Enums::DeviceType::BoosterM;
        record.mac = u"02:00:00:00:00:01"_s;
        record.serial = u"AMP-1"_s;
        record.name = u"Amplifier 1"_s;
        // Deliberately not the address that is leased below, so the check on the journal line can
        // tell which of the two was written.
        record.address = u"10.0.0.201"_s;
        table.appendRecord(record);

        const QString journalPath = path(u"dhcp.journal.jsonl"_s);
        Journal journal(journalPath);
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(u"10.0.0.10"_s));
        entry.setPrefixLength(24);
        entry.setBroadcast(QHostAddress(u"10.0.0.255"_s));
        DHCPServer server(entry);
        // Stands in for the addresses of the real network interfaces, so the test gives the same
        // result on any computer.
        server.setOwnAddresses([] { return QList<QHostAddress>{QHostAddress(u"10.0.0.10"_s)}; });
        // Has to be in place before the first lease, as it turns what the server reports into
        // journal lines.
        const DhcpJournal dhcpJournal(server, &table, journal);
        const auto lease = [&server](int client, const char *address) {
            server.handleDatagram(clientDatagram(DHCPMessageType::Discover, client));
            server.handleDatagram(
                    clientDatagram(DHCPMessageType::Request, client, address, 0, "10.0.0.10"));
        };
        lease(1, "10.0.0.2");
        lease(2, "10.0.0.3");
        lease(1, "10.0.0.2"); // renewed
        journal.flush();

        const JournalReading reading = JournalReader::read(journalPath);
        // Three exchanges, two lines: the second one of client 1 gets the address it already
        // holds.
        QCOMPARE(reading.entries.size(), 2);
        const JournalEntry &known = reading.entries.at(0);
        QCOMPARE(known.operation, Operation::DhcpLease);
        QCOMPARE(known.device->serial, u"AMP-1"_s);
        QCOMPARE(known.device->kind, Enums::DeviceType::BoosterM);
        QCOMPARE(known.device->address, u"10.0.0.2"_s);
        QCOMPARE(known.details.value(u"server"_s).toString(), u"10.0.0.10"_s);
        const JournalEntry &unknown = reading.entries.at(1);
        QCOMPARE(unknown.device->mac, u"02:00:00:00:00:02"_s);
        QCOMPARE(unknown.device->address, u"10.0.0.3"_s);
        // A client missing from the table has nothing but its MAC and address; the other fields
        // stay empty and are not filled with a guess.
        QVERIFY(unknown.device->serial.isEmpty());
    }

    // The scanner sweeps again and again: the first sweep is written whole, later ones only with
    // what changed, each of those with its count; a sweep its deadline cut short says so.
    void sweepsWriteWhatChanged()
    {
        const QString journalPath = path(u"sweep.journal.jsonl"_s);
        Journal journal(journalPath);
        Finder finder(0, 0);
        const SweepJournal sweepJournal(finder, journal);
        // Plays one sweep by emitting the finder's signals by hand: start, coverage, devices. It
        // returns the whole journal so far, so the callers below use mid() to skip the lines of
        // earlier sweeps.
        const auto sweep = [&](const QList<Finder::DeviceInfo> &devices, qint64 unreached = 0) {
            Q_EMIT finder.sweepStarted(QHostAddress(u"10.81.0.1"_s), 24);
            Q_EMIT finder.sweepCoverage(unreached, 253);
            Q_EMIT finder.devicesChanged(devices);
            journal.flush();
            return JournalReader::read(journalPath).entries;
        };
        const Finder::DeviceInfo a = sweptDevice(u"10.81.0.21"_s, u"02:00:00:00:00:21"_s);
        const Finder::DeviceInfo b = sweptDevice(u"10.81.0.22"_s, u"02:00:00:00:00:22"_s);
        // A host that answered but is no device. It adds to otherHosts and gets no line of its
        // own.
        const Finder::DeviceInfo web = Finder::DeviceInfo::placeholder(u"10.81.0.10"_s);

        QList<JournalEntry> lines = sweep({a, b, web});
        QCOMPARE(lines.size(), 3); // two devices and the count
        QCOMPARE(lines.last().details.value(u"devices"_s).toInt(), 2);
        QCOMPARE(lines.last().details.value(u"otherHosts"_s).toInt(), 1);
        QCOMPARE(lines.last().result, Result::Ok);

        // Still the three lines of the first sweep: when nothing changed, even the count is left
        // out.
        QCOMPARE(sweep({a, b, web}).size(), 3); // nothing changed, nothing written

        // b moves onto a's address: a conflict on both.
        Finder::DeviceInfo bMoved = b;
        bMoved.address = a.address;
        lines = sweep({a, bMoved, web}).mid(3);
        // One line for each of the two devices and the count. The data of a did not change, but it
        // now shares its address, and that is enough for a line.
        QCOMPARE(lines.size(), 3);
        for (const JournalEntry &line : lines.first(2)) {
            QCOMPARE(line.result, Result::Failed);
            QVERIFY(line.reason.contains(a.address));
        }
        // The address is listed once, although two devices are on it.
        QCOMPARE(lines.last().details.value(u"conflicts"_s).toArray(), QJsonArray{a.address});

        // b is gone; the sweep ran out of time before the whole subnet.
        lines = sweep({a, web}, 40).mid(6);
        QCOMPARE(lines.size(), 3);
        // Searched by MAC, so the order of the lines does not matter. The check of e.device comes
        // first because the count has no device to look into.
        const auto gone = std::find_if(lines.cbegin(), lines.cend(), [&b](const JournalEntry &e) {
            return e.device && e.device->mac == b.macAddress.toUpper();
        });
        QVERIFY(gone != lines.cend());
        QCOMPARE(gone->reason, SweepJournalTexts::gone());
        // The 40 addresses not reached turn the count into a failure; with none left over, the
        // first sweep was Ok.
        QCOMPARE(lines.last().result, Result::Failed);
        QCOMPARE(lines.last().details.value(u"unreachedAddresses"_s).toInt(), 40);
        // Both devices were on this address for a while. With b gone, the lookup must give a
        // again.
        QCOMPARE(sweepJournal.deviceAt(a.address).serial, a.serial);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
