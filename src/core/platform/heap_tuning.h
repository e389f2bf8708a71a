#pragma once

// Keeps the buffers of one device's request in the heap between devices. Each upload builds
// blocks of some hundred kilobytes (a document, an attachment with its alarm files in Base64);
// by default the C library maps every such block afresh and gives it back when it is freed, and
// touching new pages cost the configurator about a fifth of its CPU time per device. Blocks from
// 4 MiB on (a software archive) are still mapped and given back at once, and at most 32 MiB
// of freed heap is kept. Called first thing by the programs; a no-op where it does not apply.
void tuneHeapForRepeatedRequests();
