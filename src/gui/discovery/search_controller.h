#pragma once

#include "core/devices/work_list.h"
#include "core/link/link_timing.h"

#include <QObject>
#include <QString>

class DeviceLink;
class DeviceSearch;
class DeviceTableModel;
class MessageService;
class QDialog;
class QLabel;
class QWidget;

// Finding devices from the window: owns the device search, shows the modal "Searching devices"
// dialog while a search runs and opens the range dialog of "&Another network".
class SearchController final : public QObject
{
    Q_OBJECT

public:
    SearchController(DeviceLink &link, DeviceTableModel &table, MessageService &messages,
                     LinkTiming timing, QWidget *window);
    ~SearchController() override;

    DeviceSearch &search() const { return *m_search; }
    QDialog &searchingDialog() const { return *m_searchingDialog; }

    void startRefresh();
    // The network and range dialog; an accepted one starts the range probe. The texts typed are
    // remembered between openings (by the application, which keeps them in its settings file).
    void openAnotherNetwork();

Q_SIGNALS:
    // From the start of a search until its end steps are done (the key exchange after it is
    // the operations' business).
    void busyChanged(bool busy);

private:
    void buildSearchingDialog();

    MessageService &m_messages;
    QWidget *m_window;
    DeviceSearch *m_search;
    QDialog *m_searchingDialog = nullptr;
    QLabel *m_progressLabel = nullptr;
    // Where there is no application object (tests).
    QString m_lastNetwork;
    QString m_lastRange;
};
