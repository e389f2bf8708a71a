#pragma once

#include "core/common/message_service.h"

#include <QList>
#include <QString>

// A message service for tests: records every message and answers from a script (the first
// offered button when the script is empty), so that no test waits on a box.
class ScriptedMessages final : public MessageService
{
public:
    struct Shown {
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

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &message : shown)
            result.append(message.text);
        return result;
    }

    QList<Shown> shown;

private:
    QList<Button> m_answers;
};
