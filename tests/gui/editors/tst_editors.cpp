/*
 * Drives the module editors the way a user would and checks what ends up in the device table. A
 * case fills a Rig with numbered devices, opens an editor through the controller, works its
 * controls through EvacForm and the small helpers, and presses OK or Cancel. The result is then
 * read from the table, from a reopened editor and, in the longer cases, from a document written
 * from the table and parsed again. File choices and answers to questions are queued on the rig
 * before the click that needs them, and shown messages are recorded there. Devices are addressed
 * by host number, and entries and pairing partners count from 0.
 */
#include "editor_rig.h"
#include "support/form_widget.h"

#include "core/devices/device_table_model.h"
#include "core/devices/module_editing.h"
#include "core/document/document_reader.h"
#include "core/document/document_writer.h"
#include "core/model/secret_hash.h"
#include "gui/app/sound_player.h"
#include "gui/app/style_sheet.h"
#include "gui/editors/desk_dlg.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/evac_dlg.h"
#include "gui/editors/expander_dlg.h"
#include "gui/widgets/desk_select_dialog.h"
#include "gui/widgets/file_or_text_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

// The module editor's controls, found by the object names of its form.
struct EvacForm
{
    // Looks the controls up once, so the pointers are good only while this editor exists. After
    // closing and reopening an editor a new EvacForm has to be built; the pointers are not
    // refreshed.
    explicit EvacForm(const QDialog &editor)
        : label1(formWidget<QLabel>(editor, u"label1"_s))
        , m_alertDevicesButton(formWidget<QPushButton>(editor, u"m_alertDevicesButton"_s))
        , m_autoOffCheckBox(formWidget<QCheckBox>(editor, u"m_autoOffCheckBox"_s))
        , m_boostersList(formWidget<QListWidget>(editor, u"m_boostersList"_s))
        , m_browseBut(formWidget<QPushButton>(editor, u"m_browseBut"_s))
        , m_callpointsComboBox(formWidget<QComboBox>(editor, u"m_callpointsComboBox"_s))
        , m_cancel(formWidget<QPushButton>(editor, u"m_cancel"_s))
        , m_duplicationComboBox(formWidget<QComboBox>(editor, u"m_duplicationComboBox"_s))
        , m_durationEdit(formWidget<QLineEdit>(editor, u"m_durationEdit"_s))
        , m_durationLabel(formWidget<QLabel>(editor, u"m_durationLabel"_s))
        , m_evacWorkModeComboBox(formWidget<QComboBox>(editor, u"m_evacWorkModeComboBox"_s))
        , m_fileEdit(formWidget<QLineEdit>(editor, u"m_fileEdit"_s))
        , m_fileOrTextCheckBox(formWidget<QCheckBox>(editor, u"m_fileOrTextCheckBox"_s))
        , m_fileOrTextCommonCheckBox(formWidget<QCheckBox>(editor, u"m_fileOrTextCommonCheckBox"_s))
        , m_inputsList(formWidget<QListWidget>(editor, u"m_inputsList"_s))
        , m_invFaultRelayCheckBox(formWidget<QCheckBox>(editor, u"m_invFaultRelayCheckBox"_s))
        , m_invFireRelayCheckBox(formWidget<QCheckBox>(editor, u"m_invFireRelayCheckBox"_s))
        , m_iss(formWidget<QPushButton>(editor, u"m_iss"_s))
        , m_microphoneDevicesButton(formWidget<QPushButton>(editor, u"m_microphoneDevicesButton"_s))
        , m_ok(formWidget<QPushButton>(editor, u"m_ok"_s))
        , m_outpostCommonFileBrowseBut(
                  formWidget<QPushButton>(editor, u"m_outpostCommonFileBrowseBut"_s))
        , m_outpostCommonFileEdit(formWidget<QLineEdit>(editor, u"m_outpostCommonFileEdit"_s))
        , m_outpostCommonLabel(formWidget<QLabel>(editor, u"m_outpostCommonLabel"_s))
        , m_outpostResetCodeEdit(formWidget<QLineEdit>(editor, u"m_outpostResetCodeEdit"_s))
        , m_outpostResetCodeLabel(formWidget<QLabel>(editor, u"m_outpostResetCodeLabel"_s))
        , m_outpostTable(formWidget<QTableWidget>(editor, u"m_outpostTable"_s))
        , m_playButton(formWidget<QPushButton>(editor, u"m_playButton"_s))
        , m_ppkpCheck(formWidget<QCheckBox>(editor, u"m_ppkpCheck"_s))
        , m_relayModeComboBox(formWidget<QComboBox>(editor, u"m_relayModeComboBox"_s))
        , m_relayTimerSpinBox(formWidget<QSpinBox>(editor, u"m_relayTimerSpinBox"_s))
        , m_targetComboBox(formWidget<QComboBox>(editor, u"m_targetComboBox"_s))
        , m_useCallpointRelayCheckBox(
                  formWidget<QCheckBox>(editor, u"m_useCallpointRelayCheckBox"_s))
        , m_useLineInputaudio(formWidget<QCheckBox>(editor, u"m_useLineInputaudio"_s))
        , m_voiceCtrlBut(formWidget<QPushButton>(editor, u"m_voiceCtrlBut"_s))
        , m_zonesLabel(formWidget<QLabel>(editor, u"m_zonesLabel"_s))
    { }

    // Borrowed from the editor, which keeps ownership. Members are initialised in the order of
    // these declarations, so a new control goes in the same place here and in the constructor's
    // list.
    QLabel *label1;
    QPushButton *m_alertDevicesButton;
    QCheckBox *m_autoOffCheckBox;
    QListWidget *m_boostersList;
    QPushButton *m_browseBut;
    QComboBox *m_callpointsComboBox;
    QPushButton *m_cancel;
    QComboBox *m_duplicationComboBox;
    QLineEdit *m_durationEdit;
    QLabel *m_durationLabel;
    QComboBox *m_evacWorkModeComboBox;
    QLineEdit *m_fileEdit;
    QCheckBox *m_fileOrTextCheckBox;
    QCheckBox *m_fileOrTextCommonCheckBox;
    QListWidget *m_inputsList;
    QCheckBox *m_invFaultRelayCheckBox;
    QCheckBox *m_invFireRelayCheckBox;
    QPushButton *m_iss;
    QPushButton *m_microphoneDevicesButton;
    QPushButton *m_ok;
    QPushButton *m_outpostCommonFileBrowseBut;
    QLineEdit *m_outpostCommonFileEdit;
    QLabel *m_outpostCommonLabel;
    QLineEdit *m_outpostResetCodeEdit;
    QLabel *m_outpostResetCodeLabel;
    QTableWidget *m_outpostTable;
    QPushButton *m_playButton;
    QCheckBox *m_ppkpCheck;
    QComboBox *m_relayModeComboBox;
    QSpinBox *m_relayTimerSpinBox;
    QComboBox *m_targetComboBox;
    QCheckBox *m_useCallpointRelayCheckBox;
    QCheckBox *m_useLineInputaudio;
    QPushButton *m_voiceCtrlBut;
    QLabel *m_zonesLabel;
};

// An installation in a table: an Evac, two Outposts, two amplifiers, a call point, a console,
// an Expander and a Hub (the installation is added by the cases that want it).
struct Rig : EditorRig
{
    void addInstallation()
    {
        add(DeviceType::Evac, 1, u"Evac A"_s);
        add(DeviceType::Outpost, 2, u"Out A"_s);
        add(DeviceType::Outpost, 3, u"Out B"_s);
        add(DeviceType::Booster, 11, u"Amp1"_s);
        add(DeviceType::BoosterX, 12, QString());
        add(DeviceType::Callpoint, 21, u"Panel"_s);
        add(DeviceType::Desk, 31, u"Desk"_s);
        add(DeviceType::Expander, 41, u"Exp"_s);
        add(DeviceType::Hub, 51, u"Hub"_s);
    }

    // Goes through the controller rather than constructing a dialog, so the dialog class follows
    // from the kind of the device. The result is null when no module editor is open afterwards, as
    // for an amplifier or a Hub. An editor that is still open blocks a second one, and its pointer
    // would be returned instead.
    EvacDlg *open(int host)
    {
        controller.openEditor(row(host));
        return controller.openEditorDialog();
    }

    // Reads the table, not the open editor, so edits that have not been accepted do not appear
    // here.
    ModuleSettings stored(int host) const { return ModuleEditing::read(table, row(host)); }

    // Replaces the leading entries only: a list of one changes entry 0 and leaves the others as
    // they were. The list must not be longer than the entries of the device's kind, which are 10
    // for an Evac or Outpost, 12 for an Expander and 3 for a Desk.
    void store(int host, const QList<ConfAlarmInput> &inputs)
    {
        // Reading first and writing the whole record back keeps the settings outside the inputs,
        // such as the reset code or the relay options.
        ModuleSettings settings = stored(host);
        for (int i = 0; i < inputs.size(); ++i)
            settings.inputs[i] = inputs.at(i);
        ModuleEditing::store(table, row(host), settings);
    }

    // The document written from the table, read back by the document reader; the device of `host`.
    ParsedDevice readBack(int host)
    {
        // A document with an Expander that has no target cannot be read: those stay out.
        QList<int> rows;
        // With the plain installation, host 41 has no target and is skipped; once expanderEditor
        // has stored Out B as its target, the same loop includes it and it can be read back.
        for (int other = 0; other < table.rowCount(); ++other) {
            if (table.kindOf(other) != DeviceType::Expander
                || !table.expanderTarget(other).isEmpty())
                rows.append(other);
        }
        // The common message is held by the rig and not by a module's settings, so it has to be
        // handed over beside the table. The table is passed by address and must stay alive until
        // writeDocument has returned.
        DocumentSources sources;
        sources.table = &table;
        sources.workList = buildWorkList(table, true, rows);
        sources.commonMessage = common.message;
        const QByteArray bytes = writeDocument(sources);
        ParsedConfiguration parsed;
        // Results up to 2 count as readable. Anything above gives a default ParsedDevice, and so
        // does a MAC that the parsed document does not contain, so callers check the kind of the
        // settings before comparing values.
        const ReadResult result
                = readDocumentBytes(bytes, parsed, {QHostAddress(QHostAddress::LocalHost)});
        if (int(result) > 2)
            return {};
        const int index = parsed.deviceIndexByMac(macOf(host));
        return index >= 0 ? parsed.devices.at(index) : ParsedDevice();
    }
};

