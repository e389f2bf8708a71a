// The ISS integration dialog: the camera download from a small HTTP responder of the test's own
// (the client itself is tested against lighttpd in tests/netlab), the reaction table, the checks
// of OK, the renames, the row it stores, and the document that carries the reactions.
#include "support/form_widget.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"

#include "core/devices/device_table_model.h"
#include "core/document/apply_to_row.h"
#include "core/document/document_reader.h"
#include "core/document/document_writer.h"
#include "core/model/iss_records.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/evac_dlg.h"
#include "gui/iss/iss_integr_dialog.h"
#include "gui/widgets/q_check_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;
using Iss::DetectorType;

namespace {

// The one place that forms a MAC, so that the devices of a Rig, the lookup in tick() and the
// expected zone lists agree. Host 11 gives 02:00:00:00:00:0b, host 31 one ending in 1f.
QString macOf(int host)
{
    return u"02:00:00:00:00:%1"_s.arg(host, 2, 16, QChar(u'0'));
}

// Answers every request with one fixed reply and closes.
class Responder final : public QObject
{
public:
    Responder()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so they are
            // taken until none is left.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces, so the bytes are gathered until the blank
                    // line that ends the header. The sockets share this buffer, so requests have
                    // to come one after another. A silent responder leaves the bytes in it, which
                    // lets a test see that the request has arrived.
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n") || silent)
                        return;
                    ++requests;
                    // The length is taken from the body's real size, NUL bytes included, so the
                    // client can tell when the reply is complete.
                    socket->write("HTTP/1.1 " + status + "\r\n" + headers
                                  + "Content-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes the connection only after the pending bytes are written, so the reply
                    // is not cut short.
                    socket->disconnectFromHost();
                    // Emptied here only once a reply has been given, so an empty buffer after a
                    // download tells the tests that a complete request was answered.
                    request.clear();
                });
                // The server owns its sockets, so without this they would pile up until the
                // responder itself is destroyed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // No port is named, so the system picks a free one. address() is usable only after this has
    // succeeded, since serverPort() is 0 before.
    bool listen() { return server.listen(QHostAddress(u"127.0.44.1"_s)); }
    QString address() const { return u"127.0.44.1:%1"_s.arg(server.serverPort()); }

    QTcpServer server;
    // Sent as it stands after the HTTP version, so it needs both code and reason, such as "404 Not
    // Found".
    QByteArray status = "200 OK";
    QByteArray headers; // more header lines, each ending in CR LF
    QByteArray body;
    QByteArray request;
    int requests = 0;
    bool silent = false; // a server that never answers
};

// Two enabled cameras, 3 and 5, with the disabled camera 4 between them. The order matters: the
// tests choose cameras by their index in a combo box, where index 2 is camera 5.
QByteArray cameraList()
{
    return R"({"status":"success","data":[)"
           R"({"id":"3","name":"Gate","status":{"enabled":true}},)"
           R"({"id":"4","name":"Hall","status":{"enabled":false}},)"
           R"({"id":"5","name":"Dock","status":{"enabled":true}}]})";
}

// Five devices and all that the dialog and the editors' controller need. The zone list repeats the
// order in which the constructor adds them: entry 1 is Amp1, entry 2 the unnamed BoosterX and
// entry 3 the Desk, so inserting a device between them shifts the indexes used in the tests. The
// controller is declared last because it is built from the other members.
struct Rig
{
    Rig()
        : controller(
                table, messages, files, [this]() -> const WorkList & { return rebuild(); }, common,
                &window)
    {
        add(DeviceType::Outpost, 2, u"Out A"_s);
        add(DeviceType::Booster, 11, u"Amp1"_s);
        add(DeviceType::BoosterX, 12, QString());
        add(DeviceType::Desk, 31, u"Desk"_s);
        add(DeviceType::Outpost, 3, u"Out B"_s); // another Outpost, for the read-back
    }

    // The same host number gives the same MAC in every rig, which is what lets a document written
    // from one rig be applied to a row of another.
    int add(DeviceType kind, int host, const QString &name)
    {
        DeviceIdentity identity;
        identity.kind = kind;
        identity.address = u"10.0.0.%1"_s.arg(host);
        identity.mac = macOf(host);
        identity.serial = u"S%1"_s.arg(host);
        identity.name = name;
        identity.versionMajor = 85;
        identity.lastSeen = 1;
        return table.applyReport(identity);
    }

    // Also copies the severalOutposts flag into the state the controller was given, so that both
    // describe the same table. The list lives in the rig, and the next call overwrites it.
    const WorkList &rebuild()
    {
        workList = buildWorkList(table, false, {});
        common.severalOutposts = workList.severalOutposts;
        return workList;
    }

    // The host number is the tests' handle for a device, whatever its row: 2 is "Out A" and 3 is
    // "Out B".
    int row(int host) const { return table.findRowByAddress(u"10.0.0.%1"_s.arg(host)); }

    // Reads the row's stored integration and builds the work list at each opening, so a dialog
    // opened after a store starts from what was stored. The caller owns the dialog and must
    // destroy it before the rig, whose table, messages and files it was given; a local variable
    // declared after the rig does so.
    std::unique_ptr<IssIntegrDialog> open(int host = 2)
    {
        auto dialog = std::make_unique<IssIntegrDialog>(
                IssDialogContext{&table, ModuleEditing::issIntegration(table, row(host)), rebuild(),
                                 &messages, &files},
                &window);
        dialog->show();
        return dialog;
    }

    DeviceTableModel table;
    ScriptedMessages messages;
    ScriptedFiles files;
    CommonMessageState common;
    WorkList workList;
    QWidget window;
    EditorsController controller;
};

