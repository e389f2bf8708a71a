#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The body of an HTTP reply decoded from the Content-Encoding it was sent with. A client that
// offers encodings itself (Accept-Encoding) gets them undecoded from the network layer, and
// decodes them here, so that a failure has its reason and the decoded size its bound.
class ContentDecoding
{
    Q_DECLARE_TR_FUNCTIONS(ContentDecoding)

public:
    // The value of the Accept-Encoding header a request sends.
    static QByteArray acceptedEncodings();

    struct Result
    {
        QByteArray body;
        QString error; // why the body could not be decoded, for the user; empty when it could
        bool tooLarge = false; // decoded, it would exceed the limit
        bool ok() const { return error.isEmpty() && !tooLarge; }
    };

    // Decodes `body` sent with the Content-Encoding `encoding` (empty or "identity": as it is),
    // into at most `limit` bytes.
    static Result decode(const QByteArray &encoding, const QByteArray &body, qsizetype limit);
};
