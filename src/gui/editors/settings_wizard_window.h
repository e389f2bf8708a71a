#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class EditorsController;
class QAbstractItemView;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;

// Walks through the settings of several devices one after another: each page embeds the editor
// that a double click on the device's Settings cell would open, without its own OK and Cancel.
// A page is applied as if that editor's OK had been pressed. Deleted when it closes.
class SettingsWizardWindow final : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QPersistentModelIndex row;
        QString typeText;
        bool configured = false;
    };

    // `rows` in the order to walk them; empty means every row of the table. `view` (may be null)
    // is the device table's view, whose current cell follows the page shown.
    SettingsWizardWindow(EditorsController &editors, QAbstractItemView *view,
                         const QList<int> &rows, QWidget *parent = nullptr);
    ~SettingsWizardWindow() override;

    const QList<Entry> &entries() const { return m_entries; }
    int currentIndex() const { return m_index; }
    // The editor embedded in the current page; nullptr for a kind the wizard cannot edit.
    QDialog *currentEditor() const { return m_editor; }

public Q_SLOTS:
    void previousButtonClicked();
    void nextButtonClicked();
    void applyClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentPage();
    void clearPage();
    // Applies the current page; false when its editor refused (the page stays).
    bool applyCurrentPage();

    EditorsController &m_editors;
    QPointer<QAbstractItemView> m_view;
    QList<Entry> m_entries;
    int m_index = 0;

    QGroupBox *m_group = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QDialog *m_editor = nullptr;
    QWidget *m_pageWidget = nullptr;
};