// Selecting the row makes the editor show that entry, because the controls beside the list are
// shared between entries. For an Evac or Outpost, 0 to 7 are the inputs, 8 the personal entry and
// 9 the common message; setting the row that is already current emits no change signal.
void chooseEntry(EvacDlg *editor, int entry)
{
    EvacForm(*editor).m_inputsList->setCurrentRow(entry);
}

// The text must match exactly one item, so an unnamed amplifier is given by its address. A failed
// QVERIFY2 returns from this helper alone: the failure is recorded, but the calling case carries
// on with the amplifier not ticked.
void tick(EvacDlg *editor, const QString &text, bool on = true)
{
    QListWidget *list = EvacForm(*editor).m_boostersList;
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The texts come back in list order, not in the order of ticking, so expected lists name Amp1
// before 10.0.0.12.
QStringList ticked(EvacDlg *editor)
{
    QStringList texts;
    QListWidget *list = EvacForm(*editor).m_boostersList;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            texts.append(list->item(row)->text());
    }
    return texts;
}

// The partner is the input's number from 0, kept as item data, while the item index is shifted by
// the leading "Not used": partner 2 is Input3 at index 3. A partner that is not offered gives
// index -1, which clears the choice.
void choosePartner(EvacDlg *editor, int partner)
{
    QComboBox *combo = EvacForm(*editor).m_duplicationComboBox;
    const int index = combo->findData(partner);
    combo->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to make the editor pair the inputs.
    Q_EMIT combo->activated(index);
}

// Gives the whole list in row order, so one comparison covers the number of entries, their names
// and their sequence.
QStringList entryTexts(EvacDlg *editor)
{
    QStringList texts;
    const QListWidget *list = EvacForm(*editor).m_inputsList;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Searches the parent's children at any depth and passes over hidden ones, so a dialog closed
// earlier but not yet deleted is not mistaken for the one just opened. Null when none is visible.
template<typename Dialog> Dialog *childDialog(QWidget *parent)
{
    const QList<Dialog *> found = parent->findChildren<Dialog *>();
    for (Dialog *dialog : found) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The devices chosen in the device selection that `button` opens; returns the MACs it preselected.
QStringList pickDevices(EvacDlg *editor, QPushButton *button, const QStringList &macs,
                        QString *title = nullptr)
{
    // The click has to return while the selection dialog is still open, since the code below
    // operates it. If no dialog appears, the text returned instead of MACs makes a caller that
    // compares the result fail with a readable reason.
    button->click();
    auto *dialog = childDialog<DeskSelectDialog>(editor);
    if (!dialog)
        return {u"no dialog"_s};
    if (title)
        *title = dialog->windowTitle();
    // Taken before setSelectedMacs overwrites the selection. On a reopened editor this is the
    // proof that the stored choice was preselected.
    const QStringList before = dialog->selectedMacs();
    dialog->setSelectedMacs(macs);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    return before;
}

// Builds an entry with a file message whose third member, the keep flag, is false. The duration
// stays 0 unless given, which an Evac accepts and an Outpost input refuses.
ConfAlarmInput fileInput(const QString &path, const QStringList &boosters, int duration = 0)
{
    ConfAlarmInput input;
    input.message = {ReactionType::File, path, false};
    input.settings.boosters = boosters;
    input.settings.duration = duration;
    return input;
}

} // namespace

// Qt Test runs the slots in the order of declaration: initTestCase once, then init and cleanup
// around each case. A slot whose name ends in _data fills the table for the case of the same name,
// which then runs once per row, with init and cleanup around each row. Each case makes its own
// Rig, so no table contents pass from one case to the next.
class TestEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void evacEditor();
    void outpostEditor();
    void expanderEditor();
    void deskEditor();
    void cancelChangesNothing();
    void reportsWhileOpenAreKept();
    void kindParts_data();
    void kindParts();
    void acceptanceChecks_data();
    void acceptanceChecks();
    void expanderWithoutOutpost();
    void devicesOutsideTheWorkListAreKept();
    void pairingThroughTheChoice();
    void applyToAll();
    void textModeOverAKeptFile();
    void typedPathReplacesAKeptFile();
    void textReadBackStaysText();
    void rangesCannotBeExceeded();
    void preview();
    void laterFeaturesAndOtherKinds();
    void textsFitBothLanguages_data();
    void textsFitBothLanguages();
    void screenshot();

private:
    // Written once in initTestCase and shared by the cases, which use its paths for a playable
    // file, a second one and an empty one, as well as its folder.
    AlarmFiles m_alarms;
};

// When this check fails, Qt Test skips the cases altogether, which spares a string of errors about
// files that were never written.
void TestEditors::initTestCase()
{
    QVERIFY(m_alarms.write());
}

// Runs before each data row too, so a row starts with the English device type names whatever
// language the row before it used.
void TestEditors::init()
{
    chooseDeviceTypeNames(u"en_US"_s);
}

// Runs even when a failed check has ended a case early. Some cases also finish with the editor
// open by design, such as the refused rows of acceptanceChecks.
void TestEditors::cleanup()
{
    closeOpenDialogs();
}

// Follows one set of edits through four places: the controls, the table after OK, a reopened
// editor, and the document as its reader sees it. A setting that is lost on only one of these ways
// fails at the matching step.
void TestEditors::evacEditor()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(1);
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isModal());
    QCOMPARE(editor->windowTitle(), u"Evacuation block setup - Evac A, 10.0.0.1"_s);
    QCOMPARE(editor->size(), QSize(896, 601));
    QCOMPARE(entryTexts(editor),
             (QStringList{u"Input1"_s, u"Input2"_s, u"Input3"_s, u"Input4"_s, u"Input5"_s,
                          u"Input6"_s, u"Input7"_s, u"Input8"_s, u"Personal"_s,
                          u"Common message"_s}));
    QCOMPARE(editor->currentEntry(), 0);
    // The amplifiers of the work list, by name or (unnamed) address.
    QCOMPARE(EvacForm(*editor).m_boostersList->count(), 2);
    QCOMPARE(EvacForm(*editor).m_boostersList->item(1)->text(), u"10.0.0.12"_s);

    // Input 1: a chosen file on the first amplifier.
    rig.files.nextOpenNames = {m_alarms.file};
    // The name queued just before answers the file dialog that this click opens. Set after the
    // click, it would come too late.
    EvacForm(*editor).m_browseBut->click();
    QCOMPARE(rig.files.asked, QStringList{u"Open alarm file | Alarm files (*.mp3)"_s});
    QCOMPARE(EvacForm(*editor).m_fileEdit->text(), m_alarms.file);
    tick(editor, u"Amp1"_s);
    // The common message entry: the reset mode and a file on both amplifiers.
    chooseEntry(editor, 9);
    QVERIFY(EvacForm(*editor).m_evacWorkModeComboBox->isVisibleTo(editor));
    // Index 1 of the work mode is ButtonPress, as the stored value shows further down.
    EvacForm(*editor).m_evacWorkModeComboBox->setCurrentIndex(1);
    rig.files.nextOpenNames = {m_alarms.otherFile};
    EvacForm(*editor).m_browseBut->click();
    QCOMPARE(rig.files.openedIn.last(), m_alarms.folder.path()); // the last folder follows the file
    tick(editor, u"Amp1"_s);
    tick(editor, u"10.0.0.12"_s);
    QString title;
    // Nothing was stored for the microphones yet, so the preselection must be empty, while the
    // amplifier picked here is stored on OK.
    QCOMPARE(pickDevices(editor, EvacForm(*editor).m_microphoneDevicesButton, {macOf(12)}, &title),
             QStringList());
    QCOMPARE(title, u"Microphone devices"_s);
    EvacForm(*editor).m_ok->click();
    // Checked before the visibility, so that an unexpected refusal prints the text of its message
    // and not merely that the editor is still open.
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QVERIFY(!editor->isVisible());

    ModuleSettings stored = rig.stored(1);
    QCOMPARE(stored.inputs.size(), 10);
    QCOMPARE(stored.inputs.at(0).message, (AlarmMessage{ReactionType::File, m_alarms.file, false}));
    // The list shows names or addresses, but settings hold MACs, so Amp1 is stored as the MAC of
    // host 11.
    QCOMPARE(stored.inputs.at(0).settings.boosters, QStringList{macOf(11)});
    QCOMPARE(stored.inputs.at(9).message,
             (AlarmMessage{ReactionType::File, m_alarms.otherFile, false}));
    QCOMPARE(stored.inputs.at(9).settings.boosters, (QStringList{macOf(11), macOf(12)}));
    QCOMPARE(stored.inputs.at(3), ConfAlarmInput{}); // never visited
    QCOMPARE(stored.workMode, EvacDevice::WorkMode::ButtonPress);
    QCOMPARE(stored.microphoneDevices, QStringList{macOf(12)});
    // The settings column marks a row that has settings with a plus sign.
    QCOMPARE(rig.table.textOf(rig.row(1), SettingsColumn), u"+"_s);

    // Reopened, it shows the same.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A closed editor is removed by a deferred delete, delivered just above, so this is a new
    // object that has read the table afresh. Pointers into the first editor are dead from here on.
    editor = rig.open(1);
    QVERIFY(editor);
    QCOMPARE(EvacForm(*editor).m_fileEdit->text(), m_alarms.file);
    QCOMPARE(ticked(editor), QStringList{u"Amp1"_s});
    chooseEntry(editor, 9);
    QCOMPARE(EvacForm(*editor).m_fileEdit->text(), m_alarms.otherFile);
    QCOMPARE(ticked(editor), (QStringList{u"Amp1"_s, u"10.0.0.12"_s}));
    QCOMPARE(EvacForm(*editor).m_evacWorkModeComboBox->currentIndex(), 1);
    // Picking the same device again leaves the value unchanged; the point is the returned
    // preselection. The editor is cancelled afterwards.
    QCOMPARE(pickDevices(editor, EvacForm(*editor).m_microphoneDevicesButton, {macOf(12)}),
             QStringList{macOf(12)});
    EvacForm(*editor).m_cancel->click();

    // Through the document and its reader: the same records.
    const ParsedDevice device = rig.readBack(1);
    // The pointer leads into the named device record, so that record must outlive it. It is null
    // if the reader took the device for another kind.
    const auto *evac = std::get_if<EvacDevice>(&device.settings);
    QVERIFY(evac);
    QCOMPARE(evac->workMode, EvacDevice::WorkMode::ButtonPress);
    QCOMPARE(evac->microphoneDevices, QStringList{macOf(12)});
    QCOMPARE(evac->inputs.at(0).boosters, QStringList{macOf(11)});
    QCOMPARE(evac->inputs.at(9).boosters, (QStringList{macOf(11), macOf(12)}));
    QCOMPARE(evac->inputs.at(3), AlarmInputSettings{});
}

