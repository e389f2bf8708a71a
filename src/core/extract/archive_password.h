#pragma once

#include "core/wire/crypto.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The password that guards the device software archive in the archiver. The program holds only a
// PBKDF2 verifier of it (algorithm, iterations, salt, digest), made by the build from the password
// it was given (HALVION_ARCHIVE_PASSWORD) and carried as a resource beside the archive; the
// password itself is never in the program.
//
// The verifier's text form, one field a line:
//     PBKDF2-HMAC-SHA256
//     200000
//     <salt, hexadecimal>
//     <digest, hexadecimal>
namespace ArchivePassword {

inline const QString verifierResource = QStringLiteral(":/HalvionIp.txz.verifier");

// Bounds on what a verifier may hold, so that a damaged one cannot stall the window.
inline constexpr qsizetype maxVerifierBytes = 1024;
inline constexpr int maxIterations = 10'000'000;
inline constexpr qsizetype maxSaltBytes = 64;
inline constexpr qsizetype minDigestBytes = 16;
inline constexpr qsizetype maxDigestBytes = 64;

// The verifier this build carries; none when the build was given no password (or the carried
// verifier does not read, which is logged).
std::optional<Crypto::PasswordRecord> carriedVerifier();

std::optional<Crypto::PasswordRecord> parseVerifier(const QByteArray &text);
QByteArray formatVerifier(const Crypto::PasswordRecord &record);

// Whether the typed password is the one the verifier was made from (its UTF-8 bytes, compared in
// constant time). Throws std::runtime_error when the crypto library fails.
bool matches(const QString &password, const Crypto::PasswordRecord &verifier);

} // namespace ArchivePassword
