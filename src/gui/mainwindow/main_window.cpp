/*
 * Ties the device table, the users, the link and the feature controllers to one window, and holds
 * the work list and common-message state they share. A click or page signal ends in a controller
 * or the upload flow, and busy signals come back to the state object, whose commandsChanged makes
 * showCommands() set the controls. The constructor's order matters, because later stages use
 * objects made by earlier ones. The users page may not exist yet, so code here either tests
 * m_usersPage or calls usersPage(), which makes it.
 */
#include "gui/mainwindow/main_window.h"

#include "ui_main_window.h"

#include "core/common/device_kinds.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"
#include "gui/app/window_icon.h"
#include "gui/archiver/archiver_controller.h"
#include "gui/dhcp/dhcp_controller.h"
#include "gui/discovery/search_controller.h"
#include "gui/editors/editors_controller.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window_state.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/mainwindow/unsaved_work_watch.h"
#include "gui/mainwindow/upload_flow.h"
#include "gui/mainwindow/users_page.h"
#include "gui/network/network_setup_controller.h"
#include "gui/operations/line_measurement_controller.h"
#include "gui/operations/operations_controller.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/widgets/language_button.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

// The body must read m_options, not the parameter that was moved from. m_services is built from
// m_options and m_messages from m_services; members are initialised in the order the class
// declares them, so those declarations must keep their order.
MainDlg::MainDlg(MainWindowOptions options, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::MainDlg>())
    , m_options(std::move(options))
    , m_services(m_options, this)
    , m_messages(&m_services.messages())
{
    m_table = new DeviceTableModel(this);
    m_users = new UsersModel(this);
    m_link = new DeviceLink(m_options.configurationPort, this);

    m_ui->setupUi(this);
    setSizeGripEnabled(false);
    setWindowIcon(configuratorWindowIcon());
    setWindowTitle(windowTitle() + u' ' + QString::number(carriedMajorVersion()));
    m_ui->m_updateDevicesSoftBut->setToolTip(
            OperationsController::softwareUpdateUnavailableReason());
    m_ui->m_DHCPBut->setIcon(DhcpController::statusIcon(false));

    // The callback spells out its reference return type: without it the lambda would return a
    // copy, and the reference handed on by the std::function would point to a dead temporary. It
    // reads m_devicesPage, which is still null here, so it must not be called before buildPages().
    m_controllers = std::make_unique<MainWindowControllers>(
            MainWindowControllers::Shared{*m_link, *m_table, *m_users, m_services.keys(),
                                          *m_messages, m_services.files(), m_commonMessage,
                                          [this]() -> const WorkList & {
                                              return rebuildWorkList();
                                          }},
            m_options, this);
    m_state = new MainWindowState(*m_table, *m_users, m_controllers->stateProbes(), this);
    m_unsavedWork = new UnsavedWorkWatch(
            *m_table, *m_users, m_controllers->operations().engine(),
            [this] { return m_state->isBusy(); }, this);
    buildPages();
    // The flow reaches the users page through two callbacks: the first may give null and leaves
    // the page unmade, the second makes it on demand. The devices page goes in as a reference, so
    // buildPages() has to come first.
    m_uploads = new UploadFlow({*m_table, *m_users, *m_messages, m_commonMessage, m_workList,
                                [this]() -> const WorkList & { return rebuildWorkList(); },
                                *m_devicesPage, [this] { return m_usersPage; },
                                [this]() -> UsersPage & { return usersPage(); }, *m_controllers},
                               this);
    m_controllers->site().attach(m_ui->m_openConfigBut, m_unsavedWork);
    m_ui->m_measureLinkBut->setMenu(m_controllers->lineMeasurement().menu());
    addLanguageButton();
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_ui->m_statusBarLayout->addWidget(m_statusBar);
    m_statusBar->addPermanentWidget(m_controllers->lineMeasurement().stopButton());
    connectPages();
    connectButtons();
    connectControllers();
    listenOnConfigurationPort();
    // The kind names go with the window's language: a Russian window shows the Russian names, an
    // English one the keys; only when the language is not known does the system's locale decide.
    chooseDeviceTypeNames(m_options.language == u"ru"_s          ? u"ru_RU"_s
                                  : m_options.language.isEmpty() ? QLocale::system().name()
                                                                 : m_options.language);
    // commandsChanged tells of later changes; the first state has to be put on the controls by
    // hand.
    showCommands();
}

