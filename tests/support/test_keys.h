#pragma once

#include "core/wire/crypto.h"

#include <array>

// Two RSA key pairs made once per test run (generation is the slow part of crypto tests):
// testKeys(0) and testKeys(1) are always different pairs.
inline const Crypto::KeyPair &testKeys(int index)
{
    static const std::array<Crypto::KeyPair, 2> pairs{Crypto::generateKeyPair(),
                                                      Crypto::generateKeyPair()};
    return pairs.at(static_cast<size_t>(index));
}
