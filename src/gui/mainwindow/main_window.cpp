#include "gui/mainwindow/main_window.h"

#include "ui_main_window.h"

#include "core/common/device_kinds.h"
#include "core/common/device_version.h"
#include "core/devices/device_table_model.h"
#include "core/devices/quick_setup.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"
#include "core/operations/upload_preparation.h"
#include "core/wire/run_keys.h"
#include "gui/app/configurator_app.h"
#include "gui/archiver/archiver_controller.h"
#include "gui/dhcp/dhcp_controller.h"
#include "gui/discovery/search_controller.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/settings_wizard_window.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/users_page.h"
#include "gui/network/network_setup_controller.h"
#include "gui/operations/line_measurement_controller.h"
#include "gui/operations/operations_controller.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/voices/voice_ctrl_dlg.h"
#include "gui/widgets/box_message_service.h"
#include "gui/widgets/file_dialog_box.h"
#include "gui/widgets/password_delegate.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

QIcon statusIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(0, 0, 12, 12);
    return QIcon(pixmap);
}

// Read as the PNG it is, by Qt's own reader: asked to find the format, Qt loads every image
// format plugin on the system first, a millisecond or more of the start-up.
QIcon windowIconImage()
{
    QImageReader reader(u":/Configurator64.png"_s, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

// The texts the range scan dialog remembers; kept by the application when there is one.
QString &rememberedScanNetwork()
{
    static QString fallback;
    return ConfiguratorApp::instance() ? ConfiguratorApp::instance()->scanNetwork : fallback;
}

QString &rememberedScanRange()
{
    static QString fallback;
    return ConfiguratorApp::instance() ? ConfiguratorApp::instance()->scanRange : fallback;
}

} // namespace

int MainDlg::carriedMajorVersion()
{
    return carriedSoftwareMajor;
}

MainDlg::MainDlg(MainWindowOptions options, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::MainDlg>())
    , m_options(std::move(options))
{
    if (!m_options.messages)
        m_ownMessages = std::make_unique<BoxMessageService>(this);
    m_messages = m_options.messages ? m_options.messages : m_ownMessages.get();
    if (!m_options.files)
        m_ownFiles = std::make_unique<FileDialogBox>(this);
    m_files = m_options.files ? m_options.files : m_ownFiles.get();
    if (!m_options.keys) {
        // The key pair takes up to a second or more: it is made once the window has been
        // painted (see paintEvent), or after a second at the latest.
        m_ownKeys = std::make_unique<RunKeys>(RunKeys::pending());
        m_keysMaker = std::make_unique<RunKeysMaker>(*m_ownKeys, 1000);
    }
    m_keys = m_options.keys ? m_options.keys : m_ownKeys.get();

    m_table = new DeviceTableModel(this);
    m_users = new UsersModel(this);
    m_link = new DeviceLink(m_options.configurationPort, this);

    m_ui->setupUi(this);
    setSizeGripEnabled(false);
    setWindowIcon(windowIconImage());
    setWindowTitle(windowTitle() + u' ' + QString::number(carriedMajorVersion()));
    m_ui->m_saveConfigBut->hide();
    m_ui->m_ok->setEnabled(false);

    buildControllers();
    buildPages();
    fillInterfaceChoice();
    bindLinkToChosenAddress();
    buildMeasureMenu();
    buildLanguageMenu();
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_ui->m_statusBarLayout->addWidget(m_statusBar);
    m_statusBar->addPermanentWidget(m_lineMeasurement->stopButton());
    connectPages();
    connectControllers();
    watchForUnsavedWork();
    listenOnConfigurationPort();
    // Russian kind names go with a Russian system; an English window keeps the English ones.
    chooseDeviceTypeNames(m_options.language == u"en"_s ? u"en"_s : QLocale::system().name());
    makeStatusIcons();
    updateCommandButtons();
    updateSettingsWizardButton();
}

MainDlg::~MainDlg()
{
    // The controllers' engines talk to the link and the table: they go first.
    delete m_editors;
    delete m_scanner;
    delete m_dhcp;
    delete m_lineMeasurement;
    delete m_networkSetup;
    delete m_operations;
    delete m_searchController;
}

quint16 MainDlg::configurationPort() const
{
    return m_link->announcementPort();
}

DhcpServerSlot &MainDlg::dhcpServerSlot() const
{
    return m_dhcp->serverSlot();
}

QDialog &MainDlg::searchingDialog() const
{
    return m_searchController->searchingDialog();
}

void MainDlg::buildControllers()
{
    m_searchController
            = new SearchController(*m_link, *m_table, *m_messages, m_options.timing, this);
    m_searchController->search().setWorkListBuilder([this] { return rebuildWorkList(); });
    m_searchController->search().setFakeDevicesFile(m_options.fakeDevicesFile);
    m_operations = new OperationsController(*m_link, *m_table, *m_users, *m_keys, *m_messages,
                                            m_options.timing, this);
    m_operations->setCommonMessage(&m_commonMessage);
    m_operations->engine().setConcurrentDevices(m_options.concurrentDevices);
    m_networkSetup = new NetworkSetupController(*m_operations, *m_table, *m_messages, this);
    m_lineMeasurement = new LineMeasurementController(*m_table, *m_keys, *m_messages, this);
    m_dhcp = new DhcpController([this] { return m_link->boundAddress(); }, *m_messages, this);
    m_scanner = new ScannerController(
            *m_keys, m_options.messages, [this] { return m_operations->isContacting(); }, this);
    m_archiver = new ArchiverController(m_options.messages, m_options.files, this);
    m_ui->m_updateDevicesSoftBut->setToolTip(
            OperationsController::softwareUpdateUnavailableReason());
    m_editors = new EditorsController(
            *m_table, *m_messages, *m_files,
            [this]() -> const WorkList & { return rebuildWorkList(); }, m_commonMessage, this);
    m_editors->setVoiceControlOpener(
            [this](int row, QWidget *editor) { openVoiceControl(row, editor); });
}

void MainDlg::openVoiceControl(int row, QWidget *editor)
{
    VoiceCtrlContext context;
    context.table = m_table;
    context.row = row;
    context.keys = m_keys;
    context.messages = m_messages;
    QString repository = m_options.voiceRepository;
    if (repository.isEmpty() && ConfiguratorApp::instance())
        repository = ConfiguratorApp::instance()->voiceRepository;
    context.repository = Voices::repositoryAddress(repository);
    context.timing = m_options.timing;
    context.extraCaCertificates = m_options.voiceCaCertificates;
    auto *dialog = new VoiceCtrlDlg(context, editor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void MainDlg::buildPages()
{
    m_devicesPage = new DevicesPage(*m_table, m_ui->m_pageHolder);
    m_devicesPage->setSelectionEnabled(m_options.selectionEnabled);
}

UsersPage &MainDlg::usersPage()
{
    if (!m_usersPage) {
        // Made when first needed: it is hidden at the start, and building it (and styling it
        // with the window) took a noticeable part of the start-up.
        m_usersPage = new UsersPage(*m_users, *m_messages, m_ui->m_pageHolder);
        m_usersPage->hide();
        m_usersPage->setEnabled(m_devicesPage->isEnabled());
        m_usersPage->resize(m_ui->m_pageHolder->size());
    }
    return *m_usersPage;
}

QWidget *MainDlg::page(int index)
{
    if (index == 0)
        return m_devicesPage;
    return &usersPage();
}

QList<QWidget *> MainDlg::builtPages() const
{
    QList<QWidget *> pages{m_devicesPage};
    if (m_usersPage)
        pages.append(m_usersPage);
    return pages;
}

void MainDlg::fillInterfaceChoice()
{
    m_interfaceEntries = ipv4InterfaceEntries();
    QStringList texts;
    for (const InterfaceEntry &entry : std::as_const(m_interfaceEntries))
        texts.append(entry.text());
    m_devicesPage->setInterfaceChoices(texts);
}

void MainDlg::bindLinkToChosenAddress()
{
    // Without any interface the link works from the any-address.
    QHostAddress address;
    if (m_options.bindAddress)
        address = *m_options.bindAddress;
    else if (const int index = m_devicesPage->chosenInterface(); index >= 0)
        address = m_interfaceEntries.value(index).address;
    m_link->bindTo(address);
}

void MainDlg::buildMeasureMenu()
{
    m_measureMenu = new QMenu(tr("Measure links"), this);
    m_measureSoundAction = m_measureMenu->addAction(tr("Measure sound lines"));
    m_measureLightAction = m_measureMenu->addAction(tr("Measure light lines"));
    m_ui->m_measureLinkBut->setMenu(m_measureMenu);
    connect(m_measureSoundAction, &QAction::triggered, this, [this] {
        m_lineMeasurement->start(true, rebuildWorkList());
        updateCommandButtons();
    });
    connect(m_measureLightAction, &QAction::triggered, this, [this] {
        m_lineMeasurement->start(false, rebuildWorkList());
        updateCommandButtons();
    });
}

void MainDlg::buildLanguageMenu()
{
    auto *button = new QPushButton(tr("Lan&guage"), this);
    button->setObjectName(u"m_languageButton"_s);
    button->setAutoDefault(false);
    button->setToolTip(tr("The language of the window; it changes at the next start"));
    m_languageMenu = new QMenu(button);
    m_languageMenu->setObjectName(u"m_languageMenu"_s);
    auto *choices = new QActionGroup(m_languageMenu);
    // Each language is named in its own words, whatever the window's language.
    const std::pair<QString, QString> languages[]
            = {{u"en"_s, u"English"_s}, {u"ru"_s, u"Русский"_s}};
    for (const auto &[code, name] : languages) {
        QAction *action = m_languageMenu->addAction(name);
        action->setCheckable(true);
        action->setChecked(code == m_options.language);
        action->setData(code);
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, code] {
            m_statusBar->showMessage(code == m_options.language
                                             ? QString()
                                             : tr("The language changes at the next start."));
            Q_EMIT languageChosen(code);
        });
    }
    button->setMenu(m_languageMenu);
    m_ui->horizontalLayout->insertWidget(0, button);
}

void MainDlg::makeStatusIcons()
{
    m_greenIcon = statusIcon(QColor(0, 200, 0));
    m_redIcon = statusIcon(QColor(220, 0, 0));
    m_ui->m_DHCPBut->setIcon(m_redIcon);
}

void MainDlg::listenOnConfigurationPort()
{
    QString error;
    if (m_link->listenForAnnouncements(&error))
        return;
    m_ui->m_backBut->setEnabled(false);
    m_ui->m_ok->setEnabled(false);
    m_devicesPage->setEnabled(false);
    m_messages->show(
            MessageService::Icon::Critical, tr("Error"),
            tr("Can't listen configuration port") + u'\n'
                    + tr("Port %1: %2").arg(QString::number(m_options.configurationPort), error),
            {MessageService::Button::Ok});
}

void MainDlg::connectPages()
{
    DevicesPage *page = m_devicesPage;
    connect(page, &DevicesPage::refreshRequested, m_searchController,
            &SearchController::startRefresh);
    connect(page, &DevicesPage::quickSetupTestRequested, this,
            [this] { runQuickSetup(QuickSetup::Form::Test); });
    connect(page, &DevicesPage::anotherNetworkRequested, this, [this] {
        m_searchController->openAnotherNetwork(rememberedScanNetwork(), rememberedScanRange());
    });
    connect(page, &DevicesPage::clearRequested, this, &MainDlg::clearTable);
    connect(page, &DevicesPage::interfaceChosen, this, &MainDlg::bindLinkToChosenAddress);
    connect(page, &DevicesPage::settingsRequested, m_editors, &EditorsController::openEditor);
    connect(page, &DevicesPage::quickSetupRequested, this,
            [this] { runQuickSetup(QuickSetup::Form::Normal); });
    connect(page, &DevicesPage::scannerRequested, m_scanner, &ScannerController::showWindow);
    connect(page, &DevicesPage::rowMenuOpened, this,
            [this](int row) { m_workList = singleRow(row); });
    connect(page, &DevicesPage::operationRequested, this, &MainDlg::runRowOperation);
    connect(page, &DevicesPage::networkSetupRequested, this,
            [this](int row) { m_networkSetup->openFor(singleRow(row)); });
    connect(page, &DevicesPage::rowRemoved, this, [this] {
        rebuildWorkList();
        updateCommandButtons();
    });
    connect(m_ui->m_archiverButton, &QPushButton::clicked, m_archiver,
            &ArchiverController::openWindow);
    connect(m_ui->m_settingsWizardButton, &QPushButton::clicked, this,
            &MainDlg::openSettingsWizard);

    connect(m_ui->m_ok, &QPushButton::clicked, this, &MainDlg::next);
    connect(m_ui->m_backBut, &QPushButton::clicked, this, &MainDlg::back);
    connect(m_ui->m_saveConfigBut, &QPushButton::clicked, this, &MainDlg::saveConfiguration);
    connect(m_ui->m_updateDevicesSoftBut, &QPushButton::clicked, this, [this] {
        const WorkList workList = rebuildWorkList();
        if (confirmSoftwareUpdate(workList))
            m_operations->startSoftwareUpdate(workList);
    });
    connect(m_ui->m_networkBut, &QPushButton::clicked, this, [this] {
        const WorkList workList = rebuildWorkList();
        if (confirmHiddenRows(workList))
            m_networkSetup->openFor(workList);
    });
    connect(m_ui->m_DHCPBut, &QPushButton::clicked, m_dhcp, &DhcpController::openDialog);

    connect(m_table, &QAbstractItemModel::rowsInserted, this, &MainDlg::updateSettingsWizardButton);
    connect(m_table, &QAbstractItemModel::rowsRemoved, this, &MainDlg::updateSettingsWizardButton);
    connect(m_table, &QAbstractItemModel::modelReset, this, &MainDlg::updateSettingsWizardButton);
}

void MainDlg::connectControllers()
{
    DeviceSearch &search = m_searchController->search();
    connect(&search, &DeviceSearch::deviceReplyReceived, this, &MainDlg::deviceReplyReceived);
    connect(this, &MainDlg::deviceReplyReceived, m_scanner, &ScannerController::handleDeviceReply);
    connect(m_searchController, &SearchController::busyChanged, this, &MainDlg::setSearchBusy);
    connect(&search, &DeviceSearch::totalChanged, this,
            [this](int devices) { m_devicesPage->setTotal(devices); });
    connect(&search, &DeviceSearch::searchFinished, this, [this](const WorkList &workList) {
        m_workList = workList;
        updateCommandButtons();
    });
    connect(&search, &DeviceSearch::keyExchangeRequested, this, [this](const WorkList &workList) {
        const bool started = m_operations->run(Operation::KeyExchange, workList);
        setSearchBusy(false);
        if (!started)
            updateBusy();
    });

    connect(m_operations, &OperationsController::busyChanged, this, [this] {
        updateBusy();
        updateCommandButtons();
    });
    connect(&m_operations->engine(), &OperationEngine::loadProgressChanged, this,
            &MainDlg::loadProgressChanged);

    connect(m_lineMeasurement, &LineMeasurementController::busyChanged, this, [this] {
        updateBusy();
        updateCommandButtons();
    });
    connect(m_lineMeasurement, &LineMeasurementController::statusTextChanged, this,
            [this](const QString &text) {
                if (text.isEmpty())
                    m_statusBar->clearMessage();
                else
                    m_statusBar->showMessage(text);
            });

    connect(m_dhcp, &DhcpController::statusMessage, m_statusBar,
            [this](const QString &text) { m_statusBar->showMessage(text); });
    connect(m_dhcp, &DhcpController::runningChanged, this,
            [this](bool running) { m_ui->m_DHCPBut->setIcon(running ? m_greenIcon : m_redIcon); });
    connect(m_dhcp, &DhcpController::interfaceSelectionEnabled, m_devicesPage,
            &DevicesPage::setInterfaceChoiceEnabled);
}

void MainDlg::watchForUnsavedWork()
{
    // Reports, searches and operations change the table too; only what the user typed or chose
    // counts: names, passwords, priorities, settings and the users.
    connect(m_table, &DeviceTableModel::bulkUpdateStarted, this,
            [this] { m_tableBulkUpdate = true; });
    connect(m_table, &DeviceTableModel::bulkUpdateFinished, this,
            [this] { m_tableBulkUpdate = false; });
    connect(m_table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (m_tableBulkUpdate || m_busy)
                    return;
                for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
                    if (column == NameColumn || column == ConfigPassColumn
                        || column == PriorityColumn || column == SettingsColumn) {
                        markUnsavedWork();
                        return;
                    }
                }
                if (topLeft.column() == TypeColumn
                    && std::any_of(roles.cbegin(), roles.cend(),
                                   [](int role) { return role >= InputsRole; }))
                    markUnsavedWork();
            });
    connect(m_users, &QAbstractItemModel::dataChanged, this, &MainDlg::markUnsavedWork);
    connect(m_users, &QAbstractItemModel::rowsInserted, this, &MainDlg::markUnsavedWork);
    connect(m_users, &QAbstractItemModel::rowsRemoved, this, &MainDlg::markUnsavedWork);
    connect(&m_operations->engine(), &OperationEngine::operationFinished, this,
            [this](const OperationOutcome &outcome) {
                if (outcome.operation == Operation::ConfigUpload && outcome.succeeded())
                    m_unsavedWork = false;
            });
}

