#include "core/discovery/device_search.h"

#include "core/common/ipv4_prefix.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/devices/fake_devices.h"
#include "core/devices/mac_ambiguity.h"
#include "core/wire/announcement.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSearch, "halvion.search")

DeviceSearch::DeviceSearch(DeviceLink &link, DeviceTableModel &table, MessageService &messages,
                           LinkTiming timing, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_table(table)
    , m_messages(messages)
    , m_timing(timing)
    , m_fakeDevicesFile(FakeDevices::defaultFilePath())
    , m_buildWorkList([this] { return buildWorkList(m_table, false, {}); })
{
    // Precise: coarse timers may fire up to 5 % early, and the probe pace is part of the contract.
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(m_timing.searchCloseMs);
    // Restarted after each probe: a repeating timer keeps its first schedule, so one late step
    // would be followed by one too soon on a busy machine.
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(m_timing.rangeStepMs);
    m_answerTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &DeviceSearch::onCloseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &DeviceSearch::stepPacedProbe);
    connect(&m_answerTimer, &QTimer::timeout, this, &DeviceSearch::expireProbes);
    connect(&m_link, &DeviceLink::arrival, this, &DeviceSearch::onArrival);
    connect(&m_link, &DeviceLink::connectionRefused, this, &DeviceSearch::onRefused);
    m_clock.start();
}

void DeviceSearch::setRefreshProbeTargets(const QList<QHostAddress> &targets)
{
    m_refreshTargets = targets;
}

void DeviceSearch::setFakeDevicesFile(const QString &path)
{
    m_fakeDevicesFile = path;
}

void DeviceSearch::setWorkListBuilder(std::function<WorkList()> builder)
{
    m_buildWorkList = std::move(builder);
}

void DeviceSearch::setProbesInFlight(int probes)
{
    m_probesInFlight = std::max(1, probes);
}

bool DeviceSearch::isActive() const
{
    // Without a dialog the probing counts too, so that a headless search hears the devices
    // probed before its close timer starts.
    return m_dialogShown || m_closeTimer.isActive() || m_probing;
}

void DeviceSearch::beginSearch()
{
    m_searching = true;
    m_refusals.clear();
}

void DeviceSearch::startRefresh()
{
    m_refreshStartTime = QDateTime::currentMSecsSinceEpoch();
    beginSearch();
    Q_EMIT busyChanged(true);
    // The summary counts the rows of the table and follows them; it is not emptied here.
    Q_EMIT totalChanged(0);
    for (const QHostAddress &target : std::as_const(m_refreshTargets))
        m_link.sendProbe(target);
    m_closeTimer.start();
    Q_EMIT searchStarted();
}

void DeviceSearch::startRangeProbe(quint32 network, int prefixLength, quint32 firstHost,
                                   quint32 lastHost)
{
    m_rangeMask = ipv4PrefixMask(prefixLength);
    m_rangeBase = network & m_rangeMask;
    m_rangeFirst = firstHost & ~m_rangeMask;
    m_targets.clear();
    const quint32 last = lastHost & ~m_rangeMask;
    startProbing(qint64(last) - qint64(m_rangeFirst) + 1);
}

void DeviceSearch::startTargetProbe(const QList<quint32> &addresses)
{
    m_targets = addresses;
    startProbing(addresses.size());
}

void DeviceSearch::startProbing(qint64 total)
{
    beginSearch();
    m_probeTotal = std::max<qint64>(0, total);
    m_probesSent = 0;
    m_waiting.clear();
    m_waitOrder.clear();
    m_probing = m_probeTotal > 0;
    if (!m_probing)
        m_closeTimer.start();
    else if (m_paced)
        sendNextProbe(); // the rest one per range step
    else
        fillProbeWindow();
    Q_EMIT searchStarted();
}

quint32 DeviceSearch::probeAddress(qint64 index) const
{
    if (!m_targets.isEmpty())
        return m_targets.at(index);
    return m_rangeBase | ((m_rangeFirst + quint32(index)) & ~m_rangeMask);
}

void DeviceSearch::sendNextProbe()
{
    const quint32 address = probeAddress(m_probesSent);
    if (m_probesSent > 0)
        qDebug() << "Trying" << QHostAddress(address).toString();
    ++m_probesSent;
    m_link.sendProbe(QHostAddress(address));
    Q_EMIT rangeProgress(int(std::min<qint64>(m_probesSent, INT_MAX)),
                         int(std::min<qint64>(m_probeTotal, INT_MAX)));
    if (m_probesSent < m_probeTotal) {
        if (m_paced)
            m_stepTimer.start();
        else {
            const qint64 until = m_clock.elapsed() + m_answerWaitMs;
            m_waiting.insert(address, until);
            m_waitOrder.enqueue({address, until});
        }
        return;
    }
    // The last probe: the search stays open for the answers.
    m_probing = false;
    m_stepTimer.stop();
    m_answerTimer.stop();
    m_waiting.clear();
    m_waitOrder.clear();
    m_closeTimer.start();
}

