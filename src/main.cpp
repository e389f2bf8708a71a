#include "core/platform/heap_tuning.h"
#include "gui/startup/startup.h"

int main(int argc, char **argv)
{
    tuneHeapForRepeatedRequests();
    return runConfigurator(argc, argv);
}
