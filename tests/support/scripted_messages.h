#pragma once

#include "core/common/message_service.h"

#include <QList>
#include <QString>

// A message service for tests: records every message and answers from a script (the first
// offered button when the script is empty), so that no test waits on a box.
class ScriptedMessages final : public MessageService
{
public:
    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
        QList<Button> buttons;
    };

    void setNextAnswer(Button answer) { m_answers.append(answer); }

    Button show(Icon icon, const QString &title, const QString &text,
                const QList<Button> &buttons) override
    {
        shown.append({icon, title, text, buttons});
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return buttons.isEmpty() ? Button::Ok : buttons.first();
    }

    // Recorded like any box; the count-down asked for is kept.
    Button informWithDelayedOk(const QString &title, const QString &text, int seconds) override
    {
        delayedOkSeconds.append(seconds);
        return show(Icon::Information, title, text, {Button::Ok});
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &message : shown)
            result.append(message.text);
        return result;
    }

    QList<Shown> shown;
    QList<int> delayedOkSeconds;

private:
    QList<Button> m_answers;
};