void DeviceSearch::stepPacedProbe()
{
    if (m_probing)
        sendNextProbe();
}

void DeviceSearch::fillProbeWindow()
{
    while (m_probing && m_waiting.size() < m_probesInFlight)
        sendNextProbe();
    if (m_probing && !m_answerTimer.isActive() && !m_waitOrder.isEmpty())
        m_answerTimer.start(
                int(std::max<qint64>(0, m_waitOrder.head().second - m_clock.elapsed())));
}

void DeviceSearch::expireProbes()
{
    // Answered probes left the wait already; the others end here in the order they were sent.
    const qint64 now = m_clock.elapsed();
    while (!m_waitOrder.isEmpty()) {
        const auto [address, until] = m_waitOrder.head();
        const auto waiting = m_waiting.constFind(address);
        if (waiting != m_waiting.cend() && *waiting == until && until > now)
            break;
        m_waitOrder.dequeue();
        if (waiting != m_waiting.cend() && *waiting == until)
            m_waiting.erase(waiting);
    }
    fillProbeWindow();
}

void DeviceSearch::stopProbing()
{
    m_probing = false;
    m_stepTimer.stop();
    m_answerTimer.stop();
    m_waiting.clear();
    m_waitOrder.clear();
}

void DeviceSearch::searchDialogShown()
{
    m_dialogShown = true;
}

void DeviceSearch::searchDialogFinished()
{
    m_dialogShown = false;
    stopProbing();
    m_closeTimer.stop();
    finish();
}

void DeviceSearch::onCloseTimer()
{
    if (m_dialogShown)
        Q_EMIT closeDialogRequested(); // the dialog's end finishes the search
    else
        finish();
}

void DeviceSearch::onArrival(const QHostAddress &sender, const QByteArray &bytes)
{
    Q_EMIT deviceReplyReceived(sender, bytes);
    if (!isActive())
        return;
    const Announcement::Reading reading
            = Announcement::read(bytes, sender, QDateTime::currentMSecsSinceEpoch());
    if (reading.identity) {
        m_refusals.noteListed(sender);
        m_table.applyReport(*reading.identity);
    } else {
        m_refusals.noteUnreadable(sender, reading.refusal);
    }
    // Its probe was answered, readably or not: the next address may go.
    if (!m_waiting.isEmpty()) {
        bool isV4 = false;
        const quint32 from = sender.toIPv4Address(&isV4);
        if (isV4 && m_waiting.remove(from) > 0)
            fillProbeWindow();
    }
}

void DeviceSearch::onRefused(const QHostAddress &sender, DeviceLink::ConnectionRefusal reason)
{
    if (isActive())
        m_refusals.noteRefused(sender, reason);
}

void DeviceSearch::finish()
{
    if (!m_searching)
        return;
    m_searching = false;
    stopProbing();

    if (!m_fakeDevicesFile.isEmpty()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const FakeDevice &device : FakeDevices::readFile(m_fakeDevicesFile))
            m_table.addFakeDevice(device, now);
    }
    m_table.removeRowsReportedBefore(m_refreshStartTime);
    Q_EMIT totalChanged(m_table.foundRowCount());
    const WorkList workList = m_buildWorkList();
    m_table.refreshExpanderTargets();
    if (!m_refusals.isEmpty()) {
        // A list is only true if it says what it left out.
        qCInfo(lcSearch).noquote() << m_refusals.fullText();
        Q_EMIT refusalsTold(m_refusals.summary());
    }
    Q_EMIT searchFinished(workList);

    const VersionFlags versions = classifyWorkList(m_table, workList);
    if (versions.oldProtocol) {
        m_messages.warning(
                tr("Warning"),
                tr("Exchange protocol has been generally changed in version %1. You are "
                   "unable to configure older devices with this version on Configurator. "
                   "Update the devices or use lower version on Configurator.")
                        .arg(80));
    } else if (versions.outdatedMajor) {
        m_messages.warning(tr("Warning"), tr("Software update required"));
    }
    if (const QList<MacAmbiguity::Shared> shared = MacAmbiguity::sharedMacs(m_table);
        !shared.isEmpty())
        m_messages.warning(tr("Warning"), MacAmbiguity::warningText(shared));

    if (m_table.rowCount() > 0)
        Q_EMIT keyExchangeRequested(workList);
    else
        Q_EMIT busyChanged(false);
}
