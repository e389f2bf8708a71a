#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// The network and host range of a range search, read as "Another network" reads them: the
// network as an address, the prefix length apart, the range as "FIRST-LAST" host numbers.
struct ScanRange
{
    quint32 network = 0;
    int prefixLength = 24;
    quint32 first = 0;
    quint32 last = 0;

    // The range as read, or `error` with the warning the user is shown.
    struct Read;
    static Read read(const QString &network, int prefixLength, const QString &range);
};

struct ScanRange::Read
{
    ScanRange range;
    QString error; // empty when the texts were valid
};

// The texts of the range check, shown by the "Another network" dialog and the command line.
class ScanRangeTexts
{
    Q_DECLARE_TR_FUNCTIONS(ScanRangeTexts)
    friend struct ScanRange;
};