// Fills in only the key of a reaction, the pair of camera and detector. Message types, strings,
// zones and preserve flags stay at the record's defaults for the caller to set.
ConfIssIntegrationData reaction(qint32 camId, DetectorType detector)
{
    ConfIssIntegrationData record;
    record.camId = camId;
    record.detectorType = detector;
    return record;
}

// The integration dialog's controls, found by the object names of its form.
struct IssForm
{
    // Looks up the whole form at once. The pointers belong to the dialog and die with it, so a
    // reopened dialog needs a new IssForm.
    explicit IssForm(const QDialog &dialog)
        : serverAddrEdit(formWidget<QLineEdit>(dialog, u"serverAddrEdit"_s))
        , loginEdit(formWidget<QLineEdit>(dialog, u"loginEdit"_s))
        , passwdEdit(formWidget<QLineEdit>(dialog, u"passwdEdit"_s))
        , loader(formWidget<QLabel>(dialog, u"loader"_s))
        , abortBut(formWidget<QPushButton>(dialog, u"abortBut"_s))
        , camsLight(formWidget<QLabel>(dialog, u"camsLight"_s))
        , tabWidget(formWidget<QTabWidget>(dialog, u"tabWidget"_s))
        , camsTab(formWidget<QWidget>(dialog, u"camsTab"_s))
        , camsTableWidget(formWidget<QTableWidget>(dialog, u"camsTableWidget"_s))
        , requestCamsBut(formWidget<QPushButton>(dialog, u"requestCamsBut"_s))
        , reactionsTab(formWidget<QWidget>(dialog, u"reactionsTab"_s))
        , reactionsTableWidget(formWidget<QTableWidget>(dialog, u"reactionsTableWidget"_s))
        , rawTab(formWidget<QWidget>(dialog, u"rawTab"_s))
        , textBrowser(formWidget<QTextBrowser>(dialog, u"textBrowser"_s))
        , buttonBox(formWidget<QDialogButtonBox>(dialog, u"buttonBox"_s))
    { }

    QLineEdit *serverAddrEdit;
    QLineEdit *loginEdit;
    QLineEdit *passwdEdit;
    QLabel *loader;
    QPushButton *abortBut;
    QLabel *camsLight;
    QTabWidget *tabWidget;
    QWidget *camsTab;
    QTableWidget *camsTableWidget;
    QPushButton *requestCamsBut;
    QWidget *reactionsTab;
    QTableWidget *reactionsTableWidget;
    QWidget *rawTab;
    QTextBrowser *textBrowser;
    QDialogButtonBox *buttonBox;
};

} // namespace

// One responder and one temporary directory serve all the tests, so init() has to put back what a
// test changes on the responder. A slot ending in _data fills the rows for the test of the same
// name, which then runs once for each row.
class TestIssIntegrDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void openingShowsStoredServerAndNoCameras();
    void acceptWithoutReactionsShownKeepsStored_data();
    void acceptWithoutReactionsShownKeepsStored();
    void portOfAddressField_data();
    void portOfAddressField();
    void downloadFailuresShownInStatusAndRaw_data();
    void downloadFailuresShownInStatusAndRaw();
    void silentServerAborted();
    void silentServerTimesOut();
    void reactionsAddedEditedAndStored();
    void checksOfOk();
    void removeButtonRemovesItsRow();
    void storedReactionsOfGoneCamerasOrFilesDropped();
    void keptFileMovedToNewKeyIsRenamed();
    void issButtonOfOutpostEditorStoresAtOnce();

private:
    // Downloads the camera list into the dialog.
    void download(IssIntegrDialog &dialog);
    // Edits the message of a "Reaction" button through the alarm message dialog.
    void setText(IssIntegrDialog &dialog, int row, int column, const QString &text);
    // Works on the personnel column only, unlike setText(), which takes the column.
    void setVoiceover(IssIntegrDialog &dialog, int row);
    QComboBox *combo(IssIntegrDialog &dialog, int row, int column);
    // The "+" of the table's last row (a rebuilt table has a new one).
    QPushButton *plusButton(IssIntegrDialog &dialog);
    QCheckList *zones(IssIntegrDialog &dialog, int row);
    void tick(IssIntegrDialog &dialog, int row, const QString &mac);

    Responder m_responder;
    // Removed together with its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestIssIntegrDialog::init()
{
    // The responder starts listening once and keeps its port for the whole run. If it cannot
    // listen, the failed check in init() keeps the test from running.
    if (!m_responder.server.isListening())
        QVERIFY(m_responder.listen());
    m_responder.status = "200 OK";
    m_responder.headers.clear();
    m_responder.silent = false;
    // A test with a silent responder leaves its unanswered bytes here; they would otherwise count
    // as the beginning of the next request.
    m_responder.request.clear();
    m_responder.body = cameraList();
}

void TestIssIntegrDialog::download(IssIntegrDialog &dialog)
{
    // The spy has to exist before the click. The responder lives in this thread and can answer
    // only while wait() runs the event loop. Failures and timeouts end with the same signal, so
    // the tests of those use this helper too.
    QSignalSpy ended(&dialog.client(), &IssClient::requestEnded);
    // Replaces what the address field held, so a result accepted after a download carries the
    // responder's address and port unless another address is typed in.
    IssForm(dialog).serverAddrEdit->setText(m_responder.address());
    IssForm(dialog).requestCamsBut->click();
    QVERIFY(ended.wait(10000));
}

