#pragma once

#include "core/wire/wire_codec.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The request of every device command, as the message that is then framed (and, but for the
// handshake, timestamped and sealed: see Wire::sealedFrame). `password` is the configuration
// password the device holds; it is left out of the map when empty.
namespace Command {

inline constexpr quint16 commandPort = 6000;
inline constexpr quint16 helmCommandPort = 6009;

namespace Type {
inline const QString handshake = QStringLiteral("RsaHandShake");
inline const QString config = QStringLiteral("Config");
inline const QString updateDevice = QStringLiteral("UpdateDevice");
inline const QString setupNetwork = QStringLiteral("SetupNetwork");
inline const QString getConfig = QStringLiteral("GetConfig");
inline const QString reboot = QStringLiteral("Reboot");
inline const QString removeConfig = QStringLiteral("RemoveConfig");
inline const QString measureLinks = QStringLiteral("MeasureLinks");
inline const QString getVoices = QStringLiteral("GetSpeechGenVoices");
inline const QString addVoice = QStringLiteral("AddSpeechGenVoice");
inline const QString deleteVoice = QStringLiteral("DelSpeechGenVoice");
inline const QString unknown = QStringLiteral("Unknown");
inline const QString report = QStringLiteral("Report");
} // namespace Type

inline const QString success = QStringLiteral("Success");
inline const QString noPublicKey = QStringLiteral("No RSA PubKey");
// The reason of a device that holds a password-protected configuration and was not given its
// password.
inline const QString wrongConfigPassword = QStringLiteral("Wrong configuration password");

// In a "GetConfig" success reply of a device that tells them: a map from each alarm file the
// device holds (its place in the attachment, AttachmentSlots) to the SHA-256 digest of its bytes
// as 64 hexadecimal digits. A device that leaves the key out does not tell them; then the files
// cannot be compared.
inline const QString fileDigestsKey = QStringLiteral("fileDigests");

// The largest reply payload taken for a command, judged from a frame's header before its bytes
// are kept: a configuration read back may be large, every other reply is a short map (a sealed
// one with its envelope well under this).
inline constexpr quint32 largestShortReply = 1u << 20;
inline constexpr quint32 largestConfigurationReply = 128u << 20;
quint32 largestReplyPayload(const QString &commandType);

// The request map with its type and, when not empty, the password.
QJsonObject requestMap(const QString &type, const QString &password = {});

// Plain; the list message of the map and the configurator's public key.
QByteArray handshakeRequest(const QByteArray &configuratorPublicKeyDer,
                            const QString &password = {});
// The configuration document, then the attachment (may be null: no third array).
QByteArray configRequest(const QString &password, const QString &newConfigPassword,
                         const QByteArray &document, const QByteArray &attachment = {});
QByteArray updateRequest(const QString &password, const QByteArray &archive);
// The same two messages as pieces that share the document, attachment and archive.
QList<MessagePiece> configRequestPieces(const QString &password, const QString &newConfigPassword,
                                        const QByteArray &document,
                                        const QByteArray &attachment = {});
QList<MessagePiece> updateRequestPieces(const QString &password, const QByteArray &archive);

// Network settings as the device takes them: 32-bit addresses and the prefix length.
struct NetworkSetup
{
    quint32 address = 0;
    quint32 prefixLength = 0;
    quint32 gateway = 0;
    quint32 dns1 = 0;
    quint32 dns2 = 0;
    // All five zero ask the device to use DHCP.
    static NetworkSetup dhcp() { return {}; }
};
// "staticAddr", "netMask", "gateway", "dns1", "dns2" as decimal texts.
QJsonObject networkSetupValues(const NetworkSetup &setup);
QByteArray setupNetworkRequest(const QString &password, const NetworkSetup &setup);

QByteArray getConfigRequest(const QString &password);
QByteArray rebootRequest(const QString &password);
QByteArray removeConfigRequest(const QString &password);
QByteArray measureLinksRequest(const QString &password, int channelMask);

QByteArray getVoicesRequest(const QString &password);
// The file list ({"name", "size"} per file) and the blob of length-prefixed file contents, which
// follows the request array directly.
QByteArray addVoiceRequest(const QString &password, const QJsonArray &files,
                           const QByteArray &blob);
// An empty path removes every voice.
QByteArray deleteVoiceRequest(const QString &password, const QString &voicePath);

// The old software update of devices below version 80: a 56-byte header (11 at offset 0, the
// archive length at offset 8, little-endian) and the archive; no frame, no encryption.
inline constexpr qsizetype legacyUpdateHeaderLength = 56;
QByteArray legacyUpdateRequest(const QByteArray &archive);
// The archive length of a legacy header; nullopt when the bytes do not start with one.
std::optional<quint32> legacyUpdateArchiveLength(const QByteArray &bytes);

// The old 8-byte reply: a little-endian status code, 0 for success, 2 for a wrong password.
inline constexpr qsizetype legacyReplyLength = 8;
inline constexpr qint32 legacyStatusWrongPassword = 2;
QByteArray legacyReply(qint32 status);
std::optional<qint32> legacyReplyStatus(const QByteArray &reply);

} // namespace Command
