#pragma once

#include "core/model/alarm_input.h"

#include <QDialog>

#include <memory>

class FileDialogService;
class MessageService;

namespace Ui {
class FileOrTextDlg;
}

// Edits one alarm message: a file to play, a text, an event voiceover (where offered) or none.
class FileOrTextDlg final : public QDialog
{
    Q_OBJECT

public:
    FileOrTextDlg(const AlarmMessage &message, bool offerVoiceover, MessageService &messages,
                  FileDialogService &files, QWidget *parent = nullptr);
    ~FileOrTextDlg() override;

    // The edited message, after acceptance.
    AlarmMessage message() const { return m_message; }

    void accept() override;

private:
    void showControls();
    void chooseFile();
    void dropReaction();

    std::unique_ptr<Ui::FileOrTextDlg> m_ui;
    MessageService &m_messages;
    FileDialogService &m_files;
    AlarmMessage m_message;
    QString m_lastDirectory;
};