// Covers what an Outpost has beyond an Evac: texts in place of files, durations, pairing, a table
// of the other Outposts and the common message of the installation. The trip is the one of
// evacEditor, and at its end the other Outpost's record is examined too.
void TestEditors::outpostEditor()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(2);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), u"Evacuation module setup - Out A, 10.0.0.2"_s);
    QVERIFY(editor->hasRemotePart());
    // Valid for this first editor only; after the reopening below the controls are looked up again
    // under another name.
    const EvacForm form(*editor);

    // Input 1: a text on the first amplifier, 60 seconds, line check, paired with input 3.
    form.m_fileOrTextCheckBox->setChecked(true);
    // The same line edit serves for a path and for a text. The switch changes its label and takes
    // away the browse button, which has no meaning for a text.
    QCOMPARE(form.label1->text(), u"Text:"_s);
    QVERIFY(!form.m_browseBut->isVisibleTo(editor));
    form.m_fileEdit->setText(u"Evacuate now"_s);
    tick(editor, u"Amp1"_s);
    form.m_durationEdit->setText(u"60"_s);
    form.m_ppkpCheck->setChecked(true);
    // Partner 2 counts from 0 and is therefore Input3. The editor must record the pair on both
    // inputs, which is checked after OK.
    choosePartner(editor, 2);
    // Personnel: 30 seconds on the other amplifier (an unset duration shows 0 here).
    chooseEntry(editor, 8);
    QCOMPARE(form.m_durationEdit->text(), u"0"_s);
    QCOMPARE(form.m_zonesLabel->text(), u"Personnel zones:"_s);
    tick(editor, u"10.0.0.12"_s);
    form.m_durationEdit->setText(u"30"_s);
    // The common message entry: its own file, the installation's common text, the other Outpost
    // notified after 45 seconds with a text of its own.
    chooseEntry(editor, 9);
    QCOMPARE(form.m_durationLabel->text(), u"Notify remote Outpost's"_s);
    rig.files.nextOpenNames = {m_alarms.file};
    form.m_browseBut->click();
    tick(editor, u"Amp1"_s);
    form.m_fileOrTextCommonCheckBox->setChecked(true);
    QCOMPARE(form.m_outpostCommonLabel->text(), u"Common message (global alarm text):"_s);
    QVERIFY(!form.m_outpostCommonFileBrowseBut->isVisibleTo(editor));
    form.m_outpostCommonFileEdit->setText(u"Leave the building"_s);
    // The installation has two Outposts and the table lists one, because a module does not notify
    // itself.
    QCOMPARE(form.m_outpostTable->rowCount(), 1);
    QCOMPARE(form.m_outpostTable->item(0, 0)->text(), u"Out B"_s);
    // Column 0 holds the name, 1 the tick, 2 the delay and 3 the button for the message. The check
    // box sits inside a wrapping widget and has to be searched for, whereas the other two are the
    // cell widgets themselves.
    auto *notify = form.m_outpostTable->cellWidget(0, 1)->findChild<QCheckBox *>();
    auto *delay = qobject_cast<QSpinBox *>(form.m_outpostTable->cellWidget(0, 2));
    auto *reaction = qobject_cast<QPushButton *>(form.m_outpostTable->cellWidget(0, 3));
    QVERIFY(notify && delay && reaction);
    QVERIFY(!notify->isChecked());
    // Delay and message mean something only for a notified Outpost, so both stay disabled until
    // the tick is set.
    QVERIFY(!delay->isEnabled() && !reaction->isEnabled());
    QCOMPARE(delay->maximum(), 1200);
    notify->setChecked(true);
    QVERIFY(delay->isEnabled() && reaction->isEnabled());
    delay->setValue(45);
    reaction->click();
    auto *message = childDialog<FileOrTextDlg>(editor);
    QVERIFY(message);
    QVERIFY(message->findChild<QRadioButton *>(u"voiceoverBut"_s)->isHidden());
    // Switching to text comes first, so that what is entered next is taken as the message itself
    // and not as a file path.
    message->findChild<QCheckBox *>(u"fileOrTextBox"_s)->setChecked(true);
    message->findChild<QPlainTextEdit *>(u"textEdit"_s)->setPlainText(u"Out A alarm"_s);
    message->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QString title;
    pickDevices(editor, form.m_alertDevicesButton, {macOf(12)}, &title);
    QCOMPARE(title, u"Alert devices"_s);
    form.m_invFireRelayCheckBox->setChecked(true);
    form.m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QVERIFY(!editor->isVisible());

    const ModuleSettings stored = rig.stored(2);
    // A reference into the stored settings just above, used again near the end to compare the
    // whole entry with what the document reader returns.
    const AlarmInputSettings &first = stored.inputs.at(0).settings;
    QCOMPARE(stored.inputs.at(0).message,
             (AlarmMessage{ReactionType::Text, u"Evacuate now"_s, false}));
    QCOMPARE(first.text, u"Evacuate now"_s);
    QCOMPARE(first.boosters, QStringList{macOf(11)});
    QCOMPARE(first.duration, 60);
    QVERIFY(first.checkPpkp);
    QCOMPARE(first.duplicateInput, 2);
    // Only input 1 was edited, yet input 3 now names it as its partner: a pair is kept in both
    // entries.
    QCOMPARE(stored.inputs.at(2).settings.duplicateInput, 0);
    QCOMPARE(stored.inputs.at(8).settings.boosters, QStringList{macOf(12)});
    QCOMPARE(stored.inputs.at(8).settings.duration, 30);
    QCOMPARE(stored.inputs.at(9).message, (AlarmMessage{ReactionType::File, m_alarms.file, false}));
    QCOMPARE(stored.alertDevices, QStringList{macOf(12)});
    QVERIFY(stored.invertFireRelay);
    QVERIFY(!stored.invertFaultRelay);
    // One entry for the notified Outpost: its MAC, the delay of 45 and the message typed in the
    // child dialog.
    QCOMPARE(stored.remoteNotifications,
             (QList<OutpostRemoteData>{
                     {macOf(3), 45, {ReactionType::Text, u"Out A alarm"_s, false}}}));
    // The common message belongs to the whole installation, so OK puts it into the rig's shared
    // object and not into the settings of this module.
    QCOMPARE(rig.common.message,
             (AlarmMessage{ReactionType::Text, u"Leave the building"_s, false}));

    // Reopened, it shows the same.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = rig.open(2);
    const EvacForm again(*editor);
    QVERIFY(again.m_fileOrTextCheckBox->isChecked());
    QCOMPARE(again.label1->text(), u"Text:"_s);
    QCOMPARE(again.m_fileEdit->text(), u"Evacuate now"_s);
    QCOMPARE(again.m_durationEdit->text(), u"60"_s);
    // Item data 2 is Input3, the partner given before the editor was closed.
    QCOMPARE(again.m_duplicationComboBox->currentData().toInt(), 2);
    chooseEntry(editor, 9);
    QVERIFY(again.m_fileOrTextCommonCheckBox->isChecked());
    QCOMPARE(again.m_outpostCommonFileEdit->text(), u"Leave the building"_s);
    QVERIFY(again.m_outpostTable->cellWidget(0, 1)->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(qobject_cast<QSpinBox *>(again.m_outpostTable->cellWidget(0, 2))->value(), 45);
    QCOMPARE(pickDevices(editor, again.m_alertDevicesButton, {macOf(12)}), QStringList{macOf(12)});
    QVERIFY(again.m_invFireRelayCheckBox->isChecked());
    again.m_cancel->click();

    // Through the document and its reader.
    const ParsedDevice device = rig.readBack(2);
    const auto *outpost = std::get_if<OutpostDevice>(&device.settings);
    QVERIFY(outpost);
    // Compares the entire entry at once: text, amplifier, duration, check flag and partner must
    // each survive writing and reading.
    QCOMPARE(outpost->inputs.at(0), first);
    QCOMPARE(outpost->inputs.at(2).duplicateInput, 0);
    QCOMPARE(outpost->inputs.at(8).boosters, QStringList{macOf(12)});
    QCOMPARE(outpost->inputs.at(8).duration, 30);
    QCOMPARE(outpost->alertDevices, QStringList{macOf(12)});
    QVERIFY(outpost->invertFireRelay);
    QCOMPARE(outpost->remoteNotifications,
             (QList<OutpostDevice::RemoteNotification>{{macOf(3), 45, u"Out A alarm"_s, true}}));
    const ParsedDevice otherDevice = rig.readBack(3);
    const auto *other = std::get_if<OutpostDevice>(&otherDevice.settings);
    QVERIFY(other);
    // The text typed in Out A's editor must also reach the receiving Outpost, which keeps it under
    // the MAC of the sender.
    QCOMPARE(other->remoteTexts.value(macOf(2)), u"Out A alarm"_s);
}