MainDlg::~MainDlg()
{
    // The state, the watch and the upload flow follow everything else: they go first, then the
    // controllers, whose engines talk to the link and the table.
    delete m_state;
    delete m_unsavedWork;
    delete m_uploads;
    // Reset here and not left to the member: m_commonMessage is declared after m_controllers, so
    // it would be destroyed first, although the controllers were handed a reference to it.
    m_controllers.reset();
}

quint16 MainDlg::configurationPort() const
{
    return m_link->announcementPort();
}

void MainDlg::buildPages()
{
    m_devicesPage = new DevicesPage(*m_table, m_ui->m_pageHolder);
    m_devicesPage->setSelectionEnabled(m_options.selectionEnabled);
    // The choices must be in place before the link is bound, since bindLinkToChosenAddress() asks
    // the page for its chosen address.
    m_devicesPage->setInterfaceChoices(ipv4InterfaceEntries());
    bindLinkToChosenAddress();
    m_controllers->operations().confirmations().setHiddenRowTest(
            [this](int row) { return m_devicesPage->isFilteredOut(row); });
}

UsersPage &MainDlg::usersPage()
{
    if (!m_usersPage) {
        // Made when first needed: it is hidden at the start, and building it (and styling it
        // with the window) took a noticeable part of the start-up.
        m_usersPage = new UsersPage(*m_users, *m_messages, m_ui->m_pageHolder);
        // An explicit hide keeps the page from appearing together with its parent. The values set
        // after it are the present ones; later changes come from showCommands(), resizeEvent() and
        // the siteChanged handler, which skip a page not yet made. A new value pushed there must
        // be set here too, or a page made late would miss it.
        m_usersPage->hide();
        m_usersPage->setEnabled(m_state->commands().usersPage);
        m_usersPage->resize(m_ui->m_pageHolder->size());
        m_usersPage->setProtectionNote(m_controllers->site().protectionNote());
    }
    return *m_usersPage;
}

QWidget *MainDlg::page(int index)
{
    if (index == MainWindowState::devicesPage)
        return m_devicesPage;
    return &usersPage();
}

// An address fixed in the options beats the user's choice: with bindAddress set, interfaceChosen
// binds the link to that same address again. value_or() evaluates its argument in either case, so
// m_devicesPage must exist.
void MainDlg::bindLinkToChosenAddress()
{
    // Without any interface the link works from the any-address.
    m_link->bindTo(m_options.bindAddress.value_or(m_devicesPage->chosenAddress()));
}

void MainDlg::addLanguageButton()
{
    auto *button = new LanguageButton(m_options.language, this);
    m_ui->horizontalLayout->insertWidget(0, button);
    // The comparison is with the language this run started in. Started with "en", choosing "ru"
    // shows the note and choosing "en" again clears it, yet languageChosen goes out both times, so
    // a listener also learns of the return.
    connect(button, &LanguageButton::languageChosen, this, [this](const QString &code) {
        m_statusBar->showMessage(code == m_options.language
                                         ? QString()
                                         : tr("The language changes at the next start."));
        Q_EMIT languageChosen(code);
    });
}

void MainDlg::listenOnConfigurationPort()
{
    QString error;
    if (m_link->listenForAnnouncements(&error))
        return;
    m_state->listenFailed();
    m_messages->show(
            MessageService::Icon::Critical, tr("Error"),
            tr("Can't listen configuration port") + u'\n'
                    + tr("Port %1: %2").arg(QString::number(m_options.configurationPort), error),
            {MessageService::Button::Ok});
}

