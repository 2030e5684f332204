// Typed-list serialisation: the byte form of a list, the body of every service message.
#pragma once

#include "online_sdk/data_list.h"

// Deepest nesting of lists the reader accepts; a deeper body is refused as malformed.
constexpr int kDataSerializeMaxDepth = 32;

class clDataSerialize : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clDataSerialize() = default;
    // Empties out, then appends the items of the list; false on an item of an unknown kind.
    bool Write(const clDataList& list, clDataBin& out);
    // Empties the list, then reads items from the whole of in. False on any malformed byte form;
    // the items read before the failure stay in the list.
    bool Read(const clDataBin& in, clDataList& list);
    bool Read(const uint8_t* bytes, size_t length, clDataList& list);
};
