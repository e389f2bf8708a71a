/*
 * Builds the feature controllers from the window's shared objects, joins those that depend on each
 * other and takes them down in a fixed order. Constructor arguments carry in the link, the table,
 * the users and the services; callbacks and signals carry work lists, read passwords and site
 * changes later on. connectJournal() links the features to one journal, and stateProbes() lets the
 * window's state ask whether work is running.
 */
#include "gui/mainwindow/main_window_controllers.h"

#include "core/compare/comparison_outcome.h"
#include "core/devices/device_table_model.h"
#include "core/dhcp/dhcp_server.h"
#include "core/discovery/device_search.h"
#include "core/journal/comparison_journal.h"
#include "core/journal/dhcp_journal.h"
#include "core/journal/journal.h"
#include "core/journal/measurement_journal.h"
#include "core/journal/operation_journal.h"
#include "core/journal/search_journal.h"
#include "core/link/device_link.h"
#include "core/operations/operation_engine.h"
#include "gui/archiver/archiver_controller.h"
#include "gui/compare/comparison_controller.h"
#include "gui/dhcp/dhcp_controller.h"
#include "gui/discovery/search_controller.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/setup_controller.h"
#include "gui/journal/journal_controller.h"
#include "gui/mainwindow/main_window_options.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/network/network_setup_controller.h"
#include "gui/operations/line_measurement_controller.h"
#include "gui/operations/operations_controller.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/voices/voice_controller.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

// Members are initialised in the order the class declares them, whatever this list says.
// Operations must therefore be declared before network set-up, scanner and comparison, and editors
// before setup, as these use the earlier pointer while being built. The DHCP callback asks the
// link for its address at each call and so follows a later bindTo().
MainWindowControllers::MainWindowControllers(const Shared &shared, const MainWindowOptions &options,
                                             QWidget *window)
    : m_journal(new JournalController(options.journalFile,
                                      {shared.table, shared.users, shared.common, {}},
                                      shared.messages, shared.files, options.viewer, window))
    , m_search(new SearchController(shared.link, shared.table, shared.messages, options.timing,
                                    window))
    , m_operations(new OperationsController(shared.link, shared.table, shared.users, shared.keys,
                                            shared.messages, options.timing, window))
    , m_networkSetup(
              new NetworkSetupController(*m_operations, shared.table, shared.messages, window))
    , m_lineMeasurement(
              new LineMeasurementController(shared.table, shared.keys, shared.messages, window))
    , m_dhcp(new DhcpController([link = &shared.link] { return link->boundAddress(); },
                                shared.messages, window))
    , m_scanner(new ScannerController(
              shared.keys, options.messages,
              [operations = m_operations] { return operations->isContacting(); }, window))
    , m_archiver(new ArchiverController(options.messages, options.files, window))
    , m_editors(new EditorsController(shared.table, shared.messages, shared.files, shared.workList,
                                      shared.common, window))
    , m_setup(new SetupController(shared.table, shared.users, *m_editors, shared.messages,
                                  options.autofillPath, shared.common, window))
    , m_site(new SiteController(shared.table, shared.users, shared.common, shared.messages,
                                shared.files, window))
    , m_comparison(new ComparisonController(m_operations->engine(), shared.messages, shared.files,
                                            window))
    , m_voices(std::make_unique<VoiceController>(shared.table, shared.keys, shared.messages,
                                                 options.timing, options.voiceRepository,
                                                 options.voiceCaCertificates))
{
    // Shared is a temporary in the window's constructor, so the lambdas take a copy of the
    // function. They state no return type and hence return the list by value: search and
    // measurement get a copy that a later rebuild does not alter.
    const std::function<const WorkList &()> workList = shared.workList;
    m_search->search().setWorkListBuilder([workList] { return workList(); });
    m_search->search().setFakeDevicesFile(options.fakeDevicesFile);
    m_search->search().setPacedProbing(options.pacedRangeProbe);
    if (options.refreshProbeTargets)
        m_search->search().setRefreshProbeTargets(*options.refreshProbeTargets);
    // Passed by address, so the object must outlive the operations; the window resets its
    // controllers while m_commonMessage still exists.
    m_operations->setCommonMessage(&shared.common);
    m_operations->engine().setConcurrentDevices(options.concurrentDevices);
    m_lineMeasurement->setWorkListSource([workList] { return workList(); });
    // A search shows what the site did not expect; a read-back's password hash is held.
    QObject::connect(&m_search->search(), &DeviceSearch::searchFinished, m_site,
                     &SiteController::searchFinished);
    QObject::connect(m_operations, &OperationsController::configPasswordRead, m_site,
                     &SiteController::holdConfigPassword);
    // The raw pointer stays good while the editors live: the destructor deletes them in its body,
    // and m_voices, being a member, goes after that.
    m_editors->setVoiceControlOpener(
            [voices = m_voices.get()](int row, QWidget *editor) { voices->open(row, editor); });
    connectJournal(shared.table, window);
}

