#pragma once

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

Q_SIGNALS:
    // An accepted edit was stored on the row.
    void settingsStored(int row);

private:
    void store(QDialog *editor);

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
