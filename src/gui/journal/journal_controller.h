#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class FileDialogService;
class Journal;
class JournalDialog;
class MessageService;
class QPushButton;
class QWidget;

// The window's journal: the one of the open site (beside its file), else this user's; the
// journal view and the commissioning report are opened from here.
class JournalController final : public QObject
{
    Q_OBJECT

public:
    // `journalFile`: the journal while no site file is open (empty: this user's).
    JournalController(const QString &journalFile, MessageService &messages,
                      FileDialogService &files, QWidget *window);
    ~JournalController() override;

    Journal &journal() const { return *m_journal; }
    // The site file now open (empty: none): the journal beside it is written from now on.
    void setSiteFile(const QString &siteFile);

    // The window's "Journal" button opens the view.
    void attach(QPushButton *journalButton);
    // The journal view (one at a time; a second opening raises it).
    void openJournal();
    JournalDialog *journalDialog() const;

Q_SIGNALS:
    // What the status bar tells (the journal could not be written).
    void statusMessage(const QString &text);

private:
    MessageService &m_messages;
    FileDialogService &m_files;
    QWidget *m_window;
    QString m_defaultFile;
    Journal *m_journal;
    QPointer<JournalDialog> m_dialog;
};
