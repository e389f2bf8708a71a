#include "core/discovery/probe_targets.h"

#include "core/document/document_reader.h"
#include "core/wire/announcement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QByteArray utf8ByteOrderMark("\xEF\xBB\xBF");

bool looksLikeConfiguration(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<';
    }
    return false;
}

} // namespace

ProbeTargets::Read ProbeTargets::readFile(const QString &path)
{
    QFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Only a plain file: a pipe would keep the read waiting.
    if (!QFileInfo(path).isFile())
        return {{}, tr("%1 is not a file.").arg(shown)};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, tr("%1 cannot be read: %2").arg(shown, file.errorString())};
    QByteArray start = file.peek(4096);
    if (start.startsWith(utf8ByteOrderMark))
        start.remove(0, utf8ByteOrderMark.size());
    const qsizetype bound = looksLikeConfiguration(start) ? DocumentReader::maxBytes : maxListBytes;
    if (file.size() > bound)
        return {{}, tr("%1 is too large for a list of targets.").arg(shown)};
    Read read = readBytes(file.read(bound + 1));
    if (!read.error.isEmpty())
        read.error = shown + u": "_s + read.error;
    return read;
}

ProbeTargets::Read ProbeTargets::readBytes(const QByteArray &file)
{
    // An editor on Windows may put a byte order mark before the first line.
    const QByteArray bytes
            = file.startsWith(utf8ByteOrderMark) ? file.mid(utf8ByteOrderMark.size()) : file;
    Read read;
    QSet<quint32> seen;
    const auto take = [&](const QString &text) {
        if (!Announcement::isDeviceAddressText(text))
            return false;
        const quint32 address = QHostAddress(text).toIPv4Address();
        if (!seen.contains(address)) {
            seen.insert(address);
            read.addresses.append(address);
        }
        return true;
    };
    if (looksLikeConfiguration(bytes)) {
        ParsedConfiguration configuration;
        QString problem;
        // Which device is this computer does not matter here.
        const ReadResult result = readDocumentBytes(
                bytes, configuration, {QHostAddress(QHostAddress::LocalHost)}, &problem);
        if (result != ReadResult::OwnDeviceFound && result != ReadResult::OwnDeviceNotFound)
            return {{}, problem.isEmpty() ? tr("not a configuration file") : problem};
        for (const ParsedDevice &device : std::as_const(configuration.devices)) {
            if (!device.address.isNull())
                take(device.address.toString());
        }
        if (read.addresses.isEmpty())
            read.error = tr("the configuration gives no device address");
        return read;
    }
    int lineNumber = 0;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        ++lineNumber;
        QByteArray line = rawLine;
        if (const qsizetype hash = line.indexOf('#'); hash >= 0)
            line.truncate(hash);
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        if (!take(text))
            return {{},
                    tr("line %1 is no IPv4 address of a device: %2")
                            .arg(lineNumber)
                            .arg(text.left(64))};
        if (read.addresses.size() > maxAddresses)
            return {{}, tr("more than %1 addresses").arg(maxAddresses)};
    }
    if (read.addresses.isEmpty())
        read.error = tr("the file names no address");
    return read;
}
