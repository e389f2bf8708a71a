#pragma once

#include "core/wire/crypto.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class FileDialogService;
class MessageService;

namespace Ui {
class ExtractSoftwareWindow;
}

// "Archiver": writes the software the program carries (terminal client, file transfer client,
// console program, and behind a hidden gesture and a password the device software archive) to a
// folder. Items this build does not carry are shown disabled, with a tool tip saying so.
class ExtractSoftwareWindow final : public QDialog
{
    Q_OBJECT

public:
    // Asks for the archive password; none when the user cancelled.
    using PasswordPrompt = std::function<std::optional<QString>(QWidget *parent)>;

    // `messages` and `files` default to boxes and dialogs over this window. Without a verifier
    // (the build was given no password) the archive is never offered.
    ExtractSoftwareWindow(std::optional<Crypto::PasswordRecord> verifier,
                          MessageService *messages = nullptr, FileDialogService *files = nullptr,
                          QWidget *parent = nullptr);
    ~ExtractSoftwareWindow() override;

    // Replaces the text input dialog that asks for the archive password (tests script it).
    void setPasswordPrompt(PasswordPrompt prompt) { m_askPassword = std::move(prompt); }

    // Clicks on "Select output dir" from which on the archive button shows.
    static constexpr int revealingClicks = 5;

public Q_SLOTS:
    void onOpenButtonClicked();
    void onExtractButtonClicked();
    void setExtractButtonEnabled();
    void updateHelmClicked();
    void extractArchiveClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCarriedItems();
    QString chooseFolder();
    void showComplete();

    std::unique_ptr<Ui::ExtractSoftwareWindow> m_ui;
    std::unique_ptr<MessageService> m_ownMessages;
    std::unique_ptr<FileDialogService> m_ownFiles;
    MessageService *m_messages;
    FileDialogService *m_files;
    std::optional<Crypto::PasswordRecord> m_verifier;
    PasswordPrompt m_askPassword;
    bool m_archiveOffered = false;
    int m_labelClicks = 0;
};