void TestIssIntegrDialog::setText(IssIntegrDialog &dialog, int row, int column, const QString &text)
{
    qobject_cast<QPushButton *>(IssForm(dialog).reactionsTableWidget->cellWidget(row, column))
            ->click();
    // The click returns with the message dialog open, so the dialog can be filled in from here.
    QDialog *message = dialog.openReactionDialog();
    QVERIFY(message);
    // With the box checked the message is a text, and it comes out as ReactionType::Text.
    message->findChild<QCheckBox *>(u"fileOrTextBox"_s)->setChecked(true);
    message->findChild<QPlainTextEdit *>(u"textEdit"_s)->setPlainText(text);
    message->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok)->click();
    // Runs events until the dialog has let go of its message dialog, so that the next edit finds
    // its own one and not this.
    QTRY_VERIFY(!dialog.openReactionDialog());
}

void TestIssIntegrDialog::setVoiceover(IssIntegrDialog &dialog, int row)
{
    qobject_cast<QPushButton *>(
            IssForm(dialog).reactionsTableWidget->cellWidget(row, IssIntegrDialog::PersonnelColumn))
            ->click();
    QDialog *message = dialog.openReactionDialog();
    QVERIFY(message);
    auto *voiceover = message->findChild<QRadioButton *>(u"voiceoverBut"_s);
    // Asks whether the button would show along with its dialog, which does not depend on the
    // window being on screen yet.
    QVERIFY(voiceover->isVisibleTo(message));
    voiceover->setChecked(true);
    message->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!dialog.openReactionDialog());
}

// The "+" has a row of its own after the reactions: row 0 when there are none, row 2 after two.
QPushButton *TestIssIntegrDialog::plusButton(IssIntegrDialog &dialog)
{
    QTableWidget *table = IssForm(dialog).reactionsTableWidget;
    return qobject_cast<QPushButton *>(
            table->cellWidget(table->rowCount() - 1, IssIntegrDialog::RemoveColumn));
}

// The columns hold different kinds of widgets; the cast gives null for a cell without a combo box.
QComboBox *TestIssIntegrDialog::combo(IssIntegrDialog &dialog, int row, int column)
{
    return qobject_cast<QComboBox *>(IssForm(dialog).reactionsTableWidget->cellWidget(row, column));
}

QCheckList *TestIssIntegrDialog::zones(IssIntegrDialog &dialog, int row)
{
    return qobject_cast<QCheckList *>(
            IssForm(dialog).reactionsTableWidget->cellWidget(row, IssIntegrDialog::ZonesColumn));
}

// Finds the entry by the MAC kept under Qt::UserRole, since the visible text is a name or, for an
// unnamed device, an address. It only adds ticks, and a MAC that is not in the list changes
// nothing.
void TestIssIntegrDialog::tick(IssIntegrDialog &dialog, int row, const QString &mac)
{
    QStandardItemModel *model = zones(dialog, row)->checkModel();
    for (int entry = 0; entry < model->rowCount(); ++entry) {
        if (model->item(entry)->data(Qt::UserRole).toString() == mac)
            model->item(entry)->setCheckState(Qt::Checked);
    }
}

