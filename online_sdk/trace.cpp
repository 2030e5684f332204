// The SDK's trace output sink.
#include "online_sdk/trace.h"

#include <atomic>

static std::atomic<FILE*> s_traceOutput{nullptr};

void SetSdkTraceOutput(FILE* out) {
    s_traceOutput = out;
}

FILE* GetSdkTraceOutput() {
    return s_traceOutput;
}

void SdkTrace(const char* text) {
    // Read once, so the null check and the writes use the same stream even if another thread
    // changes it.
    FILE* out = s_traceOutput;
    if (!out || !text) return;
    std::fputs(text, out);
    std::fflush(out);
}
