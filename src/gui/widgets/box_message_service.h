#pragma once

#include "core/common/message_service.h"

#include <QCoreApplication>
#include <QPointer>

class QWidget;

// The message service of the windows: modal message boxes over a parent widget.
class BoxMessageService final : public MessageService
{
    Q_DECLARE_TR_FUNCTIONS(BoxMessageService)

public:
    explicit BoxMessageService(QWidget *parent);

    Button show(Icon icon, const QString &title, const QString &text,
                const QList<Button> &buttons) override;
    // The OK button shows the seconds left ("5", "4", ...) and is enabled with its own text after
    // them.
    Button informWithDelayedOk(const QString &title, const QString &text, int seconds) override;

private:
    QPointer<QWidget> m_parent;
};
