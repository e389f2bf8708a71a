#pragma once

#include <QtGlobal>

// While this lives, the program carries none of the files halvion_carry_software gave it, as a
// build given none would. At global scope on purpose: the resource macros declare functions of
// the enclosing namespace.
class WithoutCarriedSoftware
{
public:
    WithoutCarriedSoftware() { Q_CLEANUP_RESOURCE(halvion_carried_software); }
    ~WithoutCarriedSoftware() { Q_INIT_RESOURCE(halvion_carried_software); }
    WithoutCarriedSoftware(const WithoutCarriedSoftware &) = delete;
    WithoutCarriedSoftware &operator=(const WithoutCarriedSoftware &) = delete;
};
