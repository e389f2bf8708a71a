#pragma once

#include "core/wire/device_reply.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class QTcpSocket;
class RunKeys;

// The synchronous address change the scanner window runs on one device: its own connection,
// a handshake, then the sealed network set-up, each step waited for in place.
class AddressChanger
{
    Q_DECLARE_TR_FUNCTIONS(AddressChanger)

public:
    // `operationRunning` tells whether an operation over devices is contacting one right now.
    AddressChanger(const RunKeys &keys, std::function<bool()> operationRunning);

    // True on success (error emptied); otherwise *error says why.
    bool changeDeviceAddress(const QString &oldAddress, const QString &newAddress, quint32 prefixLength,
                             QString *error) const;

    // The next final reply on the socket, after at most seven "Report" replies; the first extra
    // array travels in the reply. Waits in slices of `sliceMs` up to 4000 ms for each part.
    static std::optional<DeviceReply> readFramedReply(QTcpSocket &socket, int sliceMs, const QString &peer,
                                                      const QByteArray &ownPrivateKeyDer, QString *error);

    static constexpr int connectWaitMs = 3000;
    static constexpr int writeWaitMs = 3000;
    static constexpr int replyAllowanceMs = 4000;
    static constexpr int replySliceMs = 200;
    static constexpr int replyBudget = 8;

private:
    const RunKeys &m_keys;
    std::function<bool()> m_operationRunning;
};
