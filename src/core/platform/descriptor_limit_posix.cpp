/*
 * Raises the soft limit on open descriptors and reports the limit in force as an int.
 */
#include "core/platform/descriptor_limit.h"

#include <algorithm>
#include <climits>

#include <sys/resource.h>

int raiseOpenFileLimit(int wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024; // the usual soft limit: assume no more
    // With 65536 wanted, a hard limit of 4096 gives 4096 and one of 524288 gives 65536.
    const rlim_t target = limit.rlim_max == RLIM_INFINITY
            ? rlim_t(wanted)
            : std::min(limit.rlim_max, rlim_t(wanted));
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        rlimit raised = limit;
        raised.rlim_cur = target;
        // If raising fails, limit keeps the old values and those are reported.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(INT_MAX)
            ? INT_MAX
            : int(limit.rlim_cur);
}
