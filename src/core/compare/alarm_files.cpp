/*
 * Compares the alarm files a site would send with those a device holds, by SHA-256 digest.
 * SiteFileDigests must have read the planned paths before AlarmFileJudge is asked, since the judge
 * only looks digests up and reports a path it cannot find as not read. The judge then sets the
 * digest to be sent at a place against the one held there, and words the difference for display.
 */
#include "core/compare/alarm_files.h"

#include "core/model/alarm_input.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using Kind = AttachmentSlots::Planned::Kind;

void SiteFileDigests::digest(const QStringList &paths)
{
    for (const QString &path : paths) {
        // A failed read is remembered like a good one, so a later call does not try that path
        // again.
        if (m_files.contains(path))
            continue;
        File file;
        file.problem = alarmFileProblem(path);
        if (file.problem.isEmpty()) {
            QFile in(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (in.open(QIODevice::ReadOnly) && hash.addData(&in))
                file.digest = hash.result();
            else
                file.problem = tr("%1 cannot be read: %2").arg(path, in.errorString());
        }
        // When several files have the same content, the first one read gives its name to that
        // digest.
        if (!file.digest.isEmpty() && !m_names.contains(file.digest))
            m_names.insert(file.digest, QFileInfo(path).fileName());
        m_files.insert(path, file);
    }
}

const SiteFileDigests::File *SiteFileDigests::find(const QString &path) const
{
    const auto found = m_files.constFind(path);
    // The pointer leads into the hash, so it must not be kept across a later digest() call, which
    // may move the entries.
    return found == m_files.cend() ? nullptr : &*found;
}

QString SiteFileDigests::nameOf(const QByteArray &digest) const
{
    return m_names.value(digest);
}

// The digests held and the site's files are kept by pointer and reference, not copied, so both
// must outlive the judge.
AlarmFileJudge::AlarmFileJudge(const QList<AttachmentSlots::Planned> &planned,
                               const QHash<QString, QByteArray> *held, const SiteFileDigests &site,
                               const QString &notToldReason)
    : m_held(held)
    , m_site(site)
    , m_notTold(notToldReason)
{
    for (const AttachmentSlots::Planned &place : planned) {
        // A slot planned twice keeps its first position in the order, but the later plan replaces
        // the earlier one.
        if (!m_planned.contains(place.slot))
            m_order.append(place.slot);
        m_planned.insert(place.slot, place);
    }
}

QStringList AlarmFileJudge::sentSlots() const
{
    QStringList slots;
    for (const QString &slot : m_order) {
        const AttachmentSlots::Planned &place = m_planned.value(slot);
        if (place.kind == Kind::File || !place.renamedFrom.isEmpty())
            slots.append(slot);
    }
    return slots;
}

QString AlarmFileJudge::siteValue(const QString &slot) const
{
    const AttachmentSlots::Planned place = m_planned.value(slot);
    switch (place.kind) {
    case Kind::File:
        return tr("file %1").arg(QFileInfo(place.path).fileName());
    case Kind::Keep:
        return tr("the file it holds");
    case Kind::None:
        break;
    }
    return tr("no file");
}

QString AlarmFileJudge::heldValue(const QString &slot, const QByteArray &digest) const
{
    // A file of the same content as one of the site's is named after it.
    QString name = m_site.nameOf(digest);
    // The name set by setHeldName comes second; with neither name, the first eight hex digits
    // (four bytes) of the digest tell the file apart.
    if (name.isEmpty())
        name = m_heldNames.value(slot);
    return name.isEmpty() ? tr("another file (%1)").arg(QString::fromLatin1(digest.toHex().left(8)))
                          : tr("file %1").arg(name);
}

QString AlarmFileJudge::deviceValue(const QString &slot) const
{
    if (!m_held)
        return tr("a file");
    const QByteArray held = m_held->value(slot);
    return held.isEmpty() ? tr("no file") : heldValue(slot, held);
}

std::optional<AlarmFileJudge::Judged> AlarmFileJudge::judge(const QString &slot) const
{
    const auto found = m_planned.constFind(slot);
    if (found == m_planned.cend())
        return std::nullopt;
    const AttachmentSlots::Planned &place = *found;
    if (place.kind == Kind::None || (place.kind == Kind::Keep && place.renamedFrom.isEmpty()))
        return std::nullopt; // nothing is sent, or the device keeps its own
    const QString site = siteValue(slot);
    // Without the device's digests the place is still reported, with the reason, so that it does
    // not pass for unchanged.
    if (!m_held)
        return Judged{tr("cannot be compared (%1)").arg(m_notTold), site};
    QByteArray sent;
    if (place.kind == Kind::File) {
        const SiteFileDigests::File *file = m_site.find(place.path);
        if (!file || file->digest.isEmpty())
            return Judged{tr("cannot be compared (%1)")
                                  .arg(file ? file->problem : tr("the file was not read")),
                          site};
        sent = file->digest;
    } else {
        // The content to arrive is what the device holds at the old place. If nothing is held
        // there, the digest is empty.
        sent = m_held->value(place.renamedFrom); // moved on the device
    }
    const QByteArray held = m_held->value(slot);
    // Two empty digests are equal as well: moving nothing to an empty place is no difference.
    if (held == sent)
        return std::nullopt;
    return Judged{held.isEmpty() ? tr("no file") : heldValue(slot, held),
                  sent.isEmpty() ? tr("no file") : site};
}