void TestIssIntegrDialog::openingShowsStoredServerAndNoCameras()
{
    Rig rig;
    IssIntegration stored;
    stored.serverAddress = QHostAddress(u"10.9.8.7"_s);
    stored.serverData = {8080, u"op"_s, u"pw"_s};
    stored.reactions = {reaction(3, DetectorType::Crowd)};
    // Stored before the dialog opens, because Rig::open() reads the integration from the row at
    // that moment.
    ModuleEditing::storeIssIntegration(rig.table, rig.row(2), stored);

    auto dialog = rig.open();
    const IssForm form(*dialog);
    // Compared through the parser, so the check does not depend on how the field writes the
    // address.
    const auto address = Iss::parseServerAddress(form.serverAddrEdit->text());
    QVERIFY2(address, qPrintable(form.serverAddrEdit->text()));
    QCOMPARE(address->host, QHostAddress(u"10.9.8.7"_s));
    QCOMPARE(address->port, 8080);
    QCOMPARE(form.loginEdit->text(), u"op"_s);
    QCOMPARE(form.passwdEdit->text(), u"pw"_s);
    QCOMPARE(form.passwdEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(form.camsTableWidget->rowCount(), 0);
    QCOMPARE(dialog->reactionRowCount(), 0); // stored reactions wait for the cameras
    QCOMPARE(form.camsLight->toolTip(), u"List of cameras is empty"_s);
    QVERIFY(!form.loader->isVisible());
    // A QMovie object exists even when its image cannot be read, so isValid() is needed to know
    // that the animation was found.
    QVERIFY(form.loader->movie() && form.loader->movie()->isValid());
    QVERIFY(!form.abortBut->isEnabled());

    // "+" without cameras: a warning, and the cameras tab comes forward.
    form.tabWidget->setCurrentWidget(form.reactionsTab);
    qobject_cast<QPushButton *>(form.reactionsTableWidget->cellWidget(0, 0))->click();
    QCOMPARE(rig.messages.texts(),
             QStringList{u"No enabled cameras. Enable at least one camera."_s});
    QCOMPARE(form.tabWidget->currentWidget(), form.camsTab);
    QCOMPARE(dialog->reactionRowCount(), 0);

    // The mark leads to the cameras.
    form.tabWidget->setCurrentWidget(form.rawTab);
    // A label has no click() of its own, so a mouse press and release are sent to it.
    QTest::mouseClick(form.camsLight, Qt::LeftButton);
    QCOMPARE(form.tabWidget->currentWidget(), form.camsTab);
}

void TestIssIntegrDialog::acceptWithoutReactionsShownKeepsStored_data()
{
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<QString>("typedAddress"); // empty: the field left as opened
    QTest::addColumn<QByteArray>("downloadStatus"); // empty: no download
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    // With nothing stored and nothing typed the port is the default, 8888, and the address stays
    // null.
    QTest::newRow("nothing stored")
            << false << QString() << QByteArray() << QString() << QString() << 8888;
    QTest::newRow("untouched") << true << QString() << QByteArray() << u"op"_s << u"10.9.8.7"_s
                               << 8080;
    QTest::newRow("login and address changed")
            << true << u"10.1.2.3:9000"_s << QByteArray() << u"other"_s << u"10.1.2.3"_s << 9000;
    QTest::newRow("unusable address: the stored one stays")
            << true << u"10.1.2.:9000"_s << QByteArray() << u"op"_s << u"10.9.8.7"_s << 9000;
    // The responder's port is not known when the rows are written, so -1 holds its place and the
    // test puts in the real one. The address is the responder's because download() types it into
    // the field.
    QTest::newRow("download failed")
            << true << QString() << QByteArray("404 Not Found") << u"op"_s << u"127.0.44.1"_s << -1;
    QTest::newRow("no enabled camera downloaded")
            << true << QString() << QByteArray("200 OK") << u"op"_s << u"127.0.44.1"_s << -1;
}

// Stored reactions appear only with a camera list holding an enabled camera; until then the user
// cannot change them, so accepting keeps them (and their pending renames) and stores only what
// the user did change.
void TestIssIntegrDialog::acceptWithoutReactionsShownKeepsStored()
{
    QFETCH(bool, storedBefore);
    QFETCH(QString, typedAddress);
    QFETCH(QByteArray, downloadStatus);
    QFETCH(QString, login);
    QFETCH(QString, address);
    QFETCH(int, port);
    Rig rig;
    IssIntegration stored;
    if (storedBefore) {
        stored.serverAddress = QHostAddress(u"10.9.8.7"_s);
        stored.serverData = {8080, u"op"_s, u"pw"_s};
        stored.reactions = {reaction(3, DetectorType::Crowd), reaction(4, DetectorType::Dwelling)};
        // Renames still waiting with the stored reactions have to come back unchanged. In
        // keptFileMovedToNewKeyIsRenamed(), where the reactions are shown, OK replaces the list
        // instead.
        stored.zoneRenames = {IssRename{3, 0, 4, 0}};
        stored.personnelRenames = {IssRename{5, 14, 6, 0}};
        ModuleEditing::storeIssIntegration(rig.table, rig.row(2), stored);
    }
    auto dialog = rig.open();
    const IssForm form(*dialog);
    if (!downloadStatus.isEmpty()) {
        m_responder.status = downloadStatus;
        // A valid reply whose one camera is disabled: the download succeeds, yet the reactions
        // stay hidden just as after a failed one.
        if (downloadStatus.startsWith("200"))
            m_responder.body
                    = R"({"status":"success","data":[{"id":"3","name":"Gate","status":{"enabled":false}}]})";
        download(*dialog);
        QCOMPARE(dialog->reactionRowCount(), 0);
        port = int(m_responder.server.serverPort());
    }
    if (!typedAddress.isEmpty())
        form.serverAddrEdit->setText(typedAddress);
    // The field is left alone when the row expects the stored login, so accepting a field that
    // nobody edited is covered as well.
    if (login != stored.serverData.login)
        form.loginEdit->setText(login);
    form.buttonBox->button(QDialogButtonBox::Ok)->click();

    // Starts from the stored record and changes only address, port and login, so the comparison
    // also covers the password, the reactions and both lists of renames.
    IssIntegration expected = stored;
    expected.serverAddress = address.isEmpty() ? QHostAddress() : QHostAddress(address);
    expected.serverData.port = port;
    expected.serverData.login = login;
    QCOMPARE(dialog->result(), expected);
    QCOMPARE(rig.messages.texts(), QStringList());
}

void TestIssIntegrDialog::portOfAddressField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    // The digits are read as a decimal number, so 08080 becomes 8080.
    QTest::newRow("leading zero") << u"10.0.0.9:08080"_s << 8080;
    QTest::newRow("plain") << u"10.0.0.9:8888"_s << 8888;
    QTest::newRow("no port: the default") << u"10.0.0.9:"_s << 8888;
    // 99999 is above 65535, the highest port there is, so the default is used just as for a
    // missing port.
    QTest::newRow("out of range: the default") << u"10.0.0.9:99999"_s << 8888;
}

void TestIssIntegrDialog::portOfAddressField()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    form.serverAddrEdit->setText(text);
    // Shows that the rest of the form is still stored when the port falls back to its default.
    form.loginEdit->setText(u"op"_s);
    form.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result().serverData.port, port);
    QCOMPARE(dialog->result().serverData.login, u"op"_s);
}

