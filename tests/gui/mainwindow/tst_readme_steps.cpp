#include "support/pdf_text.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"

#include "core/common/device_kinds.h"
#include "core/common/document_viewer.h"
#include "core/devices/device_table_model.h"
#include "gui/journal/journal_controller.h"
#include "gui/mainwindow/main_window.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

const QString sourceDir = QString::fromUtf8(HALVION_SOURCE_DIR);

QString readmeText()
{
    QFile file(sourceDir + u"/README.md"_s);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    return QString::fromUtf8(file.readAll());
}

// The numbered steps of the README's "Start" section.
QString startSteps()
{
    const QString text = readmeText();
    const qsizetype begin = text.indexOf(u"\n## Start\n"_s);
    if (begin < 0)
        return {};
    const qsizetype first = text.indexOf(u"\n1. "_s, begin);
    const qsizetype heading = text.indexOf(u"\n#"_s, begin + 10);
    if (first < 0 || (heading >= 0 && first > heading))
        return {};
    const qsizetype end = text.indexOf(u"\n\n"_s, first);
    return text.mid(first, end < 0 ? -1 : end - first);
}

// The texts in double quotes, in the order the section names them.
QStringList quotedTexts(const QString &section)
{
    QStringList texts;
    static const QRegularExpression quoted(u"\"([^\"\\n]+)\""_s);
    for (auto match = quoted.globalMatch(section); match.hasNext();)
        texts.append(match.next().captured(1));
    return texts;
}

// The texts in double quotes, each with the Russian text that follows it in guillemets
// ("Refresh" («Обновить»)); an empty Russian text where none follows.
QList<std::pair<QString, QString>> quotedPairs(const QString &section)
{
    QList<std::pair<QString, QString>> pairs;
    static const QRegularExpression quoted(u"\"([^\"\\n]+)\"(?:\\s+\\(«([^»\\n]+)»\\))?"_s);
    for (auto match = quoted.globalMatch(section); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        pairs.append({next.captured(1), next.captured(2)});
    }
    return pairs;
}

// A source text of the translation as the window shows it: no mnemonic marks, no closing colon.
QString plainText(QString text)
{
    text.remove(u'&');
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// Whether the program's Russian translation gives `russian` for `english`, as shown.
bool translatedAs(const QString &english, const QString &russian)
{
    QFile file(sourceDir + u"/resources/i18n/Configurator_ru.ts"_s);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return false;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source"_s) {
            source = plainText(xml.readElementText());
        } else if (xml.name() == u"translation"_s) {
            if (source == english && plainText(xml.readElementText()) == russian)
                return true;
        }
    }
    return false;
}

// What a user reads on a button or label: its text without the mnemonic marks.
QString shown(const QString &text)
{
    QString plain = text;
    plain.remove(u'&');
    return plain;
}

template<typename Widget> Widget *findShown(QWidget *within, const QString &text)
{
    Widget *found = nullptr;
    for (Widget *widget : within->findChildren<Widget *>()) {
        if (!widget->isVisible() || shown(widget->text()) != text)
            continue;
        if (found)
            return nullptr; // two of them: the README would not say which
        found = widget;
    }
    return found;
}

// What the window asked to show.
class RecordingViewer final : public DocumentViewer
{
public:
    bool open(const QString &path) override
    {
        opened.append(path);
        return true;
    }
    QStringList opened;
};

} // namespace

// The README's "Start" steps, followed as written: the demonstration installation that
// scripts/run.sh starts (the same fleet file, on 127.0.20.1 to .15, which is why this test runs in
// a network namespace of its own), the window made from the environment run.sh gives it, and
// the buttons and boxes named by the texts the README quotes.
class TestReadmeSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startStepsConfigureEveryDevice();

private:
    QString m_section;
    QStringList m_quoted;
};

void TestReadmeSteps::initTestCase()
{
    chooseDeviceTypeNames(u"en_US"_s);
    m_section = startSteps();
    QVERIFY2(!m_section.isEmpty(), "README.md has no numbered steps under Start");
    m_quoted = quotedTexts(m_section);
    // The steps this test takes, named as the README names them (the README and this test change
    // together).
    const QStringList steps{
            u"Another network"_s, u"Network/mask"_s, u"Address range"_s, u"OK"_s,
            u"Refresh"_s,         u"Next >"_s,       u"Copy config"_s,   u"Copying completed"_s,
            u"< Back"_s,          u"Refresh"_s};
    QCOMPARE(m_quoted, steps);
    // Each is named in both languages, the Russian as the window shows it.
    for (const auto &[english, russian] : quotedPairs(m_section)) {
        QVERIFY2(!russian.isEmpty(), qPrintable(u"no Russian text after \"%1\""_s.arg(english)));
        QVERIFY2(translatedAs(english, russian),
                 qPrintable(u"\"%1\" is not «%2» in Russian"_s.arg(english, russian)));
    }
    QVERIFY(m_section.contains(u"hold Ctrl and Shift and press \"Refresh\""_s,
                               Qt::CaseInsensitive));
}

