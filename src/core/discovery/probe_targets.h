#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The addresses a search of known targets probes, from a file: a list of IPv4 addresses, one a
// line (blank lines and text after "#" are skipped), or a saved configuration, whose devices'
// `Ip` are taken. Each address is taken once, in the order the file names them.
class ProbeTargets
{
    Q_DECLARE_TR_FUNCTIONS(ProbeTargets)

public:
    // A list of a site's addresses is small; a configuration may be as large as the reader takes.
    static constexpr qsizetype maxListBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maxAddresses = 65536;

    struct Read
    {
        QList<quint32> addresses;
        QString error; // empty when the file could be used
    };
    static Read readFile(const QString &path);
    static Read readBytes(const QByteArray &file);
};
