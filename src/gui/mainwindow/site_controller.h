#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DeviceTableModel;
class FileDialogService;
class MessageService;
class QMenu;
class QToolButton;
class SiteMatchDialog;
class UnsavedWorkWatch;
class UsersModel;
class QWidget;
struct CommonMessageState;
struct DocumentSources;

// The window's site: "Open configuration…" (its menu holds the files last opened or saved, the
// site's match with the devices found, and closing the site), the file named in the window's title
// with the mark of unsaved work, saving to that file, the hash of the configuration password a
// site or a read-back carries (the next document carries it again), and the match shown after
// every search that found something the site does not expect.
class SiteController final : public QObject
{
    Q_OBJECT

public:
    SiteController(DeviceTableModel &table, UsersModel &users, CommonMessageState &common,
                   MessageService &messages, FileDialogService &files, QWidget *window);
    ~SiteController() override;

    // The window's open button and the watch of unsaved work, whose mark the title shows.
    void attach(QToolButton *openButton, UnsavedWorkWatch *unsavedWork);

    // The file the window's configuration was last opened from or saved to (empty: none).
    const QString &path() const { return m_path; }
    QStringList recentFiles() const;
    // The hash of the configuration password the devices are protected with; empty: none known.
    const QByteArray &heldConfigPassword() const { return m_heldConfigPassword; }
    // What the users page says of it (empty when the site is not protected).
    QString protectionNote() const;
    QMenu *menu() const { return m_menu; }
    // The match dialog while it is open.
    SiteMatchDialog *matchDialog() const;

    // Asks for a file, then opens it.
    void openConfiguration();
    // Opens the file as the window's site (asking first when work is unsaved); false when it was
    // not opened (the reason has been told, or the user kept the work).
    bool openFile(const QString &path);
    // The site is closed: its planned rows go, the devices found stay.
    void closeSite();
    // "Save config" to the site's file (the dialog starts there); the path written, or empty.
    QString save(const DocumentSources &sources);
    // A search ended: the match is shown when anything is off.
    void searchFinished();
    // A configuration read back from a device carried this hash (empty: it is not protected).
    void holdConfigPassword(const QByteArray &hash);
    // The match of the site with the devices found, in its dialog.
    void showMatch();

Q_SIGNALS:
    // The file, the protection or the site changed: the title and the users page follow.
    void siteChanged();
    // What the status bar says of the site after it was opened or searched for.
    void statusMessage(const QString &text);

private:
    void remember(const QString &path);
    void tellMatch();
    void setRecentFiles(const QStringList &files);
    void refreshMenu();
    void showTitle();

    DeviceTableModel &m_table;
    UsersModel &m_users;
    CommonMessageState &m_common;
    MessageService &m_messages;
    FileDialogService &m_files;
    QWidget *m_window;
    QMenu *m_menu;
    QPointer<SiteMatchDialog> m_matchDialog;
    UnsavedWorkWatch *m_unsavedWork = nullptr;
    QString m_baseTitle;
    QString m_path;
    QByteArray m_heldConfigPassword;
    QStringList m_recent; // without an application object (tests)
};
