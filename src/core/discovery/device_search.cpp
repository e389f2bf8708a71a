#include "core/discovery/device_search.h"

#include "core/common/ipv4_prefix.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/devices/fake_devices.h"
#include "core/wire/announcement.h"

#include <QDateTime>
#include <QDebug>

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
    connect(&m_closeTimer, &QTimer::timeout, this, &DeviceSearch::onCloseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &DeviceSearch::stepRangeProbe);
    connect(&m_link, &DeviceLink::arrival, this, &DeviceSearch::onArrival);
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

bool DeviceSearch::isActive() const
{
    // Without a dialog the stepping of a range probe counts too, so that a headless search hears
    // the devices probed before its close timer starts.
    return m_dialogShown || m_closeTimer.isActive() || m_stepTimer.isActive();
}

void DeviceSearch::startRefresh()
{
    m_refreshStartTime = QDateTime::currentMSecsSinceEpoch();
    m_searching = true;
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
    m_searching = true;
    m_probeMask = ipv4PrefixMask(prefixLength);
    m_probeCurrent = (network & m_probeMask) | (firstHost & ~m_probeMask);
    m_probeLast = (network & m_probeMask) | (lastHost & ~m_probeMask);
    m_probeFirst = m_probeCurrent;
    m_link.sendProbe(QHostAddress(m_probeCurrent));
    emitRangeProgress();
    if (m_probeCurrent == m_probeLast)
        m_closeTimer.start();
    else
        m_stepTimer.start();
    Q_EMIT searchStarted();
}

void DeviceSearch::stepRangeProbe()
{
    m_probeCurrent = (m_probeCurrent & m_probeMask) | ((m_probeCurrent & ~m_probeMask) + 1);
    qDebug() << "Trying" << QHostAddress(m_probeCurrent).toString();
    m_link.sendProbe(QHostAddress(m_probeCurrent));
    emitRangeProgress();
    if (m_probeCurrent == m_probeLast)
        m_closeTimer.start();
    else
        m_stepTimer.start();
}

void DeviceSearch::emitRangeProgress()
{
    const quint32 hostMask = ~m_probeMask;
    const qint64 first = m_probeFirst & hostMask;
    const qint64 last = m_probeLast & hostMask;
    const qint64 current = m_probeCurrent & hostMask;
    Q_EMIT rangeProgress(int(current - first + 1), int(last - first + 1));
}

void DeviceSearch::searchDialogShown()
{
    m_dialogShown = true;
}

void DeviceSearch::searchDialogFinished()
{
    m_dialogShown = false;
    m_stepTimer.stop();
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
    if (const auto identity
        = Announcement::parse(bytes, sender, QDateTime::currentMSecsSinceEpoch()))
        m_table.applyReport(*identity);
}

void DeviceSearch::finish()
{
    if (!m_searching)
        return;
    m_searching = false;

    if (!m_fakeDevicesFile.isEmpty()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const FakeDevice &device : FakeDevices::readFile(m_fakeDevicesFile))
            m_table.addFakeDevice(device, now);
    }
    m_table.removeRowsReportedBefore(m_refreshStartTime);
    Q_EMIT totalChanged(m_table.rowCount());
    const WorkList workList = m_buildWorkList();
    m_table.refreshExpanderTargets();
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

    if (m_table.rowCount() > 0)
        Q_EMIT keyExchangeRequested(workList);
    else
        Q_EMIT busyChanged(false);
}