// A %1 in a message stands for the responder's address, whose port is known only at run time; the
// test fills it in.
void TestIssIntegrDialog::downloadFailuresShownInStatusAndRaw_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("raw");
    // The raw tab has to show the page as plain text. Taken as HTML, its tags would be missing
    // from toPlainText().
    QTest::newRow("html page, not interpreted")
            << QByteArray("200 OK") << QByteArray()
            << QByteArray("<html><b>busy</b><script>x()</script></html>")
            << u"Error parsing JSON. Loaded data doesn't represent a valid JSON document"_s
            << u"<html><b>busy</b><script>x()</script></html>"_s;
    // Valid JSON with the wrong status. The raw text is the document written anew and not the
    // bytes received: indented, and with sorted keys, so "data" comes before "status".
    QTest::newRow("status error")
            << QByteArray("200 OK") << QByteArray() << QByteArray(R"({"status":"error","data":[]})")
            << u"Request return status different from \"success\""_s
            << u"{\n    \"data\": [\n    ],\n    \"status\": \"error\"\n}\n"_s;
    // The length is given because the literal contains a NUL: 6 + 1 + 6 = 13 bytes. All of them
    // are sent, but the raw tab shows the text only up to the NUL.
    QTest::newRow("server error with a body")
            << QByteArray("500 Internal Server Error") << QByteArray()
            << QByteArray("broken\0hidden", 13)
            << u"Http request has been finished with an error: Error transferring "
               u"http://%1/api/v1/cameras - "
               "server replied: Internal Server Error"_s
            << u"broken"_s;
    // The Location has no host, so the message shows it resolved against the address of the
    // request.
    QTest::newRow("redirect, not followed")
            << QByteArray("303 See Other") << QByteArray("Location: /login?next=cameras\r\n")
            << QByteArray("elsewhere")
            << u"Http request has been finished with an error: The server redirected the request "
               "(HTTP 303) to http://%1/login?next=cameras; redirects are not followed"_s
            << u"elsewhere"_s;
    // Taken as raw deflate, the first byte "n" is 0x6e, or 0110 1110 in bits. Bits 1 and 2 give
    // the block type, and both set is the reserved type 3, hence "invalid block type". The raw tab
    // falls back to the bytes as they were received.
    QTest::newRow("damaged compressed reply")
            << QByteArray("200 OK") << QByteArray("Content-Encoding: deflate\r\n")
            << QByteArray("not deflate data")
            << u"Http request has been finished with an error: The reply could not be "
               "decompressed: the deflate data is damaged (invalid block type)"_s
            << u"not deflate data"_s;
}

void TestIssIntegrDialog::downloadFailuresShownInStatusAndRaw()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, raw);
    m_responder.status = status;
    m_responder.headers = headers;
    m_responder.body = body;
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    download(*dialog);
    // Only a message with the marker goes through arg(), which prints a warning when it finds none
    // to replace.
    QCOMPARE(dialog->statusBar()->currentMessage(),
             message.contains(u"%1"_s) ? message.arg(m_responder.address()) : message);
    QCOMPARE(form.textBrowser->toPlainText(), raw);
    QCOMPARE(form.camsTableWidget->rowCount(), 0);
    // Compared as a number and not as a flag: 0 here without cameras, 2 in
    // reactionsAddedEditedAndStored() after the full list.
    QCOMPARE(dialog->hasEnabledCamera(), 0);
    // After a failure the dialog must be ready for another try: the request button is enabled
    // again and the abort button is not.
    QVERIFY(form.requestCamsBut->isEnabled());
    QVERIFY(!form.abortBut->isEnabled());
    QVERIFY(m_responder.request.isEmpty());
}

void TestIssIntegrDialog::silentServerAborted()
{
    m_responder.silent = true;
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    form.serverAddrEdit->setText(m_responder.address());
    form.requestCamsBut->click();
    // The click has only started the request and no reply can come, so these checks see the dialog
    // as it is during a download.
    QVERIFY(form.loader->isVisible());
    QVERIFY(form.loader->movie()->state() == QMovie::Running);
    QVERIFY(form.abortBut->isEnabled());
    QVERIFY(!form.requestCamsBut->isEnabled());
    // Lets the request reach the responder first, so the abort hits a download that is waiting for
    // its answer and not one still connecting.
    QTRY_VERIFY(!m_responder.request.isEmpty());
    form.abortBut->click();
    // Checked without running events in between: the abort must take effect within the click
    // itself.
    QCOMPARE(dialog->statusBar()->currentMessage(), u"Request aborted"_s);
    QVERIFY(!form.loader->isVisible());
    QVERIFY(!form.abortBut->isEnabled());
    QVERIFY(form.requestCamsBut->isEnabled());
    QCOMPARE(dialog->hasEnabledCamera(), 0);
}

void TestIssIntegrDialog::silentServerTimesOut()
{
    m_responder.silent = true;
    Rig rig;
    auto dialog = rig.open();
    // Has to be set before the download starts, and well below the 10 s that download() waits. The
    // 300 are milliseconds and appear in the message as 0.3 s.
    dialog->client().setSilenceLimit(300);
    download(*dialog);
    QCOMPARE(dialog->statusBar()->currentMessage(),
             u"Http request has been finished with an error: Timed out: the server sent nothing "
             "for 0.3 s"_s);
    const IssForm form(*dialog);
    QVERIFY(!form.loader->isVisible());
    QVERIFY(!form.abortBut->isEnabled());
    QVERIFY(form.requestCamsBut->isEnabled());
}

