#pragma once

#include "core/operations/operation.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include "gui/operations/multi_progress_dialog.h"
class OperationEngine;
class QWidget;

// Shows a running operation: the update dialog with its three bars for the software update, a
// plain progress dialog for the others. Both go when the operation ends.
class OperationProgressView final : public QObject
{
    Q_OBJECT

public:
    OperationProgressView(OperationEngine &engine, QWidget *window);
    ~OperationProgressView() override;

    MultiProgressDialog *updateDialog() const { return m_updateDialog; }
    QProgressDialog *progressDialog() const { return m_progressDialog; }

    enum UpdateBar { UploadBar = 0, StageBar = 1, DevicesBar = 2 };

private:
    void onStarted(Operation operation, int workListLength);
    void onFinished();

    OperationEngine &m_engine;
    QWidget *m_window;
    QPointer<MultiProgressDialog> m_updateDialog;
    QPointer<QProgressDialog> m_progressDialog;
};
