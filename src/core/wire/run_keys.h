#pragma once

#include "core/wire/crypto.h"

#include <QCoreApplication>
#include <QString>

// The configurator's key material for one run: its RSA key pair, whose public half every
// handshake sends, and the AES key that encrypts every sealed request. Made once (in the
// background, see RunKeysMaker); until then, or when either could not be made, nothing is
// sealed and the encrypted operations are refused with a text saying which.
class RunKeys
{
    Q_DECLARE_TR_FUNCTIONS(RunKeys)

public:
    static RunKeys generate();
    // Keys still being made: nothing can be sealed yet.
    static RunKeys pending();
    RunKeys(Crypto::KeyPair keyPair, QByteArray aesKey);

    bool isPending() const { return m_pending; }

    const Crypto::KeyPair &keyPair() const { return m_keyPair; }
    const QByteArray &aesKey() const { return m_aesKey; }
    // A reply sealed for this run's key pair, opened; empty when it does not open.
    QByteArray openReply(const QByteArray &sealed) const;

    // False when the key pair or the AES key is missing: a predictable key gives no protection.
    bool canSeal() const;
    // What the user is told when an encrypted operation is refused; empty when sealing works.
    QString refusalText() const;

private:
    Crypto::KeyPair m_keyPair;
    QByteArray m_aesKey;
    Crypto::Key m_privateKey; // loaded once for all replies of the run
    bool m_pending = false;
};
