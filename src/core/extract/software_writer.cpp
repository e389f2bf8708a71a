#include "core/extract/software_writer.h"

#include "core/common/message_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#    include <cerrno>
#    include <cstring>
#    include <unistd.h>
#endif

using namespace Qt::StringLiterals;

SoftwareWriter::SoftwareWriter(MessageService &messages)
    : m_messages(messages)
{ }

SoftwareWriter::Result SoftwareWriter::write(const QString &resource, const QString &folder,
                                             const QString &fileName)
{
    Result result;
    result.path = QDir(folder).filePath(fileName);
    const QString shownPath = QDir::toNativeSeparators(result.path);
    const auto failed = [&result, &shownPath](const QString &reason) -> Result {
        result.outcome = Outcome::Failed;
        result.error = tr("Unable to write %1: %2").arg(shownPath, reason);
        return result;
    };

    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return failed(tr("this build does not carry it"));

    const QFileInfo existing(result.path);
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir())
            return failed(tr("a folder of that name is in the way"));
        const MessageService::Button answer = m_messages.show(
                MessageService::Icon::Question, tr("Confirmation"),
                tr("%1 already exists.\nDo you want to replace it?").arg(shownPath),
                {MessageService::Button::Yes, MessageService::Button::No});
        if (answer != MessageService::Button::Yes) {
            result.outcome = Outcome::Declined;
            return result;
        }
    }

    // No direct-write fallback: a folder where no temporary file can be made is an error, not
    // a reason to write the target in place. Unbuffered, so that every failed write is seen:
    // QSaveFile does not notice a failure of the flush its commit makes, and would put a
    // truncated file in place.
    QSaveFile target(result.path);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkBytes);
        if (chunk.isEmpty()) {
            target.cancelWriting();
            return failed(tr("the carried file cannot be read"));
        }
        if (target.write(chunk) != chunk.size()) {
            const QString reason = target.errorString();
            target.cancelWriting();
            return failed(reason);
        }
    }
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reaches it; commit ignores that.
    if (::fsync(target.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        target.cancelWriting();
        return failed(reason);
    }
#endif
    if (!target.commit())
        return failed(target.errorString());
    result.outcome = Outcome::Written;
    return result;
}

QString SoftwareWriter::consoleProgramName(const QString &folder)
{
    const QStringList files = QDir(folder).entryList(
            QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString &name : files) {
        if (name == u"Helm.exe"_s || name == u"Helm"_s)
            return name;
    }
    return u"Helm.exe"_s;
}
