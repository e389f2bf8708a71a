#pragma once

// The time constants of the device link, gathered so that tests may shorten them.
struct LinkTiming
{
    int searchCloseMs = 3000; // the search stays open this long after its last probe
    int rangeStepMs = 200; // between two probes of an address range
    int operationCheckMs = 500; // how often a running operation looks at its device
    int silenceLimitMs = 10000; // a device silent this long has failed
    int replyWaitMs = 30; // wait for the rest of a device reply
    int voiceReplyWaitMs = 10; // the same for the voice commands
    // A device whose reply keeps coming is not silent, but its reply must be whole this long
    // after the request went out (a byte every 300 ms brings a sealed reply in under two minutes).
    int replyLimitMs = 120000;
};
