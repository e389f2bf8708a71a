#pragma once

#include "cli/device_session.h"

#include "core/compare/comparison_outcome.h"
#include "core/document/document_writer.h"

// Compares what the sources would send with what every device of their work list holds (read
// back from all of them at once, as the window's "Compare with devices" does) and waits for the
// outcome. `outside`: devices judged without a read, listed after the others. A stop signal ends
// the read-back after the devices being read; the others are listed as not read.
ComparisonOutcome compareWithDevices(DeviceSession &session, const DocumentSources &sources,
                                     const QList<Comparison::Device> &outside = {});