// An Expander has twelve inputs and must point at an Outpost. The case works on the last input, so
// a limit taken over from the eight inputs of the other modules would show.
void TestEditors::expanderEditor()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(41);
    QVERIFY(qobject_cast<ExpanderDlg *>(editor));
    const EvacForm form(*editor);
    QCOMPARE(form.m_inputsList->count(), 12);
    QCOMPARE(form.m_inputsList->item(11)->text(), u"Input12"_s);
    QCOMPARE(form.m_duplicationComboBox->count(), 13); // "Not used" and twelve inputs
    QComboBox *targets = form.m_targetComboBox;
    QVERIFY(targets->isVisibleTo(editor));
    QCOMPARE(targets->count(), 2);
    QCOMPARE(targets->itemText(0), u"S2 | Out A"_s);
    QCOMPARE(targets->currentIndex(), 0); // no target stored yet: the first
    // Index 1 is Out B. Moving away from the preset first entry makes sure that the stored target
    // comes from the choice and not from the default.
    targets->setCurrentIndex(1);

    chooseEntry(editor, 11);
    QVERIFY(form.m_ppkpCheck->isVisibleTo(editor));
    QVERIFY(form.m_duplicationComboBox->isVisibleTo(editor));
    rig.files.nextOpenNames = {m_alarms.file};
    form.m_browseBut->click();
    tick(editor, u"Amp1"_s);
    form.m_durationEdit->setText(u"30"_s);
    form.m_ppkpCheck->setChecked(true);
    // Partner 9 is Input10, at item index 10 behind "Not used".
    choosePartner(editor, 9);
    form.m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));

    const int row = rig.row(41);
    QCOMPARE(rig.table.expanderTarget(row), macOf(3));
    QCOMPARE(rig.table.textOf(row, PriorityColumn),
             u"10.0.0.3"_s); // the hidden cell shows the target
    const ModuleSettings stored = rig.stored(41);
    QCOMPARE(stored.inputs.size(), 12);
    QCOMPARE(stored.inputs.at(11).settings.boosters, QStringList{macOf(11)});
    QCOMPARE(stored.inputs.at(11).settings.duration, 30);
    QVERIFY(stored.inputs.at(11).settings.checkPpkp);
    QCOMPARE(stored.inputs.at(11).settings.duplicateInput, 9);
    // The other half of the pair: Input10 now names Input12, whose number is 11.
    QCOMPARE(stored.inputs.at(9).settings.duplicateInput, 11);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = rig.open(41);
    QCOMPARE(EvacForm(*editor).m_targetComboBox->currentText(), u"S3 | Out B"_s);
    chooseEntry(editor, 11);
    QCOMPARE(EvacForm(*editor).m_durationEdit->text(), u"30"_s);
    QCOMPARE(EvacForm(*editor).m_duplicationComboBox->currentData().toInt(), 9);
    EvacForm(*editor).m_cancel->click();

    // Possible because a target is now set; without one, readBack would leave this device out of
    // the document.
    const ParsedDevice device = rig.readBack(41);
    const auto *expander = std::get_if<ExpanderDevice>(&device.settings);
    QVERIFY(expander);
    QCOMPARE(expander->target, macOf(3));
    QCOMPARE(expander->inputs.at(11).boosters, QStringList{macOf(11)});
    QCOMPARE(expander->inputs.at(11).duration, 30);
    QVERIFY(expander->inputs.at(11).checkPpkp);
    QCOMPARE(expander->inputs.at(11).duplicateInput, 9);
    QCOMPARE(expander->inputs.at(9).duplicateInput, 11);
}

// A console has three inputs with options of its own: automatic switch-off, a call point's relay,
// the audio of the line input, and a four-digit reset code. Each input is given a different option
// so that a mix-up between entries cannot pass.
void TestEditors::deskEditor()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(31);
    QVERIFY(qobject_cast<DeskDlg *>(editor));
    const EvacForm form(*editor);
    QCOMPARE(editor->windowTitle(),
             u"Broadcasting console built-in messages setup - Desk, 10.0.0.31"_s);
    QCOMPARE(entryTexts(editor), (QStringList{u"Input1"_s, u"Input2"_s, u"Input3"_s}));
    QVERIFY(form.m_outpostResetCodeEdit->isVisibleTo(editor));
    // Counting down makes each step a real change of row, since the editor opens on 0, and it ends
    // on Input1, where the edits below begin.
    for (int entry : {2, 1, 0}) {
        chooseEntry(editor, entry);
        QVERIFY(!form.m_ppkpCheck->isVisibleTo(editor));
        QVERIFY(!form.m_duplicationComboBox->isVisibleTo(editor));
        QVERIFY(!form.m_durationEdit->isVisibleTo(editor));
        QCOMPARE(form.m_zonesLabel->text(), u"Zones"_s);
    }
    // Input 1: a file; input 2: the panel relay on a timer; input 3: the line input's audio.
    rig.files.nextOpenNames = {m_alarms.file};
    form.m_browseBut->click();
    tick(editor, u"Amp1"_s);
    form.m_autoOffCheckBox->setChecked(true);
    chooseEntry(editor, 1);
    // The relay's controls appear in two stages: the tick brings the call point and the mode, and
    // mode 1 then brings the timer.
    QVERIFY(!form.m_callpointsComboBox->isVisibleTo(editor));
    form.m_useCallpointRelayCheckBox->setChecked(true);
    QVERIFY(form.m_callpointsComboBox->isVisibleTo(editor));
    QVERIFY(!form.m_relayTimerSpinBox->isVisibleTo(editor));
    form.m_relayModeComboBox->setCurrentIndex(1);
    QVERIFY(form.m_relayTimerSpinBox->isVisibleTo(editor));
    QCOMPARE(form.m_relayTimerSpinBox->maximum(), 10);
    form.m_relayTimerSpinBox->setValue(5);
    QCOMPARE(form.m_callpointsComboBox->count(), 1);
    // Call points are listed by address with the name in brackets, unlike amplifiers, which show
    // the name alone when they have one. The item data is the MAC.
    QCOMPARE(form.m_callpointsComboBox->itemText(0), u"10.0.0.21 ( Panel )"_s);
    form.m_callpointsComboBox->setCurrentIndex(0);
    chooseEntry(editor, 2);
    tick(editor, u"10.0.0.12"_s);
    form.m_useLineInputaudio->setChecked(true);
    // With the line input as the source no file is needed, so the field is disabled and the browse
    // and play buttons disappear.
    QVERIFY(!form.m_fileEdit->isEnabled());
    QVERIFY(!form.m_browseBut->isVisibleTo(editor));
    QVERIFY(!form.m_playButton->isVisibleTo(editor));
    // A partly typed reset code is refused; four digits are taken.
    form.m_outpostResetCodeEdit->setText(u"12"_s);
    form.m_ok->click();
    // A single message and an open editor show that the refusal lets the user go on where he was.
    QCOMPARE(rig.messages.texts(), QStringList{u"The reset code must have four digits"_s});
    QVERIFY(editor->isVisible());
    // Emptied so that the check after the second OK sees only what that attempt produced.
    rig.messages.shown.clear();
    form.m_outpostResetCodeEdit->setText(u"1234"_s);
    form.m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));

    const ModuleSettings stored = rig.stored(31);
    QCOMPARE(stored.inputs.size(), 3);
    QCOMPARE(stored.resetCode, u"1234"_s);
    QCOMPARE(stored.inputs.at(0).message, (AlarmMessage{ReactionType::File, m_alarms.file, false}));
    QVERIFY(stored.inputs.at(0).settings.autoOff);
    const AlarmInputSettings &relay = stored.inputs.at(1).settings;
    QVERIFY(relay.useCallpointRelay);
    QCOMPARE(relay.relayMode, 1);
    QCOMPARE(relay.relayTimerSec, 5);
    QCOMPARE(relay.relayCallpointMac, macOf(21));
    QVERIFY(stored.inputs.at(2).settings.useLineInputAudio);
    QCOMPARE(stored.inputs.at(2).settings.boosters, QStringList{macOf(12)});

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = rig.open(31);
    QCOMPARE(EvacForm(*editor).m_outpostResetCodeEdit->text(), u"1234"_s);
    chooseEntry(editor, 1);
    QVERIFY(EvacForm(*editor).m_useCallpointRelayCheckBox->isChecked());
    QCOMPARE(EvacForm(*editor).m_relayTimerSpinBox->value(), 5);
    QCOMPARE(EvacForm(*editor).m_callpointsComboBox->currentData().toString(), macOf(21));
    EvacForm(*editor).m_cancel->click();

    const ParsedDevice device = rig.readBack(31);
    const auto *desk = std::get_if<DeskDevice>(&device.settings);
    QVERIFY(desk);
    // The table holds the digits as typed, while the document's value is compared through
    // verifySecret and not as text.
    QVERIFY(verifySecret(u"1234"_s, desk->outpostResetCode));
    QCOMPARE(desk->inputs.at(0).boosters, QStringList{macOf(11)});
    QVERIFY(desk->inputs.at(0).autoOff);
    QCOMPARE(desk->inputs.at(1).relayCallpointMac, macOf(21));
    QCOMPARE(desk->inputs.at(1).relayTimerSec, 5);
    QCOMPARE(desk->inputs.at(1).relayMode, 1);
    QVERIFY(desk->inputs.at(2).useLineInputAudio);

    // Without an Outpost in the work list the code is not shown, and the stored one stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hosts that make up the work list: the console and one amplifier, without any Outpost. It
    // is set before opening, because the editor takes its lists from it; an empty list stands for
    // the whole table.
    rig.selected = {31, 11};
    editor = rig.open(31);
    QVERIFY(!EvacForm(*editor).m_outpostResetCodeEdit->isVisibleTo(editor));
    QVERIFY(!EvacForm(*editor).m_outpostResetCodeLabel->isVisibleTo(editor));
    EvacForm(*editor).m_ok->click();
    // A field that is not shown must not be written back as empty, so accepting leaves the code
    // from before.
    QCOMPARE(rig.stored(31).resetCode, u"1234"_s);
}

// Touches settings of the module, the shared common message, a pair, the apply-to-all action and a
// child dialog, then cancels. The editor has to hold these edits back until OK, even those which
// the child dialog itself accepted.
void TestEditors::cancelChangesNothing()
{
    Rig rig;
    rig.addInstallation();
    rig.store(2, {fileInput(m_alarms.file, {macOf(11)}, 20)});
    rig.common.message = {ReactionType::File, m_alarms.file, false};
    // A copy taken before the editor opens, compared as a whole afterwards, so a change to any
    // compared setting is noticed and not just the ones edited here.
    const ModuleSettings before = rig.stored(2);
    const AlarmMessage commonBefore = rig.common.message;

    EvacDlg *editor = rig.open(2);
    const EvacForm form(*editor);
    tick(editor, u"10.0.0.12"_s);
    form.m_durationEdit->setText(u"99"_s);
    form.m_invFaultRelayCheckBox->setChecked(true);
    choosePartner(editor, 4);
    editor->applyToAllAction()->trigger();
    chooseEntry(editor, 9);
    form.m_fileOrTextCommonCheckBox->setChecked(true);
    form.m_outpostCommonFileEdit->setText(u"changed"_s);
    // QLineEdit sends editingFinished when the user leaves the field or presses Enter, not for
    // setText, so it is emitted by hand to run whatever the editor does at that moment.
    Q_EMIT form.m_outpostCommonFileEdit->editingFinished();
    // Ends with OK in the child dialog. That choice, too, is still only part of the open editor
    // and goes away with its Cancel.
    pickDevices(editor, form.m_alertDevicesButton, {macOf(11)});
    form.m_cancel->click();
    QVERIFY(!editor->isVisible());

    QCOMPARE(rig.stored(2), before);
    QCOMPARE(rig.common.message, commonBefore);
    QVERIFY(rig.messages.shown.isEmpty());
}