// Takes two reactions the whole way: from the downloaded cameras through the edited rows, the
// stored record, a reopened dialog and the written document to a row of a second rig. Each stage
// is compared with the result of an earlier one, so the order of the steps matters.
void TestIssIntegrDialog::reactionsAddedEditedAndStored()
{
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    // Created before the download, to show that the signal comes once for the whole list and not
    // once per camera.
    QSignalSpy stateChanged(dialog.get(), &IssIntegrDialog::enabledCameraChanged);
    download(*dialog);
    QCOMPARE(dialog->statusBar()->currentMessage(), u"Cameras list sucessfully downloaded"_s);
    QCOMPARE(stateChanged.size(), 1);
    QCOMPARE(dialog->hasEnabledCamera(), 2);
    QCOMPARE(form.camsLight->toolTip(), u"Contains enabled cameras"_s);
    QCOMPARE(form.camsTableWidget->rowCount(), 3);
    QCOMPARE(form.camsTableWidget->item(1, 0)->text(), u"4"_s);
    QCOMPARE(form.camsTableWidget->item(1, 1)->text(), u"Hall"_s);
    QCOMPARE(form.camsTableWidget->item(1, 2)->text(), u"Disabled"_s);
    QCOMPARE(form.camsTableWidget->item(2, 2)->text(), u"Enabled"_s);
    QVERIFY(m_responder.request.isEmpty());

    // Two reactions; each new row comes first.
    QPushButton *plus = plusButton(*dialog);
    // The same button takes both clicks: adding a reaction pushes the "+" row down without
    // replacing its button.
    plus->click();
    plus->click();
    QCOMPARE(dialog->reactionRowCount(), 2);
    QComboBox *camera = combo(*dialog, 0, IssIntegrDialog::CameraColumn);
    // The combo box offers all three cameras, the disabled one included, so index 2 is camera 5.
    QCOMPARE(camera->count(), 3);
    QCOMPARE(camera->itemText(0), u"Id: 3, Gate"_s);
    QComboBox *detector = combo(*dialog, 0, IssIntegrDialog::DetectorColumn);
    QCOMPARE(detector->count(), 14);
    QCOMPARE(detector->itemText(8), u"Line cross detector"_s);
    // Zones: every device of the work list, ticked only for amplifiers.
    QStandardItemModel *zoneModel = zones(*dialog, 0)->checkModel();
    QCOMPARE(zoneModel->rowCount(), 5);
    QCOMPARE(zoneModel->item(2)->text(), u"10.0.0.12"_s); // an unnamed amplifier shows its address
    QVERIFY(zoneModel->item(1)->flags() & Qt::ItemIsUserCheckable);
    QVERIFY(!(zoneModel->item(3)->flags() & Qt::ItemIsUserCheckable)); // the Desk

    // Row 0: camera 5, line cross, a zone text on Amp1 and the BoosterX, a personnel voiceover.
    camera->setCurrentIndex(2);
    // Index 8 is the entry whose text was checked above; the stored record must turn it into
    // DetectorType::LineCross.
    detector->setCurrentIndex(8);
    // This text and the one for row 1 contain angle brackets, quotes and an ampersand, which XML
    // has to escape, so the read-back at the end tests the escaping too.
    setText(*dialog, 0, IssIntegrDialog::ZoneColumn, u"Leave by gate <2>"_s);
    tick(*dialog, 0, macOf(11));
    tick(*dialog, 0, macOf(12));
    setVoiceover(*dialog, 0);
    // Row 1: camera 3, crowd, a personnel text alone.
    setText(*dialog, 1, IssIntegrDialog::PersonnelColumn, u"Crowd at \"gate\" & hall"_s);
    // The outer parentheses keep the macro from taking the commas within the braces as separators
    // of its arguments.
    QCOMPARE(IssIntegrDialog::messageOf(qobject_cast<QPushButton *>(
                     form.reactionsTableWidget->cellWidget(1, IssIntegrDialog::PersonnelColumn))),
             (AlarmMessage{ReactionType::Text, u"Crowd at \"gate\" & hall"_s, false}));

    form.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result().serverAddress, QHostAddress(u"127.0.44.1"_s));
    QCOMPARE(dialog->result().reactions.size(), 2);
    const ConfIssIntegrationData first{5,
                                       DetectorType::LineCross,
                                       {macOf(11), macOf(12)},
                                       ReactionType::Text,
                                       u"Leave by gate <2>"_s,
                                       false,
                                       ReactionType::VoiceOver,
                                       QString(),
                                       false};
    // Camera and detector were not touched in row 1, so the record holds what a new row starts
    // with: camera 3 and the crowd detector.
    const ConfIssIntegrationData second{3,
                                        DetectorType::Crowd,
                                        {},
                                        ReactionType::None,
                                        QString(),
                                        false,
                                        ReactionType::Text,
                                        u"Crowd at \"gate\" & hall"_s,
                                        false};
    QCOMPARE(dialog->result().reactions, (QList<ConfIssIntegrationData>{first, second}));
    QVERIFY(dialog->result().zoneRenames.isEmpty());
    const IssIntegration accepted = dialog->result();
    ModuleEditing::storeIssIntegration(rig.table, rig.row(2), accepted);
    // Reading the row back must give the complete record again, since the dialog reopened below
    // starts from this copy.
    QCOMPARE(ModuleEditing::issIntegration(rig.table, rig.row(2)), accepted);

    // Reopened: the same rows in the same order after the download, and OK keeps them.
    dialog = rig.open();
    download(*dialog);
    QCOMPARE(dialog->reactionRowCount(), 2);
    QCOMPARE(combo(*dialog, 0, IssIntegrDialog::CameraColumn)->currentData().toInt(), 5);
    QCOMPARE(zones(*dialog, 0)->checkModel()->item(1)->checkState(), Qt::Checked);
    // No message means that the download dropped none of the stored reactions.
    QVERIFY(rig.messages.shown.isEmpty());
    IssForm(*dialog).buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result().reactions, accepted.reactions);

    // The document carries them and reads back into the same records.
    DocumentSources sources;
    sources.table = &rig.table;
    sources.workList = rig.rebuild();
    const QByteArray document = writeDocument(sources);
    QVERIFY(document.contains("<Integration Type=\"Iss\" ServerAddress=\"127.0.44.1\">"));
    ParsedConfiguration parsed;
    const ReadResult read
            = readDocumentBytes(document, parsed, {QHostAddress(QHostAddress::LocalHost)});
    QVERIFY(int(read) <= 2);
    const int index = parsed.deviceIndexByMac(macOf(2));
    QVERIFY(index >= 0);
    // The second rig has the same hosts, and so the same MACs, but no integration stored. What is
    // read from its row can therefore only have come through the document.
    Rig other;
    applyToRow(parsed.devices.at(index), other.table, other.row(2));
    const IssIntegration back = ModuleEditing::issIntegration(other.table, other.row(2));
    QCOMPARE(back.serverAddress, QHostAddress(u"127.0.44.1"_s));
    QCOMPARE(back.reactions, accepted.reactions);
}

