#pragma once

#include <QtGlobal>

// The network mask of an IPv4 prefix length: 0 gives no network bits, 32 or more all of them.
inline quint32 ipv4PrefixMask(int prefixLength)
{
    return prefixLength <= 0 ? 0u : prefixLength >= 32 ? ~0u : ~0u << (32 - prefixLength);
}
