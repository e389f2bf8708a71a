#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MainDlg;
}

// The program's one top-level window. Closing it ends the program.
class MainDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit MainDlg(QWidget *parent = nullptr);
    ~MainDlg() override;

private:
    std::unique_ptr<Ui::MainDlg> m_ui;
};