void MainDlg::markUnsavedWork()
{
    m_unsavedWork = true;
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
    if (m_unsavedWork
        && m_messages->show(
                   MessageService::Icon::Question, tr("Confirmation"),
                   tr("The devices or users were edited since the configuration was last saved or "
                      "copied to the devices. Close the program and lose the changes?"),
                   {MessageService::Button::Yes, MessageService::Button::No})
                != MessageService::Button::Yes) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

const WorkList &MainDlg::rebuildWorkList()
{
    m_workList = buildWorkList(*m_table, m_devicesPage->isSelectionEnabled(),
                               m_devicesPage->selectedRows());
    m_commonMessage.severalOutposts = m_workList.severalOutposts;
    return m_workList;
}

void MainDlg::updateCommandButtons()
{
    const bool measuring = m_lineMeasurement->isRunning();
    if (m_currentPage != 0 || m_table->rowCount() == 0 || measuring) {
        for (QWidget *button :
             {m_ui->m_networkBut, m_ui->m_updateDevicesSoftBut, m_ui->m_measureLinkBut})
            button->setEnabled(false);
        m_measureSoundAction->setEnabled(false);
        m_measureLightAction->setEnabled(false);
        return;
    }
    m_ui->m_networkBut->setEnabled(true);
    const TableCommands commands = tableCommands(*m_table);
    m_ui->m_updateDevicesSoftBut->setEnabled(
            commands.outdated && OperationsController::softwareUpdateUnavailableReason().isEmpty());
    m_ui->m_measureLinkBut->setEnabled(commands.soundLines || commands.lightLines);
    m_measureSoundAction->setEnabled(commands.soundLines);
    m_measureLightAction->setEnabled(commands.lightLines);
}

void MainDlg::updateSettingsWizardButton()
{
    const bool hasRows = m_table->rowCount() > 0;
    m_ui->m_settingsWizardButton->setEnabled(m_currentPage == 0 && hasRows);
    m_devicesPage->setQuickSetupEnabled(hasRows);
    if (m_currentPage == 0 && !m_busy)
        m_ui->m_ok->setEnabled(hasRows);
}

void MainDlg::setSearchBusy(bool busy)
{
    m_searchBusy = busy;
    updateBusy();
}

void MainDlg::updateBusy()
{
    const bool busy = m_searchBusy || m_operations->isBusy() || m_lineMeasurement->isRunning();
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        enterBusy();
    else
        leaveBusy();
}

void MainDlg::enterBusy()
{
    for (QWidget *built : builtPages())
        built->setEnabled(false);
    m_ui->m_ok->setEnabled(false);
    m_ui->m_backBut->setEnabled(false);
    if (m_ui->m_saveConfigBut->isVisible())
        m_ui->m_saveConfigBut->setEnabled(false);
}

void MainDlg::leaveBusy()
{
    for (QWidget *built : builtPages())
        built->setEnabled(true);
    const bool onDevices = m_currentPage == 0;
    const bool connectionPending = m_operations->isContacting();
    m_ui->m_ok->setEnabled((onDevices && m_table->rowCount() > 0)
                           || (!onDevices && m_users->rowCount() > 0 && !connectionPending));
    m_ui->m_backBut->setEnabled(!onDevices);
    if (!m_ui->m_saveConfigBut->isHidden())
        m_ui->m_saveConfigBut->setEnabled(true);
}

void MainDlg::next()
{
    if (m_currentPage == 0) {
        if (m_table->rowCount() == 0)
            return;
        const ConfigurationChecks::Result result
                = m_rowChecks.checkDeviceRows(*m_table, rebuildWorkList());
        if (!result.passed) {
            m_messages->warning(tr("Warning"), result.message);
            if (result.row >= 0)
                m_devicesPage->pointAt(result.row, result.column, result.focusTable);
            return;
        }
    } else {
        if (m_users->rowCount() == 0)
            return;
        const ConfigurationChecks::Result result = ConfigurationChecks::checkPasswordConfirmation(
                usersPage().configPassword(), usersPage().configPasswordConfirmation());
        if (!result.passed) {
            m_messages->warning(tr("Warning"), result.message);
            usersPage().focusConfigPassword();
            return;
        }
    }
    m_ui->m_backBut->setEnabled(true);
    updateCommandButtons();
    if (m_currentPage == pageCount - 1) {
        startUpload();
        return;
    }
    showPage(m_currentPage + 1);
    m_ui->m_settingsWizardButton->setEnabled(false);
    if (m_currentPage == pageCount - 1) {
        m_ui->m_saveConfigBut->show();
        m_ui->m_saveConfigBut->setEnabled(true);
        m_ui->m_ok->setEnabled(!classifyWorkList(*m_table, m_workList).oldProtocol);
        m_ui->m_ok->setText(tr("&Copy config"));
        fitWidthToButtons();
    }
    page(m_currentPage)->setFocus();
    updateCommandButtons();
}

void MainDlg::back()
{
    if (m_currentPage == pageCount - 1) {
        m_ui->m_saveConfigBut->hide();
        m_ui->m_ok->setText(tr("&Next >"));
    }
    if (m_currentPage > 0) {
        showPage(m_currentPage - 1);
        m_ui->m_settingsWizardButton->setEnabled(m_table->rowCount() > 0);
        page(m_currentPage)->setFocus();
    }
    if (m_currentPage == 0) {
        m_ui->m_backBut->setEnabled(false);
        updateCommandButtons();
    }
}

void MainDlg::showPage(int index)
{
    page(m_currentPage)->hide();
    m_currentPage = index;
    QWidget *shown = page(index);
    shown->resize(m_ui->m_pageHolder->size());
    shown->show();
}

void MainDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitWidthToButtons();
}

void MainDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (m_keysMaker && !m_keysMaker->isReady()) {
        // From the event loop: this paint reaches the screen first.
        QMetaObject::invokeMethod(m_keysMaker.get(), &RunKeysMaker::begin, Qt::QueuedConnection);
    }
}

void MainDlg::fitWidthToButtons()
{
    // The initial width is a minimum: the button row of either language (the users page shows
    // one button more) is never squeezed below what its texts need.
    layout()->activate();
    const int needed = m_ui->horizontalLayout->sizeHint().width();
    if (minimumWidth() < needed)
        setMinimumWidth(needed);
    if (width() < needed)
        resize(needed, height());
}

void MainDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (QWidget *built : builtPages())
        built->resize(m_ui->m_pageHolder->size());
}

void MainDlg::clearTable()
{
    m_table->clearDevices();
    m_commonMessage = {};
    m_workList = {};
    m_devicesPage->setTotal(0);
    updateCommandButtons();
}

DocumentSources MainDlg::documentSources() const
{
    DocumentSources sources;
    sources.table = m_table;
    sources.workList = m_workList;
    sources.commonMessage = m_commonMessage.message;
    // Nothing was typed into a page not yet made.
    if (m_usersPage) {
        sources.newConfigPassword = m_usersPage->configPassword();
        sources.confirmConfigPassword = m_usersPage->configPasswordConfirmation();
    }
    return sources;
}