void MainDlg::connectPages()
{
    const MainWindowControllers &features = *m_controllers;
    DevicesPage *page = m_devicesPage;
    connect(page, &DevicesPage::refreshRequested, &features.search(),
            &SearchController::startRefresh);
    connect(page, &DevicesPage::anotherNetworkRequested, &features.search(),
            &SearchController::openAnotherNetwork);
    connect(page, &DevicesPage::quickSetupTestRequested, this,
            [this] { runQuickSetup(QuickSetup::Form::Test); });
    connect(page, &DevicesPage::quickSetupRequested, this,
            [this] { runQuickSetup(QuickSetup::Form::Normal); });
    // While a site is open the common-message state outlives the emptied table; otherwise it goes
    // back to its defaults. It is assigned in place because the controllers and the upload flow
    // were given this very object.
    connect(page, &DevicesPage::tableCleared, this, [this] {
        m_commonMessage = m_table->isSiteOpen() ? m_commonMessage : CommonMessageState{};
        m_workList = {};
        m_state->updateDeviceCommands();
    });
    connect(page, &DevicesPage::interfaceChosen, this, &MainDlg::bindLinkToChosenAddress);
    connect(page, &DevicesPage::settingsRequested, &features.editors(),
            &EditorsController::openEditor);
    connect(page, &DevicesPage::scannerRequested, &features.scanner(),
            &ScannerController::showWindow);
    connect(page, &DevicesPage::rowMenuOpened, this,
            [this](const WorkList &row) { m_workList = row; });
    connect(page, &DevicesPage::operationRequested, &features.operations(),
            &OperationsController::runAsked);
    connect(page, &DevicesPage::networkSetupRequested, &features.networkSetup(),
            &NetworkSetupController::openFor);
    connect(page, &DevicesPage::rowRemoved, this, [this] {
        rebuildWorkList();
        m_state->updateDeviceCommands();
    });
}

void MainDlg::connectButtons()
{
    const MainWindowControllers &features = *m_controllers;
    connect(m_ui->m_archiverButton, &QPushButton::clicked, &features.archiver(),
            &ArchiverController::openWindow);
    connect(m_ui->m_DHCPBut, &QPushButton::clicked, &features.dhcp(), &DhcpController::openDialog);
    // The wizard gets the selected rows, not the work list, so having none selected reaches it as
    // an empty list rather than as every row.
    connect(m_ui->m_settingsWizardButton, &QPushButton::clicked, this, [this] {
        m_controllers->setup().openSettingsWizard(m_devicesPage->selectedRows(),
                                                  m_devicesPage->table());
    });
    // The work lists are copies: the table may change while their questions are open.
    connect(m_ui->m_updateDevicesSoftBut, &QPushButton::clicked, this, [this] {
        const WorkList workList = rebuildWorkList();
        m_controllers->operations().startSoftwareUpdate(workList);
    });
    connect(m_ui->m_networkBut, &QPushButton::clicked, this, [this] {
        const WorkList workList = rebuildWorkList();
        m_controllers->networkSetup().openFor(workList);
    });
    connect(m_ui->m_saveConfigBut, &QPushButton::clicked, this, &MainDlg::saveConfiguration);
    connect(m_ui->m_backBut, &QPushButton::clicked, this, &MainDlg::back);
    connect(m_ui->m_compareBut, &QPushButton::clicked, this,
            [this] { m_uploads->compare(m_state->page() == MainWindowState::devicesPage); });
    connect(m_ui->m_ok, &QPushButton::clicked, this, &MainDlg::next);
}

