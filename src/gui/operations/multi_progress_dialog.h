#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// A frameless, application-modal dialog with a title, a "Cancel" button and any number of
// labelled progress bars. Indexes outside the bar list are ignored everywhere.
class MultiProgressDialog final : public QDialog
{
    Q_OBJECT

public:
    MultiProgressDialog(const QString &title, int barCount, QWidget *parent = nullptr);

    // Appends a bar (range 0..maximum when maximum > 0); returns its index.
    int addBar(const QString &label, int maximum);
    void setLabel(int index, const QString &text);
    // The value becomes the minimum.
    void setRange(int index, int minimum, int maximum);
    void setValue(int index, int value);
    // Adds to the kept value and shows the sum.
    void addValue(int index, qint64 amount);
    void removeBar(int index);
    int barCount() const { return static_cast<int>(m_bars.size()); }
    bool wasCancelled() const { return m_cancelled; }

    // For views and tests: the bar's widgets.
    QProgressBar *bar(int index) const;
    QLabel *barLabel(int index) const;

Q_SIGNALS:
    void cancelled();

public Q_SLOTS:
    void cancelClicked();

private:
    struct Bar
    {
        QLabel *label = nullptr;
        QProgressBar *bar = nullptr;
        qint64 value = 0;
    };
    bool isValid(int index) const { return index >= 0 && index < m_bars.size(); }

    QVBoxLayout *m_layout;
    QLabel *m_title;
    QPushButton *m_cancel;
    QList<Bar> m_bars;
    bool m_cancelled = false;
};