void MainDlg::startUpload()
{
    if (!confirmHiddenRows(m_workList))
        return;
    m_operations->startUpload(documentSources(), *m_users, m_devicesPage->isSelectionEnabled(),
                              usersPage().configPassword(),
                              UploadPreparation::configExtraSource(*m_table, m_workList,
                                                                   m_commonMessage.message,
                                                                   m_rowChecks.heldCivdefFiles()));
}

void MainDlg::saveConfiguration()
{
    const ConfigurationDocument::Built built
            = ConfigurationDocument::build(*m_users, documentSources());
    if (!built.usersFault.isEmpty()) {
        m_messages->warning(tr("Warning"), built.usersFault);
        return;
    }
    if (built.bytes.isEmpty())
        return;
    QString path
            = m_files->saveFileName(tr("Save configuration"), tr("Configuration files (*.xml)"));
    if (path.isEmpty())
        return;
    // The filter names the suffix; a name typed without it gets it. The dialog asked about
    // replacing the name as typed only, so a file under the longer name is asked about here.
    if (!path.endsWith(u".xml"_s, Qt::CaseInsensitive)) {
        path += u".xml"_s;
        if (QFileInfo::exists(path)
            && m_messages->show(MessageService::Icon::Question, tr("Confirmation"),
                                tr("%1 already exists.\nDo you want to replace it?")
                                        .arg(QDir::toNativeSeparators(path)),
                                {MessageService::Button::Yes, MessageService::Button::No})
                    != MessageService::Button::Yes)
            return;
    }
    const QString error = ConfigurationDocument::writeFile(path, built.bytes);
    if (!error.isEmpty()) {
        m_messages->show(MessageService::Icon::Critical, tr("Error"), error,
                         {MessageService::Button::Ok});
        return;
    }
    m_unsavedWork = false;
    m_statusBar->showMessage(tr("Configuration saved to %1").arg(QDir::toNativeSeparators(path)));
}