// The editor returns the record it was opened with, holding the edit; what reports and
// operations changed on the row meanwhile is not taken back.
void TestEditors::reportsWhileOpenAreKept()
{
    // While the editor is open, a device report and a key exchange change the same row. OK then
    // has to merge the edited settings into the current row instead of restoring the row as it was
    // at opening.
    Rig rig;
    rig.addInstallation();
    QList<ConfAlarmInput> inputs(10);
    inputs[0] = fileInput(m_alarms.file, {macOf(11)}, 20);
    // An Evac is refused unless its common message is filled, so this entry is there to let OK
    // succeed.
    inputs[ModuleEditing::commonMessageEntry] = fileInput(m_alarms.file, {macOf(11)}, 0);
    rig.store(1, inputs);
    EvacDlg *editor = rig.open(1);
    // The edit that must arrive: index 2 of the work mode is InputOpen.
    EvacForm(*editor).m_evacWorkModeComboBox->setCurrentIndex(2);

    DeviceIdentity again;
    again.kind = DeviceType::Evac;
    again.address = u"10.0.0.1"_s;
    // Same MAC and address as the open device, so the report updates its row instead of describing
    // a new device; the name, hash and time are what differ.
    again.mac = macOf(1);
    again.name = u"Named by the device"_s;
    again.configHash = u"held"_s;
    again.lastSeen = 2;
    rig.table.applyReport(again);
    rig.table.setExchangedKey(rig.row(1), QByteArray("exchanged meanwhile"));
    EvacForm(*editor).m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));

    // Four values that came in behind the open editor, followed by the edited mode and the
    // untouched input. The former show that nothing was taken back, the latter that the edit was
    // not lost.
    const DeviceRecord &stored = rig.table.record(rig.row(1));
    QCOMPARE(stored.name, u"Named by the device"_s);
    QCOMPARE(stored.configHash, u"held"_s);
    QCOMPARE(stored.lastReport, 2);
    QCOMPARE(stored.exchangedKey, QByteArray("exchanged meanwhile"));
    QCOMPARE(rig.stored(1).workMode, EvacDevice::WorkMode::InputOpen);
    QCOMPARE(rig.stored(1).inputs.at(0).settings.boosters, QStringList{macOf(11)});
    QCOMPARE(rig.table.textOf(rig.row(1), SettingsColumn), u"+"_s);
}

// A row gives the device, the hosts of the work list, the entry to choose, the widgets that must
// be visible and those that must not, and the text above the amplifier list. Widgets are given by
// object name, so renaming one in the form means changing it here.
void TestEditors::kindParts_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("zones");

    // The groups below bundle widgets that come and go together, so a row can list one group as
    // shown and the rest as hidden. A widget belonging to several kinds, such as the duration, is
    // named in the rows directly.
    const QStringList consoleOnly{u"m_useLineInputaudio"_s, u"m_autoOffCheckBox"_s,
                                  u"m_useCallpointRelayCheckBox"_s, u"m_outpostResetCodeEdit"_s};
    const QStringList outpostOnly{u"m_alertDevicesButton"_s, u"m_invFireRelayCheckBox"_s,
                                  u"m_invFaultRelayCheckBox"_s};
    const QStringList remote{u"m_outpostTable"_s, u"m_outpostCommonLabel"_s,
                             u"m_outpostCommonFileEdit"_s, u"m_fileOrTextCommonCheckBox"_s,
                             u"m_outpostCommonFileBrowseBut"_s};
    // These three belong to an Outpost that has the remote features: visible for host 2, hidden
    // for the other kinds and for the older Outpost at host 4.
    const QStringList iss{u"m_fileOrTextCheckBox"_s, u"m_voiceCtrlBut"_s, u"m_iss"_s};
    const QStringList pairing{u"label"_s, u"m_duplicationComboBox"_s};
    const QStringList file{u"label1"_s,       u"m_fileEdit"_s,   u"m_browseBut"_s,
                           u"m_playButton"_s, u"m_zonesLabel"_s, u"m_boostersList"_s};

    QTest::newRow("Evac input") << 1 << QList<int>() << 0
                                << file + QStringList{u"m_microphoneDevicesButton"_s}
                                << consoleOnly + outpostOnly + remote + iss + pairing
                    + QStringList{u"m_durationEdit"_s, u"m_durationLabel"_s, u"m_ppkpCheck"_s,
                                  u"m_evacWorkModeComboBox"_s, u"m_targetComboBox"_s}
                                << u"High priority zones:"_s;
    QTest::newRow("Evac common") << 1 << QList<int>() << 9
                                 << QStringList{u"m_evacWorkModeLabel"_s,
                                                u"m_evacWorkModeComboBox"_s}
                                 << QStringList{u"m_durationEdit"_s, u"m_ppkpCheck"_s} + remote
                                 << u"High priority zones:"_s;
    QTest::newRow("Outpost input") << 2 << QList<int>() << 0
                                   << file + outpostOnly + iss + pairing
                    + QStringList{u"m_durationEdit"_s, u"m_durationLabel"_s, u"m_ppkpCheck"_s}
                                   << consoleOnly + remote
                    + QStringList{u"m_microphoneDevicesButton"_s, u"m_evacWorkModeComboBox"_s}
                                   << u"High priority zones:"_s;
    QTest::newRow("Outpost personnel")
            << 2 << QList<int>() << 8 << QStringList{u"m_durationEdit"_s}
            << pairing + remote + QStringList{u"m_ppkpCheck"_s} << u"Personnel zones:"_s;
    QTest::newRow("Outpost common")
            << 2 << QList<int>() << 9 << remote + QStringList{u"m_durationLabel"_s}
            << pairing + QStringList{u"m_durationEdit"_s, u"m_ppkpCheck"_s} << u"All zones:"_s;
    // An Outpost alone in the work list, of a version before 74, without a name.
    QTest::newRow("Outpost alone")
            << 4 << QList<int>{4, 11} << 9 << file + outpostOnly
            << remote + iss + QStringList{u"m_durationLabel"_s} << u"All zones:"_s;
    // The relay's mode and call point are listed as hidden because the relay is not ticked in a
    // fresh console; deskEditor covers them once it is.
    QTest::newRow("Desk") << 31 << QList<int>() << 0
                          << file + consoleOnly + QStringList{u"m_outpostResetCodeLabel"_s}
                          << outpostOnly + remote + iss + pairing
                    + QStringList{u"m_durationEdit"_s,       u"m_durationLabel"_s,
                                  u"m_ppkpCheck"_s,          u"m_relayModeComboBox"_s,
                                  u"m_callpointsComboBox"_s, u"m_microphoneDevicesButton"_s}
                          << u"Zones"_s;
    QTest::newRow("Expander") << 41 << QList<int>() << 11
                              << file + pairing
                    + QStringList{u"m_targetLabel"_s, u"m_targetComboBox"_s, u"m_durationEdit"_s,
                                  u"m_ppkpCheck"_s}
                              << outpostOnly + remote + iss + consoleOnly
                    + QStringList{u"m_microphoneDevicesButton"_s}
                              << u"High priority zones:"_s;
}

// Opens the row's device, goes to its entry and compares visibility widget by widget.
void TestEditors::kindParts()
{
    QFETCH(int, host);
    QFETCH(QList<int>, selected);
    QFETCH(int, entry);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    Rig rig;
    rig.addInstallation();
    // A further Outpost of version 73 with no name. It is in the table for each row, but is the
    // edited device only in "Outpost alone".
    rig.add(DeviceType::Outpost, 4, QString(), 73, 4);
    // Must come before open, which builds the lists from this selection.
    rig.selected = selected;
    EvacDlg *editor = rig.open(host);
    QVERIFY(editor);
    chooseEntry(editor, entry);
    for (const QString &name : std::as_const(shown)) {
        // A name that finds nothing fails in both loops, so a misspelt entry in the hidden list
        // cannot pass as a hidden widget. isVisibleTo asks whether the widget would show inside
        // the editor, regardless of the state of the window.
        auto *widget = editor->findChild<QWidget *>(name);
        QVERIFY2(widget && widget->isVisibleTo(editor), qPrintable(name + u" hidden"_s));
    }
    for (const QString &name : std::as_const(hidden)) {
        auto *widget = editor->findChild<QWidget *>(name);
        QVERIFY2(widget && !widget->isVisibleTo(editor), qPrintable(name + u" shown"_s));
    }
    // QTEST reads the expected text from the column "zones" itself, which is why that column is
    // not fetched above.
    QTEST(EvacForm(*editor).m_zonesLabel->text(), "zones");
    // With no name to show, the title has the address alone and no comma.
    if (host == 4)
        QCOMPARE(editor->windowTitle(), u"Evacuation module setup - 10.0.0.4"_s);
}

