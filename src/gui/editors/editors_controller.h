#pragma once

#include "core/common/device_kinds.h"
#include "core/document/configuration_document.h"

#include <QDialog>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class DeviceTableModel;
class EvacDlg;
class FileDialogService;
class MessageService;
class QWidget;

// Opens the settings editor of a device table row and stores what an accepted editor returns;
// a cancelled editor changes nothing. The main window only wires the devices page to it.
class EditorsController final : public QObject
{
    Q_OBJECT

public:
    EditorsController(DeviceTableModel &table, MessageService &messages, FileDialogService &files,
                      std::function<const WorkList &()> buildWorkList, CommonMessageState &common,
                      QWidget *window);
    ~EditorsController() override;

    // Opens the editor of the row's kind (modal to the window); nothing while one is open.
    void openEditor(int row);
    // The module editor now open, if any.
    EvacDlg *openEditorDialog() const;
    // What the evacuation module editor's voice button opens for the edited row.
    void setVoiceControlOpener(std::function<void(int row, QWidget *editor)> opener);
    // The editor now open, of any kind.
    QDialog *openDialog() const { return m_editor; }

    // Whether the row's kind has an editor (Hub and Helm have nothing to set).
    static bool hasEditor(Enums::DeviceType kind);
    // A new editor of the row's kind under `parent`, reading the row as it is now; nullptr for a
    // kind without one. Its ISS results are stored on the row at once, like the opened editor's.
    QDialog *createEditor(int row, QWidget *parent);
    // Stores what an accepted editor returns on the row, as after the editor's own OK (with the
    // same warning when a call point is left without consoles).
    void storeResult(QDialog *editor, int row);

    DeviceTableModel &table() const { return m_table; }
    MessageService &messages() const { return m_messages; }

Q_SIGNALS:
    // An accepted edit was stored on the row.
    void settingsStored(int row);

private:
    DeviceTableModel &m_table;
    MessageService &m_messages;
    FileDialogService &m_files;
    std::function<const WorkList &()> m_buildWorkList;
    CommonMessageState &m_common;
    QWidget *m_window;
    std::function<void(int row, QWidget *editor)> m_openVoiceControl;
    QPointer<QDialog> m_editor;
    QPersistentModelIndex m_editedRow;
};
