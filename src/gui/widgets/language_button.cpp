/*
 * Builds a button whose menu offers the languages and reports the picked code through
 * languageChosen(). It neither switches nor stores the language; that is left to the receiver.
 */
#include "gui/widgets/language_button.h"

#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;

LanguageButton::LanguageButton(const QString &current, QWidget *parent)
    : QPushButton(tr("Lan&guage"), parent)
    , m_menu(new QMenu(this))
{
    setObjectName(u"m_languageButton"_s);
    // Inside a dialog a push button is auto-default, and Enter could then open this menu.
    setAutoDefault(false);
    setToolTip(tr("The language of the window; it changes at the next start"));
    m_menu->setObjectName(u"m_languageMenu"_s);
    // The group is exclusive by default, so at most one language is marked; an unknown code marks
    // none.
    auto *choices = new QActionGroup(m_menu);
    struct Language
    {
        QString code;
        QString name;
    };
    // Each language is named in its own words, whatever the window's language.
    const Language languages[] = {{u"en"_s, u"English"_s}, {u"ru"_s, u"Русский"_s}};
    for (const Language &language : languages) {
        QAction *action = m_menu->addAction(language.name);
        action->setCheckable(true);
        action->setChecked(language.code == current);
        action->setData(language.code);
        choices->addAction(action);
        const QString code = language.code;
        connect(action, &QAction::triggered, this, [this, code] { Q_EMIT languageChosen(code); });
    }
    setMenu(m_menu);
}