// An empty message means that OK must succeed; entry and focus then have no effect. Otherwise they
// tell where the editor must take the user, and an empty focus means that the focus is not
// checked. initTestCase has already run, so the file paths are valid here.
void TestEditors::acceptanceChecks_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QList<ConfAlarmInput>>("inputs");
    QTest::addColumn<bool>("typeCommon");
    QTest::addColumn<QString>("commonField"); // typed into the common message field
    QTest::addColumn<bool>("commonText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("focus");

    const QStringList amp{macOf(11)};
    // Makes the list ten entries long and fills the common message validly, so that the entry
    // under test is the only reason for a refusal. The list is taken by value, and any entry 9
    // passed in is overwritten.
    const auto withCommon = [&](QList<ConfAlarmInput> inputs) {
        inputs.resize(10);
        inputs[9] = fileInput(m_alarms.file, amp);
        return inputs;
    };
    QTest::newRow("evac empty") << 1 << QList<ConfAlarmInput>{} << false << QString() << false
                                << u"At least common message must be filled"_s << 9
                                << u"m_fileEdit"_s;
    // The three empty entries before it are accepted, so the editor has to stop at 3, the one that
    // has a file but no amplifier.
    QTest::newRow("evac without amplifier")
            << 1 << withCommon({{}, {}, {}, fileInput(m_alarms.file, {})}) << false << QString()
            << false << u"At least one target amplifier must be selected"_s << 3 << QString();
    QTest::newRow("evac empty file")
            << 1 << withCommon({fileInput(m_alarms.emptyFile, amp)}) << false << QString() << false
            << u"The file %1 is empty."_s.arg(m_alarms.emptyFile) << 0 << u"m_fileEdit"_s;
    // Passes with a duration of 0, because an Evac has no duration to enter. The same entry on an
    // Outpost would be refused.
    QTest::newRow("evac untimed") << 1 << withCommon({fileInput(m_alarms.file, amp, 0)}) << false
                                  << QString() << false << QString() << 0 << QString();
    // Entry 9 of the module is filled, but the common message of the installation is a separate
    // field, and that is the one left empty.
    QTest::newRow("outpost common empty")
            << 2 << withCommon({}) << true << QString() << false
            << u"File or text must be specified"_s << 9 << u"m_outpostCommonFileEdit"_s;
    QTest::newRow("outpost common missing")
            << 2 << withCommon({}) << true << m_alarms.folder.filePath(u"gone.mp3"_s) << false
            << u"File not found"_s << 9 << u"m_outpostCommonFileEdit"_s;
    // With the rows below this fixes the limits from both sides: 3 and 86401 are refused, while 4
    // and, for the Expander, 86400 are accepted. Entry 9 keeps 0 in the passing row, so the limit
    // does not apply to the common message.
    QTest::newRow("outpost duration 3")
            << 2 << withCommon({fileInput(m_alarms.file, amp, 3)}) << true << u"Leave"_s << true
            << u"Invalid playing duration value"_s << 0 << QString();
    QTest::newRow("outpost duration 86401")
            << 2 << withCommon({fileInput(m_alarms.file, amp, 86401)}) << true << m_alarms.otherFile
            << false << u"Invalid playing duration value"_s << 0 << QString();
    QTest::newRow("outpost passes") << 2 << withCommon({fileInput(m_alarms.file, amp, 4)}) << true
                                    << m_alarms.otherFile << false << QString() << 0 << QString();
    QList<ConfAlarmInput> expander(12);
    expander[9].settings.boosters = amp;
    // The tenth input has an amplifier and no duration. The list is copied into the row here, so
    // the value set on the next line affects only the row after it.
    QTest::newRow("expander tenth") << 41 << expander << false << QString() << false
                                    << u"Invalid playing duration value"_s << 9 << QString();
    expander[9].settings.duration = 86400;
    QTest::newRow("expander passes")
            << 41 << expander << false << QString() << false << QString() << 0 << QString();
    // The relay is switched on without a call point, and the third input is the one that must be
    // shown.
    QList<ConfAlarmInput> desk(3);
    desk[2].settings.useCallpointRelay = true;
    QTest::newRow("desk relay") << 31 << desk << false << QString() << false
                                << u"Panel must be selected for relay control"_s << 2 << QString();
}

// Stores the row's inputs, opens the editor and presses OK without touching the entries, so the
// verdict rests on the stored data and on the common field typed here.
void TestEditors::acceptanceChecks()
{
    QFETCH(int, host);
    QFETCH(QList<ConfAlarmInput>, inputs);
    QFETCH(bool, typeCommon);
    QFETCH(QString, commonField);
    QFETCH(bool, commonText);
    QFETCH(QString, message);
    QFETCH(int, entry);
    QFETCH(QString, focus);
    Rig rig;
    rig.addInstallation();
    rig.store(host, inputs);
    const ModuleSettings before = rig.stored(host);
    EvacDlg *editor = rig.open(host);
    if (typeCommon) {
        // The switch goes first, so that the field is taken as a text or as a path according to
        // the row.
        EvacForm(*editor).m_fileOrTextCommonCheckBox->setChecked(commonText);
        // setText emits no editingFinished, so OK itself has to pick up what stands in the field.
        EvacForm(*editor).m_outpostCommonFileEdit->setText(commonField);
    }
    EvacForm(*editor).m_ok->click();
    if (message.isEmpty()) {
        QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
        QVERIFY(!editor->isVisible());
        return;
    }
    // Exactly one message: the check stops at the first problem and does not list them one after
    // another.
    QCOMPARE(rig.messages.texts(), QStringList{message});
    QCOMPARE(rig.messages.shown.first().title, u"Warning"_s);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->currentEntry(), entry);
    // The list and the editor's own idea of the entry must agree, otherwise the user would edit
    // one entry while another is highlighted.
    QCOMPARE(EvacForm(*editor).m_inputsList->currentRow(), entry);
    if (!focus.isEmpty())
        QCOMPARE(editor->focusWidget() ? editor->focusWidget()->objectName() : QString(), focus);
    // A refused OK must not leave part of the settings in the table.
    QCOMPARE(rig.stored(host), before);
}

// With no Outpost in the table there is nothing to preselect, so OK has to be refused and the
// target stays empty. Compare expanderEditor, where the first Outpost is preset.
void TestEditors::expanderWithoutOutpost()
{
    Rig rig;
    rig.add(DeviceType::Expander, 41, u"Exp"_s);
    rig.add(DeviceType::Booster, 11, u"Amp1"_s);
    EvacDlg *editor = rig.open(41);
    QCOMPARE(EvacForm(*editor).m_targetComboBox->count(), 0);
    EvacForm(*editor).m_ok->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"Not selected target Outpost for Expander"_s});
    QVERIFY(editor->isVisible());
    QVERIFY(rig.table.expanderTarget(rig.row(41)).isEmpty());
}

// An editor lists only devices it can offer, yet its settings may name others. Accepting must
// carry those over: a second amplifier, a call point and a notified Outpost, and then an
// Expander's target.
void TestEditors::devicesOutsideTheWorkListAreKept()
{
    Rig rig;
    rig.addInstallation();
    ConfAlarmInput input = fileInput(m_alarms.file, {macOf(11), macOf(12)}, 10);
    input.settings.relayCallpointMac = macOf(21);
    rig.store(2, {input});
    ModuleSettings settings = rig.stored(2);
    settings.remoteNotifications = {{macOf(3), 12, {ReactionType::Text, u"Hi"_s, false}}};
    ModuleEditing::store(rig.table, rig.row(2), settings);
    rig.table.setExpanderTarget(rig.row(41), macOf(3));

    // Only the Outpost, the Expander, one amplifier and the other Outpost's absence: what the
    // editors cannot show stays as it was.
    rig.selected = {2, 41, 11};
    // Of the two stored amplifiers only host 11 is in the work list, so one tick is visible, and
    // with no other Outpost present the remote part is gone.
    EvacDlg *editor = rig.open(2);
    QCOMPARE(ticked(editor), QStringList{u"Amp1"_s});
    QVERIFY(!editor->hasRemotePart());
    chooseEntry(editor, 9);
    rig.files.nextOpenNames = {m_alarms.file};
    EvacForm(*editor).m_browseBut->click();
    tick(editor, u"Amp1"_s);
    EvacForm(*editor).m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    const ModuleSettings after = rig.stored(2);
    // The MAC of host 12 was never shown and still stands behind the visible one, in the stored
    // order.
    QCOMPARE(after.inputs.at(0).settings.boosters, (QStringList{macOf(11), macOf(12)}));
    QCOMPARE(after.inputs.at(0).settings.relayCallpointMac, macOf(21));
    QCOMPARE(after.remoteNotifications, settings.remoteNotifications);

    // The Expander's target Outpost is outside the work list: still its target.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = rig.open(41);
    // The list has the Outpost of the work list and, besides it, the stored target from outside.
    // Without that second item, OK would switch the Expander to Out A.
    QCOMPARE(EvacForm(*editor).m_targetComboBox->count(), 2);
    QCOMPARE(EvacForm(*editor).m_targetComboBox->currentText(), u"S3 | Out B"_s);
    EvacForm(*editor).m_ok->click();
    QCOMPARE(rig.table.expanderTarget(rig.row(41)), macOf(3));
}

// Builds pairs, moves one and dissolves it. The rule under test is that an input has at most one
// partner and that both sides agree at every step.
void TestEditors::pairingThroughTheChoice()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(2);
    QComboBox *choice = EvacForm(*editor).m_duplicationComboBox;
    // "Not used" and the eight inputs; the personal and the common entry are not offered.
    QCOMPARE(choice->count(), 9);
    QCOMPARE(choice->itemText(0), u"Not used"_s);
    QCOMPARE(choice->itemText(8), u"Input8"_s);
    chooseEntry(editor, 1);
    // Pairs 1 with 3, and entry 3 must then show 1 without having been edited.
    choosePartner(editor, 3);
    chooseEntry(editor, 3);
    QCOMPARE(choice->currentData().toInt(), 1);
    // Entry 3 moves from 1 to 5. Entry 1 is left alone and falls back to -1, the data of "Not
    // used", while 5 now points at 3.
    choosePartner(editor, 5);
    chooseEntry(editor, 1);
    QCOMPARE(choice->currentData().toInt(), -1);
    chooseEntry(editor, 5);
    QCOMPARE(choice->currentData().toInt(), 3);
    // Choosing the entry itself counts as none; so does a pair to itself read from elsewhere.
    choosePartner(editor, 5);
    // Entry 5 chose itself, which dissolves its pair, so entry 3 is free again as well.
    QCOMPARE(choice->currentData().toInt(), -1);
    chooseEntry(editor, 3);
    QCOMPARE(choice->currentData().toInt(), -1);
    chooseEntry(editor, 8);
    QVERIFY(!choice->isVisibleTo(editor));
    EvacForm(*editor).m_cancel->click();
}

