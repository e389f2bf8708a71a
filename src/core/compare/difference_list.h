#pragma once

#include "core/compare/comparison_outcome.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Collects the differences of one device, each value written as the user reads it: numbers,
// on/off, the editors' choice texts, quoted texts, devices by their names, lists by what sending
// adds and removes, secrets only as set, not set or changed. A value that is the same on both
// sides adds nothing.
class DifferenceList
{
    Q_DECLARE_TR_FUNCTIONS(DifferenceList)

public:
    // `names`: the name of each device by its MAC, as the table shows it.
    explicit DifferenceList(const QHash<QString, QString> &names)
        : m_names(names)
    { }

    // Settings named below are prefixed with this ("Input3 · "); empty for none.
    void setScope(const QString &scope, const QString &keyScope);

    void value(const QString &setting, const QString &key, const QString &device,
               const QString &site);
    void number(const QString &setting, const QString &key, int device, int site);
    void flag(const QString &setting, const QString &key, bool device, bool site);
    // An index into the choice texts the editor offers.
    void choice(const QString &setting, const QString &key, int device, int site,
                const QStringList &choices);
    void text(const QString &setting, const QString &key, const QString &device,
              const QString &site);
    // A reference to one device, by its MAC; empty is none.
    void deviceRef(const QString &setting, const QString &key, const QString &device,
                   const QString &site);
    // A list of devices by MAC; `ordered`: the order counts (a calling sequence).
    void devices(const QString &setting, const QString &key, const QStringList &device,
                 const QStringList &site, bool ordered);
    // Entries (users, notifications, reactions) the site adds or the device holds beyond it.
    void entries(const QString &setting, const QString &key, const QStringList &added,
                 const QStringList &removed);

    // A secret that only travels as a salted hash. Two hashes of the same secret made with
    // different salts differ too: then whether the secret changed cannot be told (Resalted).
    enum class Secret { Same, Changed, Added, Removed, Resalted };
    void secret(const QString &setting, const QString &key, Secret secret);

    // A difference already written out.
    void add(Comparison::Difference difference);

    QString deviceName(const QString &mac) const;
    // A text as a value: quoted, shortened past a line's length, line breaks as spaces.
    static QString quoted(const QString &text);
    static QString none();
    static QString onOff(bool on);

    QList<Comparison::Difference> take() { return std::exchange(m_differences, {}); }
    bool isEmpty() const { return m_differences.isEmpty(); }

private:
    QString scoped(const QString &setting) const;
    QString scopedKey(const QString &key) const;
    QString deviceList(const QStringList &macs) const;

    const QHash<QString, QString> &m_names;
    QString m_scope;
    QString m_keyScope;
    QList<Comparison::Difference> m_differences;
};