QString MainDlg::deviceLines(const QList<int> &rows) const
{
    constexpr int shown = 10;
    QStringList lines;
    for (int row : rows.mid(0, shown)) {
        const QString name = m_table->textOf(row, NameColumn);
        const QString address = m_table->textOf(row, AddressColumn);
        lines.append(name.isEmpty() ? u"%1 (%2)"_s.arg(m_table->textOf(row, TypeColumn), address)
                                    : u"%1 %2 (%3)"_s.arg(m_table->textOf(row, TypeColumn), name,
                                                          address));
    }
    if (rows.size() > shown)
        lines.append(tr("and %n more", nullptr, int(rows.size() - shown)));
    return lines.join(u'\n');
}

int MainDlg::hiddenByFilter(const WorkList &workList) const
{
    int hidden = 0;
    for (int row : workList.rowNumbers()) {
        if (m_devicesPage->isFilteredOut(row))
            ++hidden;
    }
    return hidden;
}

QString MainDlg::hiddenNote(const WorkList &workList) const
{
    const int hidden = hiddenByFilter(workList);
    if (hidden == 0)
        return {};
    return tr("%n of these devices are hidden by the filter.", nullptr, hidden);
}

bool MainDlg::confirmHiddenRows(const WorkList &workList)
{
    // The filter only hides rows; the operation still acts on every row of the work list, as it
    // always has, so the user is told rather than some devices being left out unseen.
    const int hidden = hiddenByFilter(workList);
    if (hidden == 0)
        return true;
    return m_messages->show(
                   MessageService::Icon::Question, tr("Confirmation"),
                   tr("This acts on %n device(s) hidden by the filter as well.", nullptr, hidden)
                           + u'\n' + tr("Continue?"),
                   {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}

bool MainDlg::confirmSoftwareUpdate(const WorkList &workList)
{
    QList<int> rows;
    for (int row : workList.rowNumbers()) {
        if (OperationEngine::needsUpdate(*m_table, row))
            rows.append(row);
    }
    if (rows.isEmpty())
        return true; // nothing is updated; the flow says what it has to
    QString text = tr("Install the device software %1 on %n device(s)? They restart when it is "
                      "installed.",
                      nullptr, int(rows.size()))
                           .arg(carriedMajorVersion())
            + u'\n' + deviceLines(rows);
    if (const QString note = hiddenNote(workList); !note.isEmpty())
        text += u"\n\n"_s + note;
    return m_messages->show(MessageService::Icon::Question, tr("Confirmation"), text,
                            {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}

bool MainDlg::confirmReboot(const WorkList &workList)
{
    const QList<int> rows = workList.rowNumbers().mid(0, 1); // a reboot acts on the first row only
    if (rows.isEmpty())
        return false;
    QString text = tr("Reboot this device?") + u'\n' + deviceLines(rows);
    WorkList first;
    first.rows.append(workList.rows.first());
    if (const QString note = hiddenNote(first); !note.isEmpty())
        text += u"\n\n"_s + note;
    return m_messages->show(MessageService::Icon::Question, tr("Confirmation"), text,
                            {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}

void MainDlg::openSettingsWizard()
{
    QList<int> rows = m_devicesPage->selectedRows();
    if (rows.isEmpty()) {
        for (int row = 0; row < m_table->rowCount(); ++row)
            rows.append(row);
    }
    rows.removeIf([this](int row) { return m_table->kindOf(row) == DeviceType::Hub; });
    if (rows.isEmpty()) {
        m_messages->show(MessageService::Icon::Information, tr("Info"),
                         tr("No supported devices selected for settings wizard"),
                         {MessageService::Button::Ok});
        return;
    }
    // One wizard at a time: a new one replaces the one still open.
    if (m_settingsWizard)
        m_settingsWizard->close();
    m_settingsWizard = new SettingsWizardWindow(*m_editors, m_devicesPage->table(), rows, this);
    m_settingsWizard->show();
}

void MainDlg::runQuickSetup(QuickSetup::Form form)
{
    if (m_busy)
        return;
    // The normal form acts on the work list (the selected rows, or all); the test form on all.
    const WorkList &workList = rebuildWorkList();
    QList<int> rows;
    if (form == QuickSetup::Form::Normal) {
        rows = workList.rowNumbers();
    } else {
        for (int row = 0; row < m_table->rowCount(); ++row)
            rows.append(row);
    }
    const QuickSetup::Outcome outcome
            = QuickSetup::run(*m_table, *m_users, rows, workList, form, m_options.autofillPath,
                              {m_commonMessage.message, m_commonMessage.severalOutposts});
    if (!outcome.warning.isEmpty())
        m_messages->warning(tr("Warning"), outcome.warning);
}

std::unique_ptr<QMenu> MainDlg::contextMenuAt(const QPoint &viewportPosition)
{
    return m_devicesPage->contextMenuAt(viewportPosition);
}

WorkList MainDlg::singleRow(int row) const
{
    WorkList single;
    single.rows.append(QPersistentModelIndex(m_table->index(row, 0)));
    return single;
}

void MainDlg::runRowOperation(Operation operation, int row)
{
    // Removal acts on the clicked row; download and reboot on the first row of the selection when
    // selection is on.
    const bool fromSelection
            = operation != Operation::ConfigRemoval && m_devicesPage->isSelectionEnabled();
    const WorkList workList = fromSelection ? rebuildWorkList() : singleRow(row);
    if (operation == Operation::Reboot && !confirmReboot(workList))
        return;
    m_operations->run(operation, workList);
}