// Copies the message, amplifiers and duration of the current entry to the others, while two things
// stay with each entry: its pairing and its keep flag.
void TestEditors::applyToAll()
{
    Rig rig;
    rig.addInstallation();
    ConfAlarmInput kept;
    kept.message = {ReactionType::File, QString(), true};
    ConfAlarmInput pairedA;
    pairedA.settings.duplicateInput = 1;
    ConfAlarmInput pairedB;
    pairedB.settings.duplicateInput = 0;
    // Entries 0 and 1 are a pair and entry 5 has a kept file; the other entries start empty.
    rig.store(2, {pairedA, pairedB, {}, {}, {}, kept});
    EvacDlg *editor = rig.open(2);
    QCOMPARE(editor->applyToAllAction()->text(), u"&Apply to all"_s);
    QCOMPARE(editor->applyToAllAction()->shortcut(), QKeySequence(u"Ctrl+A"_s));
    chooseEntry(editor, 2);
    rig.files.nextOpenNames = {m_alarms.file};
    EvacForm(*editor).m_browseBut->click();
    tick(editor, u"Amp1"_s);
    EvacForm(*editor).m_durationEdit->setText(u"20"_s);
    editor->applyToAllAction()->trigger();
    chooseEntry(editor, 7);
    QCOMPARE(EvacForm(*editor).m_fileEdit->text(), m_alarms.file);
    QCOMPARE(ticked(editor), QStringList{u"Amp1"_s});
    QCOMPARE(EvacForm(*editor).m_durationEdit->text(), u"20"_s);
    // Entry 7 does not show this field, but an Outpost with others in the work list is refused
    // without a common message.
    EvacForm(*editor).m_outpostCommonFileEdit->setText(m_alarms.otherFile);
    EvacForm(*editor).m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    const ModuleSettings stored = rig.stored(2);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(stored.inputs.at(i).settings.boosters, QStringList{macOf(11)});
        QCOMPARE(stored.inputs.at(i).settings.duration, 20);
        QCOMPARE(stored.inputs.at(i).message.string, m_alarms.file);
        // Entry 5 receives the new path and still has its keep flag, so the comparison is true for
        // i = 5 and false for the rest.
        QCOMPARE(stored.inputs.at(i).message.preserve, i == 5);
    }
    // The source, entry 2, has no partner. Had its settings been copied as a whole, the pair of 0
    // and 1 would now read -1.
    QCOMPARE(stored.inputs.at(0).settings.duplicateInput, 1);
    QCOMPARE(stored.inputs.at(1).settings.duplicateInput, 0);
    QCOMPARE(stored.inputs.at(2).settings.duplicateInput, -1);
}

// A kept file has no path to show, only a placeholder. Switching to text gives it up, so the
// editor asks first; the case answers no, then yes.
void TestEditors::textModeOverAKeptFile()
{
    Rig rig;
    rig.addInstallation();
    ConfAlarmInput kept;
    kept.message = {ReactionType::File, QString(), true};
    kept.settings.boosters = {macOf(11)};
    rig.store(2, {kept});
    EvacDlg *editor = rig.open(2);
    const EvacForm form(*editor);
    QCOMPARE(form.m_fileEdit->placeholderText(), u"Files will be preserved"_s);
    QVERIFY(!form.m_playButton->isEnabled());

    // The question comes up inside setChecked, so the answer has to be waiting before the box is
    // ticked.
    rig.messages.setNextAnswer(MessageService::Button::Cancel);
    form.m_fileOrTextCheckBox->setChecked(true);
    QCOMPARE(rig.messages.texts(), QStringList{u"File preservation will be lost. Continue?"_s});
    // Declining puts the tick back, and the placeholder and the label show that the file is still
    // kept.
    QVERIFY(!form.m_fileOrTextCheckBox->isChecked());
    QCOMPARE(form.m_fileEdit->placeholderText(), u"Files will be preserved"_s);
    QCOMPARE(form.label1->text(), u"Alarm file:"_s);

    rig.messages.setNextAnswer(MessageService::Button::Ok);
    form.m_fileOrTextCheckBox->setChecked(true);
    QVERIFY(form.m_fileOrTextCheckBox->isChecked());
    QCOMPARE(form.m_fileEdit->placeholderText(), QString());
    QCOMPARE(form.label1->text(), u"Text:"_s);
    form.m_fileEdit->setText(u"Fire in hall"_s);
    // Needed for the final OK, as an Outpost input with no duration would be refused.
    form.m_durationEdit->setText(u"10"_s);
    chooseEntry(editor, 9);
    form.m_outpostCommonFileEdit->setText(m_alarms.file);
    rig.files.nextOpenNames = {m_alarms.otherFile};
    form.m_browseBut->click();
    tick(editor, u"Amp1"_s);
    form.m_ok->click();
    QCOMPARE(rig.messages.shown.size(), 2); // the two questions, nothing more
    const ModuleSettings stored = rig.stored(2);
    QCOMPARE(stored.inputs.at(0).message,
             (AlarmMessage{ReactionType::Text, u"Fire in hall"_s, false}));
}

// The second way to give up a kept file: a path typed into the field, taken over when editing
// ends. No question is asked here, unlike the switch to text.
void TestEditors::typedPathReplacesAKeptFile()
{
    Rig rig;
    rig.addInstallation();
    ConfAlarmInput kept;
    kept.message = {ReactionType::File, QString(), true};
    kept.settings.boosters = {macOf(11)};
    rig.store(1, {kept});
    EvacDlg *editor = rig.open(1);
    // The one field serves whichever entry is chosen, so this pointer is still right after moving
    // to entry 9.
    QLineEdit *field = EvacForm(*editor).m_fileEdit;
    Q_EMIT field->editingFinished(); // nothing typed: the file stays kept
    QCOMPARE(field->placeholderText(), u"Files will be preserved"_s);
    field->setText(m_alarms.file);
    Q_EMIT field->editingFinished();
    QCOMPARE(field->placeholderText(), QString());
    // Playing needs a file, so the button is disabled for a kept one and comes back with the typed
    // path.
    QVERIFY(EvacForm(*editor).m_playButton->isEnabled());
    chooseEntry(editor, 9);
    // The common message is filled only to get past the check for an Evac.
    field->setText(m_alarms.otherFile);
    tick(editor, u"Amp1"_s);
    EvacForm(*editor).m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QCOMPARE(rig.stored(1).inputs.at(0).message,
             (AlarmMessage{ReactionType::File, m_alarms.file, false}));
}

void TestEditors::textReadBackStaysText()
{
    // An evacuation module's input read back with a text: the editor has no text switch for it,
    // and accepting keeps the text rather than taking it for a file name.
    Rig rig;
    rig.addInstallation();
    AlarmInputSettings read;
    read.boosters = {macOf(11)};
    read.text = u"Evacuate"_s;
    // Converted by toEditingForm from a read record instead of being written out by hand, so the
    // entry starts in the form that the conversion gives to a text.
    QList<ConfAlarmInput> inputs{toEditingForm(read, 0, false)};
    inputs.resize(10);
    inputs[9] = fileInput(m_alarms.file, {macOf(11)});
    rig.store(1, inputs);
    EvacDlg *editor = rig.open(1);
    // The switch is hidden for an Evac, so the user cannot change the mode; the label must still
    // tell that the field holds a text.
    QVERIFY(!EvacForm(*editor).m_fileOrTextCheckBox->isVisibleTo(editor));
    QCOMPARE(EvacForm(*editor).label1->text(), u"Text:"_s);
    QCOMPARE(EvacForm(*editor).m_fileEdit->text(), u"Evacuate"_s);
    EvacForm(*editor).m_ok->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QCOMPARE(rig.stored(1).inputs.at(0).message,
             (AlarmMessage{ReactionType::Text, u"Evacuate"_s, false}));
}

// Two kinds of limits are tested: fields that ignore unsuitable keys, and a spin box that holds
// its value within its range.
void TestEditors::rangesCannotBeExceeded()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(31);
    QLineEdit *code = EvacForm(*editor).m_outpostResetCodeEdit;
    code->clear();
    // Sent as single key presses, so the field judges each one: the letters are dropped, 1, 2, 3
    // and 4 are taken, and the 5 finds the code full.
    QTest::keyClicks(code, u"1a2b3c45"_s);
    QCOMPARE(code->text(), u"1234"_s);
    EvacForm(*editor).m_useCallpointRelayCheckBox->setChecked(true);
    EvacForm(*editor).m_relayModeComboBox->setCurrentIndex(1);
    // QSpinBox pulls a value above its maximum down to it, so 11 becomes 10.
    EvacForm(*editor).m_relayTimerSpinBox->setValue(11);
    QCOMPARE(EvacForm(*editor).m_relayTimerSpinBox->value(), 10);
    EvacForm(*editor).m_cancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    editor = rig.open(2);
    QLineEdit *duration = EvacForm(*editor).m_durationEdit;
    QTest::keyClicks(duration, u"-x123456"_s);
    QCOMPARE(duration->text(), u"12345"_s); // digits only, five at most
    duration->clear();
    // The field limits the number of digits and not the value: 99999 can be typed although it lies
    // above 86400, and such a value is turned down on OK.
    QTest::keyClicks(duration, u"99999"_s);
    QCOMPARE(duration->text(), u"99999"_s);
    EvacForm(*editor).m_cancel->click();
}

// Plays what stands in the field, before anything is accepted. The player exists only after a
// first file has passed the check.
void TestEditors::preview()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(1);
    const EvacForm form(*editor);
    // A file that cannot be played is refused before any player is made.
    form.m_fileEdit->setText(m_alarms.emptyFile);
    form.m_playButton->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"The file %1 is empty."_s.arg(m_alarms.emptyFile)});
    // The text is the one an empty file gets on OK, but the title is a different one, since here
    // it is the playback that was refused.
    QCOMPARE(rig.messages.shown.first().title, u"Player error"_s);
    QVERIFY(!editor->player());

    form.m_fileEdit->setText(m_alarms.file);
    form.m_playButton->click();
    QVERIFY(editor->player());
    QCOMPARE(editor->player()->source(), QUrl::fromLocalFile(m_alarms.file));
    // Stopped before the editor is closed, so the playback does not run on into its end.
    editor->player()->stop();
    form.m_cancel->click();
}

