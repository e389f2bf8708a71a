#include "gui/compare/comparison_dialog.h"

#include "ui_comparison_dialog.h"

#include "core/compare/comparison_models.h"
#include "gui/widgets/column_fit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>

using Comparison::State;

ComparisonDialog::ComparisonDialog(const ComparisonOutcome &outcome, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ComparisonDialog>())
    , m_devices(new ComparisonDevicesModel(this))
    , m_differences(new DeviceDifferencesModel(this))
{
    m_ui->setupUi(this);
    m_devices->setOutcome(outcome);
    m_ui->m_devicesView->setModel(m_devices);
    m_ui->m_differencesView->setModel(m_differences);
    m_ui->m_devicesView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_ui->m_differencesView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    fitColumns();
    m_ui->m_splitter->setStretchFactor(0, 3);
    m_ui->m_splitter->setStretchFactor(1, 2);

    QString summary = outcome.summaryText();
    if (outcome.stopped)
        summary += u'\n' + tr("The comparison was stopped: the devices it did not read say so.");
    m_ui->m_summaryLabel->setText(summary);
    const QStringList differing = outcome.differingMacs();
    m_ui->m_copyConfigButton->setEnabled(!differing.isEmpty());
    m_ui->m_copyConfigButton->setToolTip(
            tr("Sends the configuration to the %n device(s) that differ, and to no other.", nullptr,
               int(differing.size())));

    connect(m_ui->m_onlyDifferencesBox, &QCheckBox::toggled, this, [this](bool only) {
        m_devices->setOnlyDifferences(only);
        fitColumns();
        selectDevice(0);
    });
    connect(m_ui->m_devicesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ComparisonDialog::showSelected);
    // The selection model is made anew by a reset of the model: follow it.
    connect(m_devices, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_ui->m_devicesView->selectionModel(), &QItemSelectionModel::currentRowChanged,
                this, &ComparisonDialog::showSelected, Qt::UniqueConnection);
    });
    connect(m_ui->m_saveButton, &QPushButton::clicked, this, &ComparisonDialog::saveRequested);
    connect(m_ui->m_copyConfigButton, &QPushButton::clicked, this,
            [this, differing] { Q_EMIT copyConfigRequested(differing); });
    connect(m_ui->m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    // The first device that does not hold what would be sent, else the first.
    int first = 0;
    for (int row = 0; row < m_devices->rowCount(); ++row) {
        if (m_devices->deviceAt(row)->state != State::Unchanged) {
            first = row;
            break;
        }
    }
    selectDevice(first);
}

ComparisonDialog::~ComparisonDialog() = default;

void ComparisonDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the event loop turns: the headers take the style sheet's font when they are shown.
    QTimer::singleShot(0, this, &ComparisonDialog::fitColumns);
}

void ComparisonDialog::fitColumns()
{
    fitColumnsToContents(m_ui->m_devicesView);
    fitColumnsToContents(m_ui->m_differencesView);
}

void ComparisonDialog::selectDevice(int row)
{
    if (row < 0 || row >= m_devices->rowCount()) {
        m_ui->m_devicesView->setCurrentIndex({});
        showSelected();
        return;
    }
    m_ui->m_devicesView->setCurrentIndex(m_devices->index(row, 0));
    showSelected();
}

void ComparisonDialog::showSelected()
{
    const Comparison::Device *device
            = m_devices->deviceAt(m_ui->m_devicesView->currentIndex().row());
    m_differences->setDevice(device);
    fitColumns();
    if (!device) {
        m_ui->m_deviceLabel->clear();
        return;
    }
    QString text = tr("%1 %2 (%3, %4): %5", "kind name (MAC, address): state")
                           .arg(deviceTypeName(device->kind), device->name, device->mac,
                                device->address, Comparison::stateText(device->state));
    if (!device->reason.isEmpty())
        text += u'\n' + device->reason;
    else if (device->state == State::Unchanged)
        text += u'\n' + tr("It holds what would be sent.");
    m_ui->m_deviceLabel->setText(text);
}
