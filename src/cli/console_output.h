#pragma once

#include "core/common/message_service.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the command-line program prints: results for scripts on standard output, one JSON object
// per line, and messages for the person at the shell on standard error, in their language.
namespace ConsoleOutput {
void result(const QJsonObject &line);
void message(const QString &text);
} // namespace ConsoleOutput

// The checks and operations tell and ask through this: every message goes to standard error.
// Nobody is there to answer a question, so a confirmation is taken only when the command line
// gave --yes; otherwise the question is answered No (or Cancel) and the step is not taken.
class ConsoleMessages final : public MessageService
{
public:
    explicit ConsoleMessages(bool confirm)
        : m_confirm(confirm)
    { }
    Button show(Icon icon, const QString &title, const QString &text,
                const QList<Button> &buttons) override;
    // The question with this text is answered yes without --yes: an option of its own said so.
    void answerYesTo(const QString &question) { m_confirmed.append(question); }
    // The search left devices out (it said which): the run cannot end as a success.
    void noteSearchIncomplete() { m_searchIncomplete = true; }
    bool searchIncomplete() const { return m_searchIncomplete; }

private:
    bool m_confirm;
    QStringList m_confirmed;
    bool m_searchIncomplete = false;
};
