#pragma once
// The benchmarks that serve or search a whole fleet run in a network namespace of their own with
// only loopback: their traffic reaches nothing else, and no other run's devices share their
// addresses.
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace BenchNamespace {

// Runs this program again inside a new namespace (and does not return) unless it already runs in
// one, when it returns true. Where no namespace can be made it prints the verdict line saying so
// and returns false.
inline bool enterOwn(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("HALVION_BENCH_NAMESPACE"))
        return true;
    if (::geteuid() != 0) {
        std::printf("verdict: not run (the network namespace needs root)\n");
        return false;
    }
    ::setenv("HALVION_BENCH_NAMESPACE", "1", 1);
    std::vector<char *> arguments{const_cast<char *>("unshare"),
                                  const_cast<char *>("-n"),
                                  const_cast<char *>("sh"),
                                  const_cast<char *>("-c"),
                                  const_cast<char *>("ip link set lo up && exec \"$@\""),
                                  const_cast<char *>("bench")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execvp("unshare", arguments.data());
    std::printf("verdict: not run (cannot make a network namespace)\n");
    return false;
}

} // namespace BenchNamespace
