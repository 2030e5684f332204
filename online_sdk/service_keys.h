// The built-in keys of the chat link as settings: the link key and the two AUTH answer keys,
// with the defaults of wire_constants.h, read from one file by the program and by the servers.
//
// The file holds lines KEY=VALUE: LinkKey (32 hexadecimal digits), AuthKey1 (57 characters),
// AuthKey2 (36 characters); lines starting with ';' or '#' and unknown keys are skipped. A key of
// the wrong length or form refuses the whole file and keeps the keys as they were.
#pragma once

#include "online_sdk/wire_constants.h"

#include <cstddef>
#include <cstdint>

struct ServiceKeys {
    uint8_t linkKey[16];
    char authKey1[kAuthKey1Length + 1];
    char authKey2[kAuthKey2Length + 1];
};

// The keys in force (the defaults until a file is read).
const ServiceKeys& CurrentServiceKeys();
// Reads the file into the keys in force; false (nothing changed) when it cannot be read or holds a
// bad value.
bool LoadServiceKeys(const char* path);
// Back to the built-in values.
void ResetServiceKeys();