// Checks the buttons that lead out of the editor, and then what the controller does for kinds of
// device without a module editor.
void TestEditors::laterFeaturesAndOtherKinds()
{
    Rig rig;
    rig.addInstallation();
    EvacDlg *editor = rig.open(2);
    // The ISS button opens the integration dialog (tests/gui/iss follow it further).
    EvacForm(*editor).m_iss->click();
    QVERIFY(editor->openChildDialog());
    QCOMPARE(editor->openChildDialog()->windowTitle(), u"ISS SecurOS Integration"_s);
    editor->openChildDialog()->reject();
    // The pointer is cleared only once events have been processed, so the macro keeps the event
    // loop running and retries until then.
    QTRY_VERIFY(!editor->openChildDialog());
    EvacForm(*editor).m_voiceCtrlBut->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"This feature comes in a later version."_s});
    QCOMPARE(rig.messages.shown.first().title, u"Info"_s);
    QCOMPARE(EvacForm(*editor).m_iss->iconSize(), QSize(64, 16));
    QVERIFY(!EvacForm(*editor).m_iss->icon().isNull());
    // While one editor is open, no second one opens.
    rig.controller.openEditor(rig.row(1));
    // The request for host 1 has no effect and the editor of host 2 stays the open one.
    QCOMPARE(rig.controller.openEditorDialog(), editor);
    EvacForm(*editor).m_cancel->click();

    // An amplifier has its own editor, which is no module editor; a Hub has nothing to set.
    rig.messages.shown.clear();
    rig.controller.openEditor(rig.row(11));
    // The controller tells two things apart: openEditorDialog is for module editors, openDialog
    // for the dialog of another kind. An amplifier fills only the second.
    QVERIFY(!rig.controller.openEditorDialog());
    QVERIFY(rig.controller.openDialog());
    QVERIFY(rig.messages.shown.isEmpty());
    rig.controller.openDialog()->reject();
    rig.controller.openEditor(rig.row(51));
    QVERIFY(!rig.controller.openEditorDialog());
    QVERIFY(!rig.controller.openDialog());
    QCOMPARE(rig.messages.shown.size(), 1);
    // Only the end of the message is compared, so what stands in front of it may vary.
    QVERIFY(rig.messages.texts().first().endsWith(
            u" has nothing to set: a device of this kind takes no settings from the "
            "configurator."_s));
}

// Two languages with five rows each. Host 0 is no device but stands for the two small dialogs, and
// the entries are ones whose visible parts differ, as kindParts shows.
void TestEditors::textsFitBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("host");
    QTest::addColumn<QList<int>>("entries");
    for (const QString &language : {u"en"_s, u"ru"_s}) {
        QTest::addRow("%s Evac", qPrintable(language)) << language << 1 << QList<int>{0, 9};
        QTest::addRow("%s Outpost", qPrintable(language)) << language << 2 << QList<int>{0, 8, 9};
        QTest::addRow("%s Desk", qPrintable(language)) << language << 31 << QList<int>{0};
        QTest::addRow("%s Expander", qPrintable(language)) << language << 41 << QList<int>{0};
        QTest::addRow("%s dialogs", qPrintable(language)) << language << 0 << QList<int>{};
    }
}

// Measures each visible text against the room its widget has, in English and in Russian. Findings
// are collected in a list and reported together, so one run shows every place found.
void TestEditors::textsFitBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(int, host);
    QFETCH(QList<int>, entries);
    QTranslator translator;
    if (language == u"ru"_s) {
        // Installed before the dialogs are made, since they take their texts on construction. The
        // translator is a local object and must stay alive as long as it is installed.
        QVERIFY(translator.load(u":/i18n/Configurator_ru.qm"_s));
        QCoreApplication::installTranslator(&translator);
    }
    // With the program's style sheet, whose fonts and paddings are what the user sees.
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    // The translator and style sheet belong to the application, so both are taken back on every
    // way out, a failed check included. The rig is declared later and is therefore destroyed
    // first, while the language is still in place.
    const auto cleanup = qScopeGuard([&translator] {
        QCoreApplication::removeTranslator(&translator);
        qApp->setStyleSheet(QString());
    });

    QStringList cut;
    const auto check = [&cut](QWidget *dialog) {
        // Lets pending layout work finish; widths read right after a change of entry could still
        // be the old ones.
        QApplication::processEvents();
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            // Hidden widgets are skipped because their size may never have been laid out. The
            // caller therefore has to bring each state onto the screen and call this again.
            if (!widget->isVisibleTo(dialog))
                continue;
            const QString name = widget->objectName();
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                const int needed = label->fontMetrics().horizontalAdvance(label->text());
                if (!label->text().isEmpty() && needed > label->contentsRect().width())
                    cut.append(u"%1 \"%2\" %3 > %4"_s.arg(name, label->text())
                                       .arg(needed)
                                       .arg(label->contentsRect().width()));
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                // What the style asks for the text, icon and indicator; a push button's hint has a
                // floor of its own that a narrow "..." button need not reach, so its text and icon
                // with a margin are enough there.
                QString text = button->text();
                // The ampersand marks the shortcut letter and takes no room on the button, so it
                // must not be measured.
                text.remove(u'&');
                int needed = button->sizeHint().width();
                if (qobject_cast<QPushButton *>(button)) {
                    // 16 is the margin around the text, and an icon adds its width and a gap of 4.
                    // A button with a 64 wide icon and no text would need 16 + 64 + 4 = 84.
                    int content = button->fontMetrics().horizontalAdvance(text) + 16;
                    if (!button->icon().isNull())
                        content += button->iconSize().width() + 4;
                    // Taking the smaller value can only lower the demand. Check boxes and radio
                    // buttons do not come here and keep the full size hint, which includes their
                    // indicator.
                    needed = std::min(needed, content);
                }
                if (needed > button->width())
                    cut.append(u"%1 \"%2\" %3 > %4"_s.arg(name, text)
                                       .arg(needed)
                                       .arg(button->width()));
            } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
                // A style sheet keeps room for a sort mark beside each title that the title's size
                // does not count.
                const int mark
                        = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
                // A stretched last section simply gets the remaining width and is left out: with
                // four sections and stretching on, sections 0 to 2 are measured.
                for (int section = 0;
                     section < header->count() - (header->stretchLastSection() ? 1 : 0);
                     ++section) {
                    const int needed = header->sectionSizeHint(section) + mark;
                    if (!header->isSectionHidden(section) && needed > header->sectionSize(section))
                        cut.append(u"%1 section %2: %3 > %4"_s.arg(header->parent()->objectName())
                                           .arg(section)
                                           .arg(needed)
                                           .arg(header->sectionSize(section)));
                }
            } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
                // Measures the entry that is selected at the moment, so a longer one counts only
                // if it is selected when the check runs.
                const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
                if (needed > combo->width())
                    cut.append(u"%1 \"%2\" %3 > %4"_s.arg(name, combo->currentText())
                                       .arg(needed)
                                       .arg(combo->width()));
            }
        }
    };

    Rig rig;
    rig.addInstallation();
    if (host == 0) {
        // The small dialogs are made directly and without an editor. The second one is measured
        // twice, as a file choice and as a text, because the switch changes what it shows.
        DeskSelectDialog select(rig.table, rig.rebuild(), isAmplifier);
        select.show();
        check(&select);
        FileOrTextDlg message(AlarmMessage{}, true, rig.messages, rig.files);
        message.show();
        check(&message);
        message.findChild<QCheckBox *>(u"fileOrTextBox"_s)->setChecked(true);
        check(&message);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        return;
    }
    EvacDlg *editor = rig.open(host);
    QVERIFY(editor);
    QCOMPARE(editor->size(), QSize(896, 601));
    QCOMPARE(EvacForm(*editor).m_ok->text() == u"OK"_s, true);
    // The label has its English text exactly when the language is English. Without this a
    // translation that was loaded but not used would pass as fitting.
    QCOMPARE(EvacForm(*editor).label1->text() == u"Alarm file:"_s,
             language == u"en"_s); // the language is in use
    for (int entry : entries) {
        chooseEntry(editor, entry);
        check(editor);
    }
    // The relay controls are hidden in a fresh console, so they are brought up here and measured
    // as a further state.
    if (host == 31) {
        EvacForm(*editor).m_useCallpointRelayCheckBox->setChecked(true);
        EvacForm(*editor).m_relayModeComboBox->setCurrentIndex(1);
        check(editor);
    }
    // The window must not have grown: a dialog that widens for long texts would fit them and still
    // break the intended size.
    QCOMPARE(editor->size(), QSize(896, 601));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    EvacForm(*editor).m_cancel->click();
}

// Not a check: with HALVION_SCREENSHOT_PATH set, the README's picture of the evacuation module
// editor is taken, beside the main window's picture (or into the folder the variable names).
void TestEditors::screenshot()
{
    // Without the variable the case reports itself as skipped, so normal runs write no picture.
    const QString path = qEnvironmentVariable("HALVION_SCREENSHOT_PATH");
    if (path.isEmpty())
        QSKIP("HALVION_SCREENSHOT_PATH is not set");
    // A folder is used as it is, and for a file its folder is taken: with pictures/main.png the
    // result goes to pictures/evac_editor.png.
    const QFileInfo target(path);
    const QDir folder = target.isDir() ? QDir(path) : target.absoluteDir();
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    Rig rig;
    rig.addInstallation();
    rig.add(DeviceType::BoosterL, 13, u"Stairs"_s);
    rig.add(DeviceType::BoosterM, 14, u"Lobby"_s);
    // This path is only displayed. The editor is cancelled at the end, so the file need not exist,
    // and the two MACs give the picture two ticked amplifiers.
    rig.store(2,
              {fileInput(u"/home/installer/alarms/fire_hall.mp3"_s, {macOf(11), macOf(13)}, 120)});
    EvacDlg *editor = rig.open(2);
    QVERIFY(editor);
    EvacForm(*editor).m_ppkpCheck->setChecked(true);
    // Partner 1 is Input2.
    choosePartner(editor, 1);
    // grab renders the widget itself, so nothing lying in front of the window gets into the
    // picture.
    QVERIFY(editor->grab().save(folder.filePath(u"evac_editor.png"_s)));
    if (qEnvironmentVariableIsSet("HALVION_SCREENSHOT_ALL")) {
        chooseEntry(editor, 9);
        QVERIFY(editor->grab().save(folder.filePath(u"evac_editor_common.png"_s)));
    }
    EvacForm(*editor).m_cancel->click();
    // The style sheet is set on the application, so it would otherwise stay on for later dialogs.
    qApp->setStyleSheet(QString());
}

// Supplies main together with the application object that the widgets need. The generated file
// included after it holds the meta-object code of the test class, which has to be included here
// because the class is declared in a source file and not in a header.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
