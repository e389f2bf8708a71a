#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

// Finds the compiled translation files of a folder, groups them by language code and switches the
// running application to one language by installing the matching translators.
class TranslationManager final : public QObject
{
    Q_OBJECT

public:
    explicit TranslationManager(QObject *parent = nullptr);
    ~TranslationManager() override;

    void scanDirectory(const QString &folder);
    bool setLocale(const QString &code);

    // "en" first, the other codes in ascending order.
    QStringList locales() const { return m_locales; }
    QMap<QString, QStringList> files() const { return m_files; }
    QString current() const { return m_current; }
    qsizetype installedTranslatorCount() const { return m_translators.size(); }

Q_SIGNALS:
    void localeChanged(const QString &locale);

private:
    void removeTranslators();
    void installIfLoaded(QTranslator *translator, bool loaded);

    QStringList m_locales;
    QMap<QString, QStringList> m_files;
    QString m_current;
    QList<QTranslator *> m_translators;
};
