#pragma once

#include "core/operations/operation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include "gui/operations/multi_progress_dialog.h"
class OperationEngine;
class QWidget;

// Shows a running operation: the update dialog for the software update, a plain progress
// dialog for the others. Both go when the operation ends. An update that runs one device at a
// time has the three bars upload, stage and devices; one that updates several at once has the
// devices bar ("Total:") and a bar for each device in flight, which goes when the device is done.
class OperationProgressView final : public QObject
{
    Q_OBJECT

public:
    OperationProgressView(OperationEngine &engine, QWidget *window);
    ~OperationProgressView() override;

    MultiProgressDialog *updateDialog() const { return m_updateDialog; }
    QProgressDialog *progressDialog() const { return m_progressDialog; }

    enum UpdateBar { UploadBar = 0, StageBar = 1, DevicesBar = 2 };
    // With several updates at once: the devices bar, then one bar per device in flight.
    enum ConcurrentUpdateBar { TotalBar = 0, FirstDeviceBar = 1 };

    // The work-list indexes of the devices that have a bar of their own, in the bars' order.
    const QList<int> &deviceBars() const { return m_deviceBars; }

private:
    void onStarted(Operation operation, int workListLength);
    void onFinished();
    void showSequentialUpdate(MultiProgressDialog *dialog, int workListLength);
    void showConcurrentUpdate(MultiProgressDialog *dialog, int workListLength);
    // The plain dialog's label: what the operation does, the devices whose answer it waits for
    // and how many it has not contacted yet (after "Cancel": that it stops after those).
    void showPending();
    // The bar of the device at the work-list index; -1 when it has none.
    int deviceBar(int workListIndex) const;

    OperationEngine &m_engine;
    QWidget *m_window;
    QPointer<MultiProgressDialog> m_updateDialog;
    QPointer<QProgressDialog> m_progressDialog;
    QList<int> m_deviceBars;
    QHash<int, QString> m_deviceAddresses;
    Operation m_operation = Operation::KeyExchange;
    int m_workListLength = 0;
};