// One dialog is led through the checks of OK in turn, with each mistake corrected before the next
// is made. Every refusal must leave the dialog open, show exactly one message and put the focus on
// the cell to correct. The messages are cleared between the steps so that each comparison sees
// only its own.
void TestIssIntegrDialog::checksOfOk()
{
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    download(*dialog);
    QPushButton *plus = plusButton(*dialog);
    QPushButton *ok = form.buttonBox->button(QDialogButtonBox::Ok);

    // A row without any message.
    plus->click();
    ok->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(rig.messages.texts(),
             QStringList{u"Neither zone reaction nor personnel reaction are not filled"_s});
    QCOMPARE(dialog->focusWidget(),
             form.reactionsTableWidget->cellWidget(0, IssIntegrDialog::PersonnelColumn));

    // A zone message without an amplifier.
    rig.messages.shown.clear();
    setText(*dialog, 0, IssIntegrDialog::ZoneColumn, u"Zone"_s);
    // Leaves the reactions tab first, so that the check below proves that OK brings it back to the
    // front.
    form.tabWidget->setCurrentWidget(form.camsTab);
    ok->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(rig.messages.texts(), QStringList{u"At least one zone must be choosen"_s});
    QCOMPARE(rig.messages.shown.first().title, u"Warning"_s);
    QCOMPARE(form.tabWidget->currentWidget(), form.reactionsTab);
    QCOMPARE(dialog->focusWidget(), zones(*dialog, 0));

    // Two rows for camera 5 and the crowd detector.
    rig.messages.shown.clear();
    tick(*dialog, 0, macOf(11));
    combo(*dialog, 0, IssIntegrDialog::CameraColumn)->setCurrentIndex(2);
    // The new row becomes row 0 and the earlier one moves down to row 1. Once camera 5 is chosen
    // in the new row as well, both have the same key, camera 5 with the crowd detector that a new
    // row starts with.
    plus->click();
    setText(*dialog, 0, IssIntegrDialog::PersonnelColumn, u"Staff"_s);
    combo(*dialog, 0, IssIntegrDialog::CameraColumn)->setCurrentIndex(2);
    ok->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(rig.messages.texts(), QStringList{u"There are rows with same id-detector pairs"_s});
    QCOMPARE(rig.messages.shown.first().icon, MessageService::Icon::Critical);
    QCOMPARE(rig.messages.shown.first().title, u"Error"_s);
    // Of the two equal rows, the focus goes to the lower one, row 1, and there to the detector.
    QCOMPARE(dialog->focusWidget(), combo(*dialog, 1, IssIntegrDialog::DetectorColumn));

    // Another detector: accepted.
    rig.messages.shown.clear();
    // Changing the detector alone is enough: the pair is the key, so camera 5 may appear twice
    // with different detectors.
    combo(*dialog, 1, IssIntegrDialog::DetectorColumn)->setCurrentIndex(13);
    ok->click();
    QVERIFY(!dialog->isVisible());
    QVERIFY(rig.messages.shown.isEmpty());
    QCOMPARE(dialog->result().reactions.size(), 2);
    QCOMPARE(dialog->result().reactions.at(1).detectorType, DetectorType::UniformEngine);
    // Row 0 has only a personnel message, so it needs no zone and is accepted with an empty list.
    QCOMPARE(dialog->result().reactions.at(0).zones, QStringList());
}

void TestIssIntegrDialog::removeButtonRemovesItsRow()
{
    Rig rig;
    auto dialog = rig.open();
    const IssForm form(*dialog);
    download(*dialog);
    QPushButton *plus = plusButton(*dialog);
    for (int i = 0; i < 3; ++i)
        plus->click();
    // Gives each row a detector of its own, so the remaining rows can be told apart: 0, 1, 2
    // become 0, 2 when the middle one is removed.
    for (int row = 0; row < 3; ++row)
        combo(*dialog, row, IssIntegrDialog::DetectorColumn)->setCurrentIndex(row);
    qobject_cast<QPushButton *>(
            form.reactionsTableWidget->cellWidget(1, IssIntegrDialog::RemoveColumn))
            ->click();
    QCOMPARE(dialog->reactionRowCount(), 2);
    QCOMPARE(combo(*dialog, 0, IssIntegrDialog::DetectorColumn)->currentIndex(), 0);
    QCOMPARE(combo(*dialog, 1, IssIntegrDialog::DetectorColumn)->currentIndex(), 2);
    // The "+" row stays last.
    QCOMPARE(form.reactionsTableWidget->cellWidget(2, 0)->objectName(), u"plusBut"_s);
}

