#pragma once

#include "core/iss/attachment_slots.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The alarm files of this computer that an upload would send, each read once and known by the
// SHA-256 digest of its bytes (so that a file the device holds is named after the file of the
// same content), or by why it cannot be read.
class SiteFileDigests
{
    Q_DECLARE_TR_FUNCTIONS(SiteFileDigests)

public:
    struct File
    {
        QByteArray digest; // empty when unreadable
        QString problem;
    };

    // Reads every file not yet read; runs on any thread.
    void digest(const QStringList &paths);
    const File *find(const QString &path) const;
    // The name of a file of the site with that content; empty when there is none.
    QString nameOf(const QByteArray &digest) const;

private:
    QHash<QString, File> m_files;
    QHash<QByteArray, QString> m_names;
};

// One file place of a device: what the site sends there against what the device holds there.
class AlarmFileJudge
{
    Q_DECLARE_TR_FUNCTIONS(AlarmFileJudge)

public:
    // `held`: the digests the device holding the places told (null: it told none, or it was not
    // read).
    AlarmFileJudge(const QList<AttachmentSlots::Planned> &planned,
                   const QHash<QString, QByteArray> *held, const SiteFileDigests &site,
                   const QString &notToldReason);

    struct Judged
    {
        QString device;
        QString site;
    };
    // The place's file when sending would change it, or cannot tell; nothing when it is the same,
    // or when the site sends no file there.
    std::optional<Judged> judge(const QString &slot) const;
    // The name of the file the device holds at a place, as its own document names it (a Civdef's
    // alarm file), for a file of a content the site does not know.
    void setHeldName(const QString &slot, const QString &name) { m_heldNames.insert(slot, name); }
    // The places the site sends a file to (or moves one), in the attachment's order.
    QStringList sentSlots() const;
    // The file the site sends at the place, as a value ("file fire.mp3").
    QString siteValue(const QString &slot) const;
    // The file the device holds at the place, as a value: named after the site's file of the same
    // content where there is one; "a file" when the device told no digests.
    QString deviceValue(const QString &slot) const;

private:
    QString heldValue(const QString &slot, const QByteArray &digest) const;

    QHash<QString, AttachmentSlots::Planned> m_planned;
    QStringList m_order;
    const QHash<QString, QByteArray> *m_held;
    const SiteFileDigests &m_site;
    QString m_notTold;
    QHash<QString, QString> m_heldNames;
};
