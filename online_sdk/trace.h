// The SDK's trace output: off unless a developer points it at a stream; nothing else writes anywhere.
#pragma once

#include <cstdio>

// Where Print and the header traces go; null (the default) writes nothing.
void SetSdkTraceOutput(FILE* out);
FILE* GetSdkTraceOutput();
void SdkTrace(const char* text);
