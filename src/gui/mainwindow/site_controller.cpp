/*
 * Keeps the path of the current configuration, its password hash and the recent list in step with
 * the device table while files are opened, saved and closed. Opening and closing first ask about
 * unsaved work, then change the table, then the path and hash, and last refresh the title and emit
 * the signals, so listeners read the new state. After an open or a search the table's rows are
 * counted for the status bar, and the match dialog may follow. The watch of unsaved work arrives
 * through attach(); until then no question is asked.
 */
#include "gui/mainwindow/site_controller.h"

#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/platform/scan_settings.h"
#include "core/site/site_file.h"
#include "core/site/site_match.h"
#include "gui/app/configurator_app.h"
#include "gui/mainwindow/configuration_saver.h"
#include "gui/mainwindow/site_match_dialog.h"
#include "gui/mainwindow/unsaved_work_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Button = MessageService::Button;
using Icon = MessageService::Icon;

SiteController::SiteController(DeviceTableModel &table, UsersModel &users,
                               CommonMessageState &common, MessageService &messages,
                               FileDialogService &files, QWidget *window)
    : QObject(window)
    , m_table(table)
    , m_users(users)
    , m_common(common)
    , m_messages(messages)
    , m_files(files)
    , m_window(window)
    , m_menu(new QMenu(window))
{
    m_menu->setObjectName(u"m_siteMenu"_s);
    connect(m_menu, &QMenu::aboutToShow, this, &SiteController::refreshMenu);
    // Filled here as well, so the menu has its entries before it is first about to show.
    refreshMenu();
}

SiteController::~SiteController() = default;

SiteMatchDialog *SiteController::matchDialog() const
{
    // The QPointer becomes null when the dialog deletes itself on closing, so callers get null
    // rather than a dangling pointer.
    return m_matchDialog;
}

void SiteController::attach(QToolButton *openButton, UnsavedWorkWatch *unsavedWork)
{
    m_unsavedWork = unsavedWork;
    // Taken before a file name is put into the title, since showTitle() builds each new title from
    // this text.
    m_baseTitle = m_window->windowTitle();
    if (openButton) {
        openButton->setMenu(m_menu);
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
        connect(openButton, &QToolButton::clicked, this, &SiteController::openConfiguration);
    }
    // The mark goes with a file's name in the title.
    if (unsavedWork)
        connect(unsavedWork, &UnsavedWorkWatch::unsavedWorkChanged, this, [this](bool unsaved) {
            // Without a file the title has no "[*]" placeholder, and Qt needs one to show the
            // modified mark.
            if (!m_path.isEmpty())
                m_window->setWindowModified(unsaved);
        });
}

QStringList SiteController::recentFiles() const
{
    // With an application object the list lives there, and m_recent stays unused; setRecentFiles()
    // makes the same choice, so reads and writes meet in one place.
    if (const ConfiguratorApp *app = ConfiguratorApp::instance())
        return app->recentConfigurations;
    return m_recent;
}

void SiteController::setRecentFiles(const QStringList &files)
{
    if (ConfiguratorApp *app = ConfiguratorApp::instance())
        app->recentConfigurations = files;
    else
        m_recent = files;
}

void SiteController::remember(const QString &path)
{
    QStringList files = recentFiles();
    // Removing the path first moves a known file to the front instead of listing it twice: A, B, C
    // becomes C, A, B after C is used. The cut to maxRecentConfigurations then drops the oldest.
    files.removeAll(path);
    files.prepend(path);
    setRecentFiles(files.mid(0, maxRecentConfigurations));
}

void SiteController::refreshMenu()
{
    m_menu->clear();
    m_menu->addAction(tr("&Open configuration…"), this, &SiteController::openConfiguration);
    const QStringList files = recentFiles();
    if (!files.isEmpty())
        m_menu->addSection(tr("Recent configurations"));
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        // The path is captured by value because the local list is gone by the time the entry is
        // chosen, and openFile() rewrites the stored one.
        QAction *recent
                = m_menu->addAction(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(path)),
                                    this, [this, path] { openFile(path); });
        recent->setData(path);
    }
    m_menu->addSeparator();
    m_menu->addAction(tr("Site and devices &found…"), this, &SiteController::showMatch)
            ->setEnabled(m_table.isSiteOpen());
    // A path alone is enough here: saving sets one even when no site is open in the table.
    m_menu->addAction(tr("&Close configuration"), this, &SiteController::closeSite)
            ->setEnabled(m_table.isSiteOpen() || !m_path.isEmpty());
}

void SiteController::showTitle()
{
    if (m_baseTitle.isEmpty())
        m_baseTitle = m_window->windowTitle();
    // Gives "plan.xml[*] - Title" for a file plan.xml. Both texts go into one arg() call, so a
    // "%2" within the file name is not taken for a placeholder.
    m_window->setWindowTitle(
            m_path.isEmpty() ? m_baseTitle
                             : u"%1[*] - %2"_s.arg(QFileInfo(m_path).fileName(), m_baseTitle));
    // Set after the title, which must already hold the placeholder.
    if (!m_path.isEmpty())
        m_window->setWindowModified(m_unsavedWork && m_unsavedWork->hasUnsavedWork());
}

QString SiteController::protectionNote() const
{
    if (m_heldConfigPassword.isEmpty())
        return {};
    return tr("The devices are protected by a configuration password. Only its hash is in the "
              "configuration, so it cannot be shown: the devices keep that password when the "
              "configuration is saved or sent, unless a new one is typed here.");
}