void MainDlg::connectControllers()
{
    const MainWindowControllers &features = *m_controllers;
    connect(m_state, &MainWindowState::commandsChanged, this, &MainDlg::showCommands);
    connect(&features.site(), &SiteController::siteChanged, this, [this] {
        rebuildWorkList(); // an opened or closed site changes which rows are sent
        if (m_usersPage)
            m_usersPage->setProtectionNote(m_controllers->site().protectionNote());
    });
    DeviceSearch &search = features.search().search();
    connect(&search, &DeviceSearch::deviceReplyReceived, this, &MainDlg::deviceReplyReceived);
    connect(this, &MainDlg::deviceReplyReceived, &features.scanner(),
            &ScannerController::handleDeviceReply);
    connect(&features.search(), &SearchController::busyChanged, m_state,
            &MainWindowState::setSearching);
    connect(&search, &DeviceSearch::totalChanged, m_devicesPage, &DevicesPage::setTotal);
    connect(&search, &DeviceSearch::searchFinished, this, [this](const WorkList &workList) {
        m_workList = workList;
        m_state->updateDeviceCommands();
    });
    // The operation starts before the search flag is cleared; the other way round there would be a
    // moment with neither, and commands could come on in between.
    connect(&search, &DeviceSearch::keyExchangeRequested, this, [this](const WorkList &workList) {
        m_controllers->operations().run(Operation::KeyExchange, workList);
        m_state->setSearching(false); // busy on with the operation
    });
    connect(&features.operations(), &OperationsController::busyChanged, m_state,
            &MainWindowState::operationsChanged);
    connect(&features.lineMeasurement(), &LineMeasurementController::busyChanged, m_state,
            &MainWindowState::operationsChanged);
    connect(&features.operations().engine(), &OperationEngine::loadProgressChanged, this,
            &MainDlg::loadProgressChanged);

    // The sources connected below share one line of text: the newest message replaces whatever
    // stands there, and an empty one clears another source's message.
    const auto showStatus = [this](const QString &text) {
        m_statusBar->showMessage(text); // an empty text clears it
    };
    connect(&features.lineMeasurement(), &LineMeasurementController::statusTextChanged, this,
            showStatus);
    connect(&features.dhcp(), &DhcpController::statusMessage, this, showStatus);
    connect(&search, &DeviceSearch::refusalsTold, this, showStatus);
    connect(&features.site(), &SiteController::statusMessage, this, showStatus);
    connect(&features.dhcp(), &DhcpController::runningChanged, this, [this](bool running) {
        m_ui->m_DHCPBut->setIcon(DhcpController::statusIcon(running));
    });
    connect(&features.dhcp(), &DhcpController::interfaceSelectionEnabled, m_devicesPage,
            &DevicesPage::setInterfaceChoiceEnabled);
}

void MainDlg::showCommands()
{
    const MainWindowState::Commands &on = m_state->commands();
    m_ui->m_ok->setEnabled(on.next);
    m_ui->m_ok->setText(m_state->onLastPage() ? tr("&Copy config") : tr("&Next >"));
    m_ui->m_backBut->setEnabled(on.back);
    m_ui->m_saveConfigBut->setVisible(on.saveShown);
    m_ui->m_saveConfigBut->setEnabled(on.save);
    m_ui->m_openConfigBut->setEnabled(on.openConfiguration);
    m_ui->m_compareBut->setEnabled(on.compare);
    m_ui->m_settingsWizardButton->setEnabled(on.settingsWizard);
    m_ui->m_networkBut->setEnabled(on.network);
    m_ui->m_updateDevicesSoftBut->setEnabled(on.update);
    m_ui->m_measureLinkBut->setEnabled(on.measure);
    m_controllers->lineMeasurement().setLinesOffered(on.measureSound, on.measureLight);
    m_devicesPage->setQuickSetupEnabled(on.quickSetup);
    m_devicesPage->setEnabled(on.devicesPage);
    if (m_usersPage)
        m_usersPage->setEnabled(on.usersPage);
}

