#pragma once

#include <QList>
#include <QString>

// Everything that asks or tells the user goes through this interface: the widgets implement it
// with message boxes, tests with a scripted one, so that no engine ever waits on a modal box.
class MessageService
{
public:
    enum class Icon { Information, Warning, Critical, Question };
    enum class Button { Ok, Cancel, Yes, No };

    virtual ~MessageService() = default;

    // Shows the message with the given buttons and returns the one chosen.
    virtual Button show(Icon icon, const QString &title, const QString &text,
                        const QList<Button> &buttons)
            = 0;

    void warning(const QString &title, const QString &text)
    {
        show(Icon::Warning, title, text, {Button::Ok});
    }

    // An information box whose OK button counts down the seconds before it can be pressed, so
    // that a message about devices that restart is read rather than clicked away.
    virtual Button informWithDelayedOk(const QString &title, const QString &text, int seconds)
    {
        Q_UNUSED(seconds);
        return show(Icon::Information, title, text, {Button::Ok});
    }
};

// Answers nothing and shows nothing: the first button is taken. For engines run without a user.
class SilentMessageService final : public MessageService
{
public:
    Button show(Icon, const QString &, const QString &, const QList<Button> &buttons) override
    {
        return buttons.isEmpty() ? Button::Ok : buttons.first();
    }
};
