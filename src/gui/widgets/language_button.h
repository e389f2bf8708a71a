#pragma once

#include <QPushButton>
#include <QString>

class QMenu;

// "Lan&guage" with a menu of the languages the program speaks, each named in its own words; the
// one the window was started in is marked. A choice takes effect at the next start.
class LanguageButton final : public QPushButton
{
    Q_OBJECT

public:
    // `current`: the language the window runs in ("en", "ru"; empty: not known).
    explicit LanguageButton(const QString &current, QWidget *parent = nullptr);

    QMenu &languageMenu() const { return *m_menu; }

Q_SIGNALS:
    void languageChosen(const QString &code);

private:
    QMenu *m_menu;
};
