// The commissioning report from a small site and journal made here: what each section says of
// each device, that no password reaches it, and its pages as pdftotext reads them.
#include "support/pdf_text.h"

#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "core/report/commissioning_report.h"
#include "core/report/report_pdf.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using JournalTerms::Operation;
using JournalTerms::Result;

namespace {

// A record as a device that has answered would have it, with a version and a last report. The
// planned device in initTestCase() starts from the same record and clears both.
DeviceRecord device(Enums::DeviceType kind, const QString &serial, const QString &mac,
                    const QString &address)
{
    DeviceRecord record;
    record.kind = kind;
    record.serial = serial;
    record.mac = mac;
    record.address = address;
    record.name = kind == Enums::DeviceType::Evac ? u"Hall"_s : u"Amplifier"_s;
    record.version = u"85"_s;
    record.lastReport = 1;
    return record;
}

// The minute sets both the time and the run, so entries with the same minute belong to one run:
// the four made with minute 1 share "run-1".
JournalEntry line(int minute, Operation operation, const DeviceRecord &record, Result result,
                  const QString &reason = {})
{
    JournalEntry entry;
    entry.time = QDateTime(QDate(2024, 5, 1), QTime(9, minute), Qt::UTC);
    entry.user = u"anna"_s;
    entry.computer = u"laptop"_s;
    entry.run = u"run-%1"_s.arg(minute);
    entry.operation = operation;
    entry.device = JournalDevice::of(record);
    entry.result = result;
    entry.reason = reason;
    return entry;
}

// The text without the layout's line breaks and runs of spaces.
QString flat(const QString &text)
{
    static const QRegularExpression space(u"\\s+"_s);
    // replace() changes the string it is called on, hence the copy.
    return QString(text).replace(space, u" "_s);
}

} // namespace

class TestCommissioningReport : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, because m_inputs keeps paths into it that the later tests
    // read.
    QTemporaryDir m_folder;
    DeviceTableModel m_table;
    UsersModel m_users;
    CommissioningReport::Inputs m_inputs;
    QString m_fireDigest;