void MainDlg::keyPressEvent(QKeyEvent *event)
{
    // A dialog closes on Escape; this window holds the whole job, so the key does nothing here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDlg::closeEvent(QCloseEvent *event)
{
    if (!m_unsavedWork->allowsClosing(*m_messages)) {
        // A refusal returns before the base handler, which would reject and hide the dialog;
        // ignore() tells Qt that the window stays.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Refreshes the list and the severalOutposts flag derived from it together, so code that assigns
// m_workList directly leaves the flag as it was. The returned reference shows later rebuilds as
// well; copy the list to keep one state of it.
const WorkList &MainDlg::rebuildWorkList()
{
    m_workList = m_devicesPage->workList();
    m_commonMessage.severalOutposts = m_workList.severalOutposts;
    return m_workList;
}

// Checks the page being left, then lets the state move. A state that stays where it was is the
// signal to upload: going from page 0 to 1 swaps the pages, while a click that leaves the page at
// 1 calls startUpload(). An empty table or user list stops here without a message.
void MainDlg::next()
{
    if (m_state->page() == MainWindowState::devicesPage) {
        if (m_table->rowCount() == 0 || !m_uploads->passRowChecks())
            return;
    } else if (m_users->rowCount() == 0 || !m_uploads->passPasswordConfirmation()) {
        return;
    }
    const int from = m_state->page();
    // On the last page the && skips classifyWorkList() and passes false. Before that, the state
    // learns whether m_workList is classed as old protocol, so the list must be current by now.
    m_state->next(!m_state->onLastPage() && classifyWorkList(*m_table, m_workList).oldProtocol);
    if (m_state->page() == from) {
        m_uploads->startUpload();
        return;
    }
    showPage(from);
    if (m_state->onLastPage())
        fitWidthToButtons();
}

void MainDlg::back()
{
    const int from = m_state->page();
    m_state->back();
    if (m_state->page() != from)
        showPage(from);
}

// Call this after the state has moved: the argument is the page left behind, and the page to show
// comes from the state.
void MainDlg::showPage(int hidden)
{
    page(hidden)->hide();
    QWidget *shown = page(m_state->page());
    shown->resize(m_ui->m_pageHolder->size());
    shown->show();
    shown->setFocus();
}

void MainDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitWidthToButtons();
}

void MainDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    m_services.windowPainted();
}

void MainDlg::fitWidthToButtons()
{
    // The initial width is a minimum: the button row of either language (the users page shows
    // one button more) is never squeezed below what its texts need.
    layout()->activate();
    // The wider of the two rows counts, measured after activate() so that changed texts and newly
    // shown buttons are included. With 700 needed, a minimum of 640 and a width of 660, both
    // become 700; a later need of 650 changes nothing, so the window does not shrink on the way
    // back.
    const int needed = std::max(m_ui->m_toolRow->sizeHint().width(),
                                m_ui->horizontalLayout->sizeHint().width());
    if (minimumWidth() < needed)
        setMinimumWidth(needed);
    if (width() < needed)
        resize(needed, height());
}

void MainDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // No null test is needed: Qt holds back the resize events of a hidden widget until it is
    // shown, and by then the constructor has made this page.
    m_devicesPage->resize(m_ui->m_pageHolder->size());
    if (m_usersPage)
        m_usersPage->resize(m_ui->m_pageHolder->size());
}

void MainDlg::saveConfiguration()
{
    // usersPage() makes the page if need be, since its check must pass before the site is saved.
    // An empty path covers both a failed check and a save that gave no file; neither marks the
    // work as saved.
    const QString path = usersPage().checkUsers()
            ? m_controllers->site().save(m_uploads->documentSources())
            : QString();
    if (path.isEmpty())
        return;
    m_unsavedWork->markSaved();
    m_statusBar->showMessage(tr("Configuration saved to %1").arg(QDir::toNativeSeparators(path)));
}

void MainDlg::runQuickSetup(QuickSetup::Form form)
{
    // A request made while busy is dropped without a message. Both forms receive the freshly built
    // work list; the form argument tells them apart.
    if (!m_state->isBusy())
        m_controllers->setup().runQuickSetup(form, rebuildWorkList());
}

std::unique_ptr<QMenu> MainDlg::contextMenuAt(const QPoint &viewportPosition)
{
    return m_devicesPage->contextMenuAt(viewportPosition);
}
