#pragma once

#include "core/devices/work_list.h"
#include "core/link/device_link.h"
#include "core/link/link_timing.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>

class DeviceTableModel;
class MessageService;

// Finding devices: probes by broadcast (a refresh) or over an address range, turns the
// announcements that arrive while the search is active into rows of the device table, and runs
// the search-end steps. The "Searching devices" dialog is a view of this state: the window shows
// it on searchStarted, closes it on closeDialogRequested and reports its end with
// searchDialogFinished. Without a dialog the search ends when its close timer runs out.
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

    // A search from the refresh button: renews the refresh start time.
    void startRefresh();
    // Probes the hosts first..last of the network, one every range step; does not renew the
    // refresh start time, so rows from earlier searches stay.
    void startRangeProbe(quint32 network, int prefixLength, quint32 firstHost, quint32 lastHost);

    void searchDialogShown();
    // The dialog finished, for whatever reason (timer, "Stop"): the search ends.
    void searchDialogFinished();

    bool isActive() const;
    bool isRangeProbing() const { return m_stepTimer.isActive(); }
    qint64 refreshStartTime() const { return m_refreshStartTime; }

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
    // The table has rows: the key exchange operation is to run over the work list (it ends the
    // busy state when it is done).
    void keyExchangeRequested(const WorkList &workList);

private:
    void onArrival(const QHostAddress &sender, const QByteArray &bytes);
    void onCloseTimer();
    void stepRangeProbe();
    void emitRangeProgress();
    void finish();

    DeviceLink &m_link;
    DeviceTableModel &m_table;
    MessageService &m_messages;
    LinkTiming m_timing;
    QList<QHostAddress> m_refreshTargets{QHostAddress(QHostAddress::Broadcast)};
    QString m_fakeDevicesFile;
    std::function<WorkList()> m_buildWorkList;

    QTimer m_closeTimer;
    QTimer m_stepTimer;
    qint64 m_refreshStartTime = 0;
    quint32 m_probeCurrent = 0;
    quint32 m_probeLast = 0;
    quint32 m_probeFirst = 0;
    quint32 m_probeMask = 0;
    bool m_dialogShown = false;
    bool m_searching = false;
};
