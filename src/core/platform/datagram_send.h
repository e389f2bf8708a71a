#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Sends a datagram to an IPv4 address (host order) and port on a bound UDP socket that another
// object owns, given by its descriptor; usable from any thread while that socket stays open. A
// full send buffer is waited for a little. Returns why it was not sent; empty when it was.
QString sendDatagramOn(qintptr socket, const QByteArray &datagram, quint32 address, quint16 port);