void SiteController::openConfiguration()
{
    const QString start = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    const QString path = m_files.openFileName(tr("Open configuration"), start,
                                              tr("Configuration files (*.xml)"));
    if (!path.isEmpty())
        openFile(path);
}

bool SiteController::openFile(const QString &path)
{
    if (m_unsavedWork && m_unsavedWork->hasUnsavedWork()
        && m_messages.show(Icon::Question, tr("Confirmation"),
                           tr("The devices or users were edited since the configuration was last "
                              "saved or copied to the devices. Open %1 and lose the changes?")
                                   .arg(QDir::toNativeSeparators(path)),
                           {Button::Yes, Button::No})
                != Button::Yes)
        return false;
    // The path, the hash and the recent list are still untouched here, so a failed open leaves
    // them describing the previous configuration.
    const SiteFile::Opened opened = SiteFile::open(path, m_table, m_users, m_common);
    if (!opened.opened) {
        m_messages.show(Icon::Critical, tr("Error"), opened.error, {Button::Ok});
        // Just a file that no longer exists leaves the recent list; one that exists but could not
        // be read stays, to be tried again. The absolute form is compared because remember() is
        // given absolute paths.
        if (!QFileInfo::exists(path)) {
            QStringList files = recentFiles();
            files.removeAll(QFileInfo(path).absoluteFilePath());
            setRecentFiles(files);
        }
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_heldConfigPassword = opened.configPassword;
    remember(m_path);
    // What was just loaded counts as saved. This comes before showTitle(), which asks the watch
    // whether to set the mark.
    if (m_unsavedWork)
        m_unsavedWork->markSaved();
    showTitle();
    Q_EMIT siteChanged();
    tellMatch();

    QStringList notes;
    if (!opened.configPassword.isEmpty())
        notes.append(protectionNote());
    if (const QString files = SiteFile::filesText(opened.files); !files.isEmpty())
        notes.append(files);
    // The password note and the text about files share one box, parted by an empty line; with
    // neither, no box appears.
    if (!notes.isEmpty())
        m_messages.show(Icon::Information, tr("Info"), notes.join(u"\n\n"_s), {Button::Ok});
    // Comes after the notes have been answered. A match that is not empty does not open the dialog
    // by itself: the open must also have joined at least one device.
    if (opened.joined > 0 && !SiteMatch::of(m_table).isEmpty())
        showMatch();
    return true;
}

void SiteController::closeSite()
{
    if (m_unsavedWork && m_unsavedWork->hasUnsavedWork()
        && m_messages.show(Icon::Question, tr("Confirmation"),
                           tr("The devices or users were edited since the configuration was last "
                              "saved or copied to the devices. Close the configuration and lose "
                              "the changes?"),
                           {Button::Yes, Button::No})
                != Button::Yes)
        return;
    // Closed while the site is still open in the table the dialog was built on.
    if (m_matchDialog)
        m_matchDialog->close();
    m_table.setSiteOpen(false);
    m_path.clear();
    m_heldConfigPassword.clear();
    if (m_unsavedWork)
        m_unsavedWork->markSaved();
    showTitle();
    Q_EMIT siteChanged();
    // The empty text clears the site's counts from the status bar.
    Q_EMIT statusMessage(QString());
}

QString SiteController::save(const DocumentSources &sources)
{
    // The saver gets the current path as its starting point. An empty result means nothing was
    // written, and the path, recent list and table then stay as they were.
    QString path = ConfigurationSaver(m_messages, m_files).save(m_users, sources, m_path);
    if (path.isEmpty())
        return {};
    m_path = QFileInfo(path).absoluteFilePath();
    remember(m_path);
    // The addresses the file now gives are the ones the devices answered from.
    m_table.markSiteAddressesSaved();
    showTitle();
    Q_EMIT siteChanged();
    return path;
}

void SiteController::searchFinished()
{
    if (!m_table.isSiteOpen())
        return;
    // The status bar gets its counts after each search with a site open; the dialog follows just
    // when the match has something to show.
    tellMatch();
    if (!SiteMatch::of(m_table).isEmpty())
        showMatch();
}

void SiteController::tellMatch()
{
    int devices = 0;
    int planned = 0;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        // Planned rows are taken to be part of the site, so the answered count is a difference: 10
        // site rows with 3 planned give "7 of its 10 devices answered, 3 planned". Rows outside
        // the site count in neither.
        devices += m_table.isInSite(row) ? 1 : 0;
        planned += m_table.isPlanned(row) ? 1 : 0;
    }
    Q_EMIT statusMessage(tr("Site %1: %2 of its %3 devices answered, %4 planned.")
                                 .arg(QFileInfo(m_path).fileName())
                                 .arg(devices - planned)
                                 .arg(devices)
                                 .arg(planned));
}

void SiteController::holdConfigPassword(const QByteArray &hash)
{
    // An unchanged hash emits nothing, which spares listeners a needless update. An empty hash is
    // a valid change and ends the protection note.
    if (hash == m_heldConfigPassword)
        return;
    m_heldConfigPassword = hash;
    Q_EMIT siteChanged();
}

void SiteController::showMatch()
{
    if (!m_table.isSiteOpen())
        return;
    if (!m_matchDialog) {
        // One dialog serves repeated calls and is refreshed while it exists. Once closed it
        // deletes itself, the pointer turns null, and the next call builds a new one.
        m_matchDialog = new SiteMatchDialog(m_table, m_window);
        m_matchDialog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_matchDialog->refresh();
    }
    m_matchDialog->show();
    m_matchDialog->raise();
}
