#pragma once

#include "core/devices/work_list.h"
#include "core/discovery/search_refusals.h"
#include "core/link/device_link.h"
#include "core/link/link_timing.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QTimer>

#include <algorithm>
#include <functional>

class DeviceTableModel;
class MessageService;

// Finding devices: probes by broadcast (a refresh), over an address range or a list of known
// targets, turns the announcements that arrive while the search is active into rows of the device
// table, and runs the search-end steps. The "Searching devices" dialog is a view of this state:
// the window shows it on searchStarted, closes it on closeDialogRequested and reports its end
// with searchDialogFinished. Without a dialog the search ends when its close timer runs out.
class DeviceSearch final : public QObject
{
    Q_OBJECT

public:
    DeviceSearch(DeviceLink &link, DeviceTableModel &table, MessageService &messages,
                 LinkTiming timing = {}, QObject *parent = nullptr);

    // Where a refresh sends its probe: the broadcast address, unless a test lab says otherwise.
    void setRefreshProbeTargets(const QList<QHostAddress> &targets);
    // The fake device list whose devices join the table at the end of every search (empty: none).
    void setFakeDevicesFile(const QString &path);
    // How the work list is built at the end of a search (the window knows the selection).
    void setWorkListBuilder(std::function<WorkList()> builder);

    // How a range or a list of targets is probed. Many at once: up to `probesInFlight` probes
    // wait for their device's announcement at a time, each at most `probeAnswerWaitMs`, so that
    // a thousand addresses take seconds. Paced: one probe every range step (200 ms), for sites
    // whose network or devices need the old pace.
    static constexpr int defaultProbesInFlight = 64;
    static constexpr int defaultProbeAnswerWaitMs = 500;
    void setPacedProbing(bool paced) { m_paced = paced; }
    bool isPacedProbing() const { return m_paced; }
    void setProbesInFlight(int probes);
    void setProbeAnswerWaitMs(int milliseconds) { m_answerWaitMs = std::max(1, milliseconds); }

    // A search from the refresh button: renews the refresh start time.
    void startRefresh();
    // Probes the hosts first..last of the network; does not renew the refresh start time, so
    // rows from earlier searches stay.
    void startRangeProbe(quint32 network, int prefixLength, quint32 firstHost, quint32 lastHost);
    // Probes each of the addresses once, in order; like a range, keeps earlier rows.
    void startTargetProbe(const QList<quint32> &addresses);

    void searchDialogShown();
    // The dialog finished, for whatever reason (timer, "Stop"): the search ends.
    void searchDialogFinished();

    bool isActive() const;
    bool isRangeProbing() const { return m_probing; }
    qint64 refreshStartTime() const { return m_refreshStartTime; }
    // What the last search heard but did not list (kept until the next search starts).
    const SearchRefusals &refusals() const { return m_refusals; }

Q_SIGNALS:
    // Every arrival on the configuration port, before and independent of any parsing.
    void deviceReplyReceived(const QHostAddress &sender, const QByteArray &bytes);
    void busyChanged(bool busy);
    void searchStarted();
    void closeDialogRequested();
    void totalChanged(int devices);
    // A range search probed another address: how many of the range so far, and of how many.
    void rangeProgress(int tried, int total);
    // After the search-end steps, with the work list they built.
    void searchFinished(const WorkList &workList);
    // At the search end, when it heard answers it did not list: the text for a status line.
    void refusalsTold(const QString &summary);
    // The table has rows: the key exchange operation is to run over the work list (it ends the
    // busy state when it is done).
    void keyExchangeRequested(const WorkList &workList);

private:
    void beginSearch();
    void onArrival(const QHostAddress &sender, const QByteArray &bytes);
    void onRefused(const QHostAddress &sender, DeviceLink::ConnectionRefusal reason);
    void onCloseTimer();
    void startProbing(qint64 total);
    quint32 probeAddress(qint64 index) const;
    void sendNextProbe();
    void stepPacedProbe();
    void fillProbeWindow();
    void expireProbes();
    void stopProbing();
    void finish();

    DeviceLink &m_link;
    DeviceTableModel &m_table;
    MessageService &m_messages;
    LinkTiming m_timing;
    QList<QHostAddress> m_refreshTargets{QHostAddress(QHostAddress::Broadcast)};
    QString m_fakeDevicesFile;
    std::function<WorkList()> m_buildWorkList;

    QTimer m_closeTimer;
    QTimer m_stepTimer; // paced: the next probe
    QTimer m_answerTimer; // many at once: the oldest probe's wait
    qint64 m_refreshStartTime = 0;
    bool m_dialogShown = false;
    bool m_searching = false;
    SearchRefusals m_refusals;

    // The addresses probed: a range (base | (first + index) within the host mask) or a list.
    bool m_probing = false;
    bool m_paced = false;
    int m_probesInFlight = defaultProbesInFlight;
    int m_answerWaitMs = defaultProbeAnswerWaitMs;
    quint32 m_rangeBase = 0;
    quint32 m_rangeMask = 0;
    quint32 m_rangeFirst = 0;
    QList<quint32> m_targets;
    qint64 m_probeTotal = 0;
    qint64 m_probesSent = 0;
    QHash<quint32, qint64> m_waiting; // probed address -> when its wait ends
    QQueue<std::pair<quint32, qint64>> m_waitOrder; // in the order they were sent
    QElapsedTimer m_clock;
};