void TestReadmeSteps::startStepsConfigureEveryDevice()
{
    // The values the README gives for the search.
    static const QRegularExpression values(
            u"enter ([0-9.]+) as \"Network/mask\"(?:\\s+\\(«[^»]*»\\))?\\s+and ([0-9-]+) as "
            "\"Address range\""_s);
    const QRegularExpressionMatch typed = values.match(m_section);
    QVERIFY2(typed.hasMatch(), qPrintable(m_section));
    const QString network = typed.captured(1);
    const QString range = typed.captured(2);
    QCOMPARE(network, u"127.0.20.0"_s);

    // What scripts/run.sh starts: the simulator with the demonstration fleet reporting to the
    // configuration port it names, and the program with that port and the demonstration alarms.
    QFile runScript(sourceDir + u"/scripts/run.sh"_s);
    QVERIFY(runScript.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(runScript.read(64 * 1024));
    static const QRegularExpression fleetLine(u"--fleet (\\S+)"_s);
    static const QRegularExpression autofillLine(u"AUTOFILL_PATH=\"\\$PWD/(\\S+)\""_s);
    static const QRegularExpression refreshLine(u"HALVION_REFRESH_ADDRESS=(\\S+)"_s);
    static const QRegularExpression stateLine(u"\\nstate=(\\S+)\\n"_s);
    const QString fleet = fleetLine.match(script).captured(1);
    const QString alarms = autofillLine.match(script).captured(1);
    const QString refreshAddress = refreshLine.match(script).captured(1);
    const QString stateFolder = stateLine.match(script).captured(1);
    QVERIFY2(!fleet.isEmpty() && !alarms.isEmpty(), qPrintable(script));
    // "Refresh" reaches the simulated devices on loopback alone, never a real interface.
    QCOMPARE(refreshAddress, u"127.255.255.255"_s);
    QVERIFY(script.contains(u"--listen-loopback-broadcast"_s));
    // The folder where the devices keep what they were sent is the one the README names.
    QVERIFY2(!stateFolder.isEmpty() && !stateFolder.startsWith(u'$')
                     && readmeText().contains(u'`' + stateFolder + u"/`"_s),
             qPrintable(stateFolder));

    QTemporaryDir state;
    QVERIFY(state.isValid());
    constexpr quint16 configurationPort = 6151;
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(configurationPort);
    QVERIFY2(simulator.start({u"--fleet"_s, sourceDir + u'/' + fleet, u"--state-dir"_s,
                              state.path(), u"--listen-loopback-broadcast"_s},
                             15),
             qPrintable(simulator.output));

    QProcessEnvironment environment;
    environment.insert(u"HALVION_CONFIGURATION_PORT"_s, QString::number(configurationPort));
    environment.insert(u"HALVION_REFRESH_ADDRESS"_s, refreshAddress);
    environment.insert(u"AUTOFILL_PATH"_s, sourceDir + u'/' + alarms);
    MainWindowOptions options = MainWindowOptions::fromEnvironment(environment);
    ScriptedMessages messages;
    options.messages = &messages;
    ScriptedFiles files;
    options.files = &files;
    RecordingViewer viewer;
    options.viewer = &viewer;
    options.journalFile = state.filePath(u"journal.jsonl"_s);
    MainDlg window(options);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto waitIdle = [&window] {
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(50);
        } while ((window.isBusy() || window.searchingDialog().isVisible())
                 && clock.elapsed() < 120000);
        return !window.isBusy();
    };

    // "Another network": the network and the range typed into its dialog, then its "OK".
    bool dialogFilled = false;
    QTimer::singleShot(0, &window, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        auto *networkLabel = findShown<QLabel>(dialog, m_quoted.at(1) + u':');
        auto *rangeLabel = findShown<QLabel>(dialog, m_quoted.at(2) + u':');
        auto *networkEdit
                = networkLabel ? qobject_cast<QLineEdit *>(networkLabel->buddy()) : nullptr;
        auto *rangeEdit = rangeLabel ? qobject_cast<QLineEdit *>(rangeLabel->buddy()) : nullptr;
        QPushButton *ok = findShown<QPushButton>(dialog, m_quoted.at(3));
        if (!networkEdit || !rangeEdit || !ok) {
            dialog->close();
            return;
        }
        networkEdit->setText(network);
        rangeEdit->setText(range);
        dialogFilled = true;
        ok->click();
    });
    QPushButton *anotherNetwork = findShown<QPushButton>(&window, m_quoted.at(0));
    QVERIFY(anotherNetwork);
    anotherNetwork->click();
    QVERIFY(dialogFilled);
    QVERIFY(waitIdle());
    DeviceTableModel &table = window.deviceTable();
    QCOMPARE(table.rowCount(), 15);

    // Ctrl and Shift held on "Refresh": the quick setup's test form.
    QPushButton *refresh = findShown<QPushButton>(&window, m_quoted.at(4));
    QVERIFY(refresh);
    QTest::mouseClick(refresh, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!window.searchingDialog().isVisible()); // no search this time
    // A box tells what every kind of device got, as the README says.
    QVERIFY(m_section.contains(u"a box then lists what every kind of device got"_s));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().title, u"Quick setup"_s);
    messages.shown.clear();

    // "Next >" passes the checks and opens the users page.
    QPushButton *next = findShown<QPushButton>(&window, m_quoted.at(5));
    QVERIFY(next);
    next->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    QCOMPARE(window.currentPage(), 1);

    // "Copy config": every device gets the configuration, and the box says so.
    QPushButton *copy = findShown<QPushButton>(&window, m_quoted.at(6));
    QVERIFY(copy);
    copy->click();
    QVERIFY(waitIdle());
    QCOMPARE(messages.texts(), QStringList{m_quoted.at(7)});

    QByteArray document;
    for (int host = 1; host <= 15; ++host) {
        const QString address = u"127.0.20.%1"_s.arg(host);
        QFile held(state.filePath(address + u"/configuration.xml"_s));
        QVERIFY2(held.open(QIODevice::ReadOnly), qPrintable(address));
        const QByteArray bytes = held.readAll();
        if (document.isEmpty())
            document = bytes;
        QCOMPARE(bytes, document);
        const QString hash = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        QCOMPARE(table.textOf(table.findRowByAddress(address), ConfigHashColumn), hash);
    }
    QVERIFY(document.startsWith("<?xml"));

    // "< Back" and "Refresh": the search finds every device again, where they are, on loopback
    // (the obvious next click does not empty the table).
    messages.shown.clear();
    QPushButton *back = findShown<QPushButton>(&window, m_quoted.at(8));
    QVERIFY(back);
    back->click();
    QCOMPARE(window.currentPage(), 0);
    QPushButton *again = findShown<QPushButton>(&window, m_quoted.at(9));
    QVERIFY(again);
    const qint64 searched = QDateTime::currentMSecsSinceEpoch();
    // A plain click, Ctrl and Shift released (the button reads the modifiers held).
    QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(window.searchingDialog().isVisible());
    QVERIFY(waitIdle());
    QCOMPARE(table.rowCount(), 15);
    for (int row = 0; row < table.rowCount(); ++row) {
        // Each answered this search, and holds the configuration.
        QVERIFY2(table.record(row).lastReport >= searched,
                 qPrintable(table.textOf(row, AddressColumn)));
        QVERIFY2(!table.textOf(row, ConfigHashColumn).isEmpty(),
                 qPrintable(table.textOf(row, AddressColumn)));
    }
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));

    // "Report…" of the "Journal" button: the commissioning report of what was done, opened in
    // the viewer, in the window's language; every device's serial and MAC and every user in it,
    // none of the password hashes the devices hold.
    QTranslator russian;
    QVERIFY(russian.load(u"Configurator_ru"_s, u":/i18n"_s));
    for (const QString &language : {u"en"_s, u"ru"_s}) {
        if (language == u"ru"_s)
            QCoreApplication::installTranslator(&russian);
        files.nextName = state.filePath(u"report-"_s + language);
        QSignalSpy made(&window.journalController(), &JournalController::reportMade);
        window.findChild<QAction *>(u"m_reportAction"_s)->trigger();
        QVERIFY(made.wait(60000));
        const QString path = made.first().first().toString();
        QCOMPARE(path, files.nextName + u".pdf"_s);
        QCOMPARE(viewer.opened.last(), path);
        const std::optional<QStringList> pages = pdfPages(path);
        if (!pages)
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = pages->join(u'\n');
        for (int row = 0; row < table.rowCount(); ++row) {
            QVERIFY(text.contains(table.textOf(row, SerialColumn)));
            QVERIFY(text.contains(table.textOf(row, MacColumn)));
        }
        QVERIFY(text.contains(language == u"ru"_s ? u"Отчёт о пусконаладке"_s
                                                  : u"Commissioning report"_s));
        static const QRegularExpression password(u"Password=\"([^\"$]+)\\$([0-9a-f]+)\""_s);
        int hashes = 0;
        for (auto match = password.globalMatch(QString::fromUtf8(document)); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QVERIFY(!text.contains(found.captured(1)));
            QVERIFY(!text.contains(found.captured(2).left(12)));
            ++hashes;
        }
        QCOMPARE(hashes, 10);
    }
    QCoreApplication::removeTranslator(&russian);
}

QTEST_MAIN(TestReadmeSteps)
#include "tst_readme_steps.moc"