// Of five stored reactions two survive the download. Camera 4 is disabled, camera 9 is not in the
// list, and deleted.mp3 does not exist, so those three go. The preserved file stays although it
// has no path, and so does the one found on disk.
void TestIssIntegrDialog::storedReactionsOfGoneCamerasOrFilesDropped()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(u"zone.mp3"_s);
    {
        // The block closes the file, so its content is written out before the dialog looks for it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("ID3");
    }
    Rig rig;
    IssIntegration stored;
    ConfIssIntegrationData disabledCamera = reaction(4, DetectorType::Crowd);
    disabledCamera.personnelType = ReactionType::VoiceOver;
    ConfIssIntegrationData goneCamera = reaction(9, DetectorType::Crowd);
    goneCamera.personnelType = ReactionType::VoiceOver;
    ConfIssIntegrationData goneFile = reaction(3, DetectorType::Running);
    goneFile.zoneType = ReactionType::File;
    goneFile.zoneString = m_dir.filePath(u"deleted.mp3"_s);
    goneFile.zones = {macOf(11)};
    ConfIssIntegrationData keptFile = reaction(3, DetectorType::Loitering);
    keptFile.zoneType = ReactionType::File;
    keptFile.zonePreserve = true; // on the device, not on disk
    keptFile.zones = {macOf(11)};
    ConfIssIntegrationData fileOnDisk = reaction(5, DetectorType::Crowd);
    fileOnDisk.personnelType = ReactionType::File;
    fileOnDisk.personnelString = file;
    stored.reactions = {disabledCamera, goneCamera, goneFile, keptFile, fileOnDisk};
    ModuleEditing::storeIssIntegration(rig.table, rig.row(2), stored);

    auto dialog = rig.open();
    download(*dialog);
    // A single message covers all three dropped reactions, the one with the missing file included.
    QCOMPARE(rig.messages.texts(),
             QStringList{u"One or number of cameras has been removed or disabled. "
                         "Unrealted reactions has been removed"_s});
    QCOMPARE(dialog->reactionRowCount(), 2);
    IssForm(*dialog).buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result().reactions, (QList<ConfIssIntegrationData>{keptFile, fileOnDisk}));
}

// A preserved file is tied to the camera and detector of its reaction, so a changed key has to be
// recorded as a rename. Here the first reaction moves from camera 3 to camera 5 with both a zone
// file and a personnel file, while the second keeps its key.
void TestIssIntegrDialog::keptFileMovedToNewKeyIsRenamed()
{
    Rig rig;
    IssIntegration stored;
    ConfIssIntegrationData moved = reaction(3, DetectorType::Intrusion);
    moved.zoneType = ReactionType::File;
    moved.zonePreserve = true;
    moved.zones = {macOf(11)};
    moved.personnelType = ReactionType::File;
    moved.personnelPreserve = true;
    ConfIssIntegrationData staying = reaction(5, DetectorType::Crowd);
    staying.zoneType = ReactionType::File;
    staying.zonePreserve = true;
    staying.zones = {macOf(12)};
    stored.reactions = {moved, staying};
    stored.zoneRenames = {{1, 1, 2, 2}}; // an old rename, sent already
    ModuleEditing::storeIssIntegration(rig.table, rig.row(2), stored);

    auto dialog = rig.open();
    download(*dialog);
    QCOMPARE(dialog->reactionRowCount(), 2);
    // The key changes from camera 3 to camera 5, still with the intrusion detector. It does not
    // clash with the other row, which has camera 5 with the crowd detector.
    combo(*dialog, 0, IssIntegrDialog::CameraColumn)->setCurrentIndex(2); // camera 5, intrusion
    IssForm(*dialog).buttonBox->button(QDialogButtonBox::Ok)->click();
    const IssRename rename{3, int(DetectorType::Intrusion), 5, int(DetectorType::Intrusion)};
    // The list holds only the rename caused by this OK; the old entry is not carried along.
    QCOMPARE(dialog->result().zoneRenames, QList<IssRename>{rename});
    QCOMPARE(dialog->result().personnelRenames, QList<IssRename>{rename});
    // The moved reaction loses both preserve flags, as the renames now tell where its files were.
    // The other reaction is expected as stored, flag included.
    ConfIssIntegrationData movedNow = moved;
    movedNow.camId = 5;
    movedNow.zonePreserve = false;
    movedNow.personnelPreserve = false;
    QCOMPARE(dialog->result().reactions, (QList<ConfIssIntegrationData>{movedNow, staying}));
}

// The integration dialog opened from the editor writes to the row with its own OK, independently
// of how the editor is closed later.
void TestIssIntegrDialog::issButtonOfOutpostEditorStoresAtOnce()
{
    Rig rig;
    rig.controller.openEditor(rig.row(2));
    EvacDlg *editor = rig.controller.openEditorDialog();
    QVERIFY(editor);
    // QIcon has no comparison, so the mark is drawn into an image now and again after the store,
    // and the two images are compared.
    const QImage before
            = formWidget<QPushButton>(*editor, u"m_iss"_s)->icon().pixmap(QSize(64, 16)).toImage();
    formWidget<QPushButton>(*editor, u"m_iss"_s)->click();
    auto *dialog = qobject_cast<IssIntegrDialog *>(editor->openChildDialog());
    QVERIFY(dialog);
    download(*dialog);
    plusButton(*dialog)->click();
    setVoiceover(*dialog, 0);
    IssForm(*dialog).buttonBox->button(QDialogButtonBox::Ok)->click();
    // Waits until the editor has let go of the child dialog, since that may need events after the
    // click.
    QTRY_VERIFY(!editor->openChildDialog());

    // On the row before the editor is closed, and the mark turned green.
    const IssIntegration stored = ModuleEditing::issIntegration(rig.table, rig.row(2));
    QCOMPARE(stored.reactions.size(), 1);
    QCOMPARE(stored.reactions.first().personnelType, ReactionType::VoiceOver);
    QCOMPARE(stored.serverAddress, QHostAddress(u"127.0.44.1"_s));
    QVERIFY(formWidget<QPushButton>(*editor, u"m_iss"_s)->icon().pixmap(QSize(64, 16)).toImage()
            != before);
    // Cancelling the editor keeps it.
    formWidget<QPushButton>(*editor, u"m_cancel"_s)->click();
    // Cancel gives up what the editor itself holds, but not the reaction that is already on the
    // row.
    QCOMPARE(ModuleEditing::issIntegration(rig.table, rig.row(2)).reactions.size(), 1);
}

// Widgets need the QApplication created here. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestIssIntegrDialog)
#include "tst_iss_integr_dialog.moc"
