#pragma once

#include <QLabel>

// A label that looks like a link while the pointer is over it.
class Label final : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