private Q_SLOTS:
    // Runs once before the tests and builds the site they share: an Evac, an amplifier, a planned
    // device, two users and nine journal entries. The expected texts and counts in
    // everySectionSaysWhatTheJournalHolds() follow from these values, so a change here must be
    // matched there.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        chooseDeviceTypeNames(u"en_US"_s);
        const QString fire = m_folder.filePath(u"fire.mp3"_s);
        QFile file(fire);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3 fire alarm");
        // Closed before the digest is taken, so that the bytes have left the write buffer.
        file.close();
        m_fireDigest = CommissioningReport::fileDigest(fire);
        // 32 bytes written in hexadecimal make 64 characters, so an empty digest would stop the
        // setup here.
        QCOMPARE(m_fireDigest.size(), 64);

        DeviceRecord evac = device(Enums::DeviceType::Evac, u"SER-A"_s, u"02:00:00:00:00:0A"_s,
                                   u"10.0.0.1"_s);
        evac.configHash = u"hash-a"_s;
        // A reference into evac's own settings, so the inputs must be filled in before the record
        // goes to the table.
        ModuleSettings &module = evac.settingsFor<ModuleSettings>();
        module.inputs.resize(3);
        // Three cases of a file message: a file that exists, no path with the last flag set, and a
        // path that leads nowhere. The report test looks for a digest, "kept by the device" and
        // "gone.mp3 not on this computer".
        module.inputs[0].message = {ReactionType::File, fire, false};
        module.inputs[1].message = {ReactionType::File, QString(), true};
        module.inputs[2].message = {ReactionType::File, u"/nowhere/gone.mp3"_s, false};
        m_table.appendRecord(evac);
        const DeviceRecord amplifier = device(Enums::DeviceType::BoosterM, u"SER-B"_s,
                                              u"02:00:00:00:00:0B"_s, u"10.0.0.2"_s);
        m_table.appendRecord(amplifier);
        DeviceRecord planned = device(Enums::DeviceType::Sentinel, u"SER-C"_s,
                                      u"02:00:00:00:00:0C"_s, QString());
        planned.version.clear();
        planned.lastReport = 0;
        planned.site = {true, true, u"10.0.0.9"_s, 2};
        m_table.appendRecord(planned);

        // Both passwords contain "Secret", so one search for that word in the report's text covers
        // the two users.
        m_users.appendUser(u"anna"_s, u"Secret-Anna-1"_s, u"1"_s, 0);
        m_users.appendUser(u"boris"_s, u"Secret-Boris-2"_s, u"2"_s, 1);

        QList<JournalEntry> &entries = m_inputs.journal.entries;
        entries << line(1, Operation::Search, evac, Result::Ok)
                << line(1, Operation::Search, amplifier, Result::Ok);
        // The planned record has no version or configuration hash of its own. This entry carries
        // them, so "hash-c" in the report proves that it was taken from the journal.
        JournalEntry seen = line(1, Operation::Sweep, planned, Result::Ok);
        seen.device->version = u"84"_s;
        seen.hashAfter = u"hash-c"_s;
        entries << seen << line(1, Operation::Search, planned, Result::Failed, u"not found"_s)
                << line(2, Operation::ConfigUpload, evac, Result::Ok)
                << line(3, Operation::ConfigUpload, amplifier, Result::Failed, u"Not now"_s)
                << line(4, Operation::Comparison, evac, Result::Ok)
                << line(5, Operation::Comparison, amplifier, Result::Failed, u"differs"_s);
        JournalEntry measured = line(6, Operation::LineMeasurement, amplifier, Result::Ok);
        // Mask 3 has its two lowest bits set, and the report must name two measurements for it:
        // "Left channel 30W, Left channel 100W".
        measured.details = {{u"lines"_s, u"sound"_s}, {u"channelMask"_s, 3}};
        entries << measured;
        m_inputs.journal.found = true;
        m_inputs.journal.files = {u"hotel.journal.jsonl"_s};
        m_inputs.siteFile = m_folder.filePath(u"hotel.xml"_s);
        QFile site(m_inputs.siteFile);
        // The site file must exist because the report gives its digest. It is closed when this
        // function returns, before a test reads it.
        QVERIFY(site.open(QIODevice::WriteOnly));
        site.write("<HalvionData/>\n");
        m_inputs.devices = CommissioningReport::devicesOf(m_table);
        m_inputs.users = CommissioningReport::usersOf(m_users);
        m_inputs.commonMessage = {ReactionType::Text, u"Leave the building"_s, false};
        m_inputs.journalFile = u"hotel.journal.jsonl"_s;
        m_inputs.installer = u"anna"_s;
        m_inputs.computer = u"laptop"_s;
        m_inputs.program = u"3.0"_s;
        // A fixed time, so the report does not depend on the clock.
        m_inputs.made = QDateTime(QDate(2024, 5, 2), QTime(10, 0));
    }

    // Each device's row, the users without their passwords, the files with their digests, the
    // measurement, the faults and the summary, read from the PDF as a person would.
    void everySectionSaysWhatTheJournalHolds()
    {
        const QString path = m_folder.filePath(u"report.pdf"_s);
        const ReportPdf::Written written = ReportPdf::write(
                path, CommissioningReport::pieces(m_inputs), u"Report"_s,
                CommissioningReport::pageHeader(m_inputs), &CommissioningReport::pageFooter);
        QVERIFY2(written.error.isEmpty(), qPrintable(written.error));
        QVERIFY(written.pages >= 1);
        // Without the tool there is no text to read and the test is skipped, but the checks on
        // writing the file have already run.
        const std::optional<QStringList> pages = pdfPages(path);
        if (!pages)
            QSKIP("pdftotext (poppler-utils) is not installed");
        QCOMPARE(pages->size(), written.pages);
        // A section may fall on any page and a phrase may wrap, so the pages are joined and their
        // white space flattened before the search.
        const QString text = flat(pages->join(u' '));

        QVERIFY(text.contains(CommissioningReport::fileDigest(m_inputs.siteFile)));
        for (const QString &serial : {u"SER-A"_s, u"SER-B"_s, u"SER-C"_s})
            QVERIFY2(text.contains(serial), qPrintable(serial));
        for (const QString &mac : {u"02:00:00:00:00:0A"_s, u"02:00:00:00:00:0B"_s})
            QVERIFY2(text.contains(mac), qPrintable(mac));
        // The planned device: its planned address, and the version and hash the journal last
        // saw it with.
        QVERIFY(text.contains(u"10.0.0.9"_s));
        QVERIFY(text.contains(u"hash-c"_s));
        QVERIFY(text.contains(u"Failed: Not now"_s));
        QVERIFY2(text.contains(u"no: differs"_s), qPrintable(text));
        // SER-A was compared with success and SER-B with a difference; SER-C has no comparison
        // entry, which gives this third wording.
        QVERIFY(text.contains(u"not compared"_s));

        QVERIFY(text.contains(u"anna"_s) && text.contains(u"boris"_s));
        QVERIFY(text.contains(u"Access level 2"_s));
        QVERIFY(!text.contains(u"Secret"_s));
        QVERIFY(text.contains(u"Leave the building"_s));

        QVERIFY(text.contains(u"fire.mp3"_s));
        QVERIFY(text.contains(m_fireDigest.left(40))); // a digest may wrap in its cell
        QVERIFY(text.contains(u"kept by the device"_s));
        QVERIFY(text.contains(u"gone.mp3 not on this computer"_s));
        QVERIFY(text.contains(u"Left channel 30W, Left channel 100W"_s));

        QVERIFY2(text.contains(u"Devices that failed their last operation (1)"_s),
                 qPrintable(text.mid(text.indexOf(u"Open faults"_s))));
        // This one is SER-C: its Search entry failed, while those of the other two succeeded.
        QVERIFY(text.contains(u"Devices of the site not found (1)"_s));
        // Nine is the number of entries made in initTestCase(), and either wording of the count is
        // accepted.
        QVERIFY(text.contains(u"9 lines in 1 file(s)"_s)
                || text.contains(u"9 line(s) in 1 file(s)"_s));
    }

    // A site of 300 devices whose rows take two lines (a configuration hash wraps in its cell):
    // a header and the page's number of all on every page, the device table broken between its
    // rows (each row's serial, MAC and both halves of its hash on one page), its header row
    // repeated on every page it continues on.
    void pagesOfALargeSite()
    {
        DeviceTableModel table;
        QStringList hashes;
        for (int number = 0; number < 300; ++number) {
            // Number 299 gives serial S0299X, MAC 02:00:00:00:01:2b and address 10.0.1.100. The
            // serials have a fixed width and a closing X, so none is part of another and they can
            // be counted in the text.
            DeviceRecord record
                    = device(Enums::DeviceType::BoosterM, u"S%1X"_s.arg(number, 4, 10, QChar(u'0')),
                             u"02:00:00:00:%1:%2"_s.arg(number / 256, 2, 16, QChar(u'0'))
                                     .arg(number % 256, 2, 16, QChar(u'0')),
                             u"10.0.%1.%2"_s.arg(number / 200).arg(number % 200 + 1));
            // A digest of the serial gives each row its own 64 characters, long enough to wrap in
            // the cell.
            record.configHash = QString::fromLatin1(
                    QCryptographicHash::hash(record.serial.toUtf8(), QCryptographicHash::Sha256)
                            .toHex());
            hashes.append(record.configHash);
            table.appendRecord(record);
        }
        // A copy, so the shared inputs stay as they were for the other tests.
        CommissioningReport::Inputs inputs = m_inputs;
        inputs.devices = CommissioningReport::devicesOf(table);
        // The small site's journal speaks of other devices, so it is left out here.
        inputs.journal = {};
        const QString path = m_folder.filePath(u"large.pdf"_s);
        const ReportPdf::Written written = ReportPdf::write(
                path, CommissioningReport::pieces(inputs), u"Report"_s,
                CommissioningReport::pageHeader(inputs), &CommissioningReport::pageFooter);
        QVERIFY2(written.error.isEmpty(), qPrintable(written.error));
        const std::optional<QStringList> pages = pdfPages(path);
        if (!pages)
            QSKIP("pdftotext (poppler-utils) is not installed");
        QCOMPARE(pages->size(), written.pages);
        QVERIFY(written.pages >= 5);
        const QString header = CommissioningReport::pageHeader(inputs);
        int continued = 0;
        for (int page = 0; page < pages->size(); ++page) {
            const QString text = flat(pages->at(page));
            QVERIFY2(text.contains(header), qPrintable(text.left(200)));
            // The loop counts pages from 0, the footer from 1.
            QVERIFY(text.contains(CommissioningReport::pageFooter(page + 1, written.pages)));
            // Serials run from S0000X to S0299X, so "S0" marks a page that holds device rows. The
            // first page is left out because nothing can continue onto it.
            if (page > 0 && text.contains(u"S0"_s)) {
                ++continued;
                QVERIFY2(text.contains(u"Type Name Serial MAC"_s), qPrintable(text.left(300)));
            }
        }
        // Without this the header row check above could pass without having run on a single page.
        QVERIFY(continued >= 3);
        // No row is cut in two: every serial is read once, on the page that holds the rest of
        // its row.
        const QString all = pages->join(u' ');
        for (int number = 0; number < 300; ++number) {
            const QString serial = u"S%1X"_s.arg(number, 4, 10, QChar(u'0'));
            QCOMPARE(all.count(serial), 1);
            // The count of 1 just checked means that a page with this serial exists, so the
            // iterator can be used without comparing it to the end.
            const auto page
                    = std::find_if(pages->cbegin(), pages->cend(),
                                   [&](const QString &text) { return text.contains(serial); });
            const QString &hash = hashes.at(number);
            // The hash is broken over two lines, so its first and last 16 characters are looked
            // for separately; both must be on the serial's page.
            QVERIFY2(page->contains(hash.left(16)) && page->contains(hash.right(16)),
                     qPrintable(serial));
            QVERIFY(page->contains(inputs.devices.at(number).mac));
        }
    }

    // A report that cannot be written leaves no file and says why.
    void unwritableFileIsTold()
    {
        // A plain file stands where the report's folder should be, so nothing can be created below
        // it, whatever rights the user has.
        const QString blocker = m_folder.filePath(u"file"_s);
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const ReportPdf::Written written = ReportPdf::write(
                blocker + u"/report.pdf"_s, {{ReportPiece::Kind::Text, u"<p>x</p>"_s}}, u"Report"_s,
                u"header"_s, &CommissioningReport::pageFooter);
        QVERIFY(!written.error.isEmpty());
        // A failed write must report no pages as well as an error, so a caller cannot take it for
        // a finished report.
        QCOMPARE(written.pages, 0);
        QVERIFY(!QFile::exists(blocker + u"/report.pdf"_s));
    }
};

QTEST_MAIN(TestCommissioningReport)
#include "tst_commissioning_report.moc"
