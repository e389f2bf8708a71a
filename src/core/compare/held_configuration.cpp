#include "core/compare/held_configuration.h"

#include "core/wire/command_requests.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

std::optional<QHash<QString, QByteArray>> HeldConfigurationReader::fileDigests(
        const QJsonObject &replyMap)
{
    const QJsonValue value = replyMap.value(Command::fileDigestsKey);
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject digests = value.toObject();
    QHash<QString, QByteArray> out;
    for (auto it = digests.constBegin(); it != digests.constEnd() && out.size() < maxFileDigests;
         ++it) {
        const QByteArray digest = QByteArray::fromHex(it.value().toString().toLatin1());
        // Anything but 32 bytes is no SHA-256 digest: that place is not told.
        if (digest.size() == 32)
            out.insert(it.key(), digest);
    }
    return out;
}

std::shared_ptr<HeldConfigurationReader::Parsed> HeldConfigurationReader::parsedFor(
        const QByteArray &document)
{
    QMutexLocker locker(&m_mutex);
    // Compared byte by byte: far cheaper than a digest of every device's copy, which for a large
    // site (every device holds the whole installation) cost more than reading it back.
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        if (m_kept.at(i).first == document) {
            auto entry = m_kept.takeAt(i);
            m_kept.append(entry);
            return entry.second;
        }
    }
    auto parsed = std::make_shared<Parsed>();
    m_kept.append({document, parsed});
    if (m_kept.size() > keptDocuments)
        m_kept.removeFirst();
    return parsed;
}

HeldConfiguration HeldConfigurationReader::read(const QByteArray &document, const QString &mac,
                                                const QJsonObject &replyMap)
{
    HeldConfiguration held;
    held.fileDigests = fileDigests(replyMap);
    const std::shared_ptr<Parsed> parsed = parsedFor(document);
    // The first reader of a document parses it; those of the same bytes wait for it here.
    QMutexLocker locker(&parsed->mutex);
    if (!parsed->done) {
        // No device of the document is this computer's: any address will do.
        parsed->result
                = readDocumentBytes(document, parsed->configuration,
                                    {QHostAddress(QHostAddress::LocalHost)}, &parsed->problem);
        const QList<ParsedDevice> &devices = parsed->configuration.devices;
        for (int i = 0; i < devices.size(); ++i)
            if (!parsed->byMac.contains(devices.at(i).mac))
                parsed->byMac.insert(devices.at(i).mac, i);
        parsed->done = true;
    }
    if (parsed->result != ReadResult::OwnDeviceFound
        && parsed->result != ReadResult::OwnDeviceNotFound) {
        held.problem = parsed->problem.isEmpty()
                ? tr("The configuration the device holds could not be read.")
                : tr("The configuration the device holds could not be read: %1")
                          .arg(parsed->problem);
        return held;
    }
    const ParsedConfiguration &configuration = parsed->configuration;
    held.readable = true;
    if (const auto found = parsed->byMac.constFind(mac); found != parsed->byMac.cend())
        held.device = configuration.devices.at(*found);
    held.users = configuration.users;
    held.commonMessageText = configuration.commonMessageText;
    held.configPassword = configuration.configPassword;
    return held;
}