void MainWindowControllers::connectJournal(const DeviceTableModel &table, QWidget *window)
{
    Journal &journal = m_journal->journal();
    new SearchJournal(m_search->search(), table, journal, m_search);
    new OperationJournal(m_operations->engine(), table, journal, m_operations);
    new MeasurementJournal(m_lineMeasurement->measurement(), table, journal, m_lineMeasurement);
    // A server is made later, so its writer is created on the signal and tied to that server. The
    // captures refer to the journal and the table themselves, not to this function's names, so
    // they hold after it returns.
    QObject::connect(m_dhcp, &DhcpController::serverMade, m_dhcp,
                     [&journal, &table](DHCPServer *server) {
                         new DhcpJournal(*server, &table, journal, server);
                     });
    // The row is looked up at each call, since rows can change; an address not in the table gives
    // an empty JournalDevice.
    m_scanner->setJournal(&journal, [&table](const QString &address) {
        const int row = table.findRowByAddress(address);
        return row >= 0 ? JournalDevice::of(table.record(row)) : JournalDevice();
    });
    m_voices->setJournal(&journal);
    QObject::connect(m_comparison, &ComparisonController::compared, m_comparison,
                     [&journal, &table](const ComparisonOutcome &outcome) {
                         ComparisonJournal::write(outcome, table, journal);
                     });
    // The journal lives beside the site file; what goes wrong with it is told as the site's.
    m_journal->setSiteFileSource([site = m_site] { return site->path(); });
    QObject::connect(m_site, &SiteController::siteChanged, m_journal,
                     [journal = m_journal, site = m_site] { journal->setSiteFile(site->path()); });
    QObject::connect(m_journal, &JournalController::statusMessage, m_site,
                     &SiteController::statusMessage);
    // The window's form holds the button.
    if (auto *button = window->findChild<QPushButton *>(u"m_journalButton"_s))
        m_journal->attach(button);
}

// The lambdas ask the controllers when called, so the state that holds them must go first, as the
// window's destructor sees to. The last value is fixed here: an empty reason means that the
// software update is available.
MainWindowState::Probes MainWindowControllers::stateProbes() const
{
    OperationsController *operations = m_operations;
    LineMeasurementController *measurement = m_lineMeasurement;
    return {[operations] { return operations->isBusy(); },
            [operations] { return operations->isContacting(); },
            [measurement] { return measurement->isRunning(); },
            OperationsController::softwareUpdateUnavailableReason().isEmpty()};
}

MainWindowControllers::~MainWindowControllers()
{
    // The controllers' engines talk to the link and the table: they go first, the ones that use
    // the operations before them.
    delete m_comparison;
    delete m_site;
    // Setup was given a reference to the editors, so it goes before them.
    delete m_setup;
    delete m_editors;
    delete m_scanner;
    delete m_dhcp;
    delete m_lineMeasurement;
    delete m_networkSetup;
    delete m_operations;
    delete m_search;
    // Last, because the journal writers tied to the controllers above were given a reference to
    // its journal.
    delete m_journal;
}
