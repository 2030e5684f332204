// Typed-list serialisation: tags 's' text, 'b' bytes, 'L' number, '[' ... ']' nested list.
#include "online_sdk/data_serialize.h"

#include <cstring>

enum : uint8_t {
    TAG_STRING = 0x73,
    TAG_BINARY = 0x62,
    TAG_LONG = 0x4C,
    TAG_LIST_OPEN = 0x5B,
    TAG_LIST_CLOSE = 0x5D,
};

// ---- writing

static void PutBigEndian32(clDataBin& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

static bool WriteItem(const clData* item, clDataBin& out) {
    if (!item) return true;
    switch (item->Kind()) {
    case kDataStr: {
        const ExtAlloc::string& text = static_cast<const clDataStr*>(item)->Text();
        out.push_back(TAG_STRING);
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        return true;
    }
    case kDataStrRef: {
        const char* text = static_cast<const clDataStrRef*>(item)->Text();
        out.push_back(TAG_STRING);
        if (text) out.insert(out.end(), text, text + std::strlen(text));
        out.push_back(0);
        return true;
    }
    case kDataBin: {
        const clDataBin* bytes = static_cast<const clDataBin*>(item);
        out.push_back(TAG_BINARY);
        PutBigEndian32(out, bytes->Size());
        out.insert(out.end(), bytes->begin(), bytes->end());
        return true;
    }
    case kDataLong: {
        const uint8_t* raw = static_cast<const clDataLong*>(item)->Raw();
        out.push_back(TAG_LONG);
        out.insert(out.end(), raw, raw + 4);
        return true;
    }
    case kDataList: {
        out.push_back(TAG_LIST_OPEN);
        for (const clData* inner : *static_cast<const clDataList*>(item))
            if (!WriteItem(inner, out)) return false;
        out.push_back(TAG_LIST_CLOSE);
        return true;
    }
    case kDataRef: return WriteItem(static_cast<const clDataRef*>(item)->Target(), out);
    default: return false;
    }
}

bool clDataSerialize::Write(const clDataList& list, clDataBin& out) {
    out.clear();
    for (const clData* item : list)
        if (!WriteItem(item, out)) return false;
    return true;
}

// ---- reading

namespace {
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    size_t Left() const { return size_t(end - p); }
};
} // namespace

static uint32_t GetBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads the item announced by tag into list; depth counts the lists already open around it.
static bool ReadItem(Reader& in, uint8_t tag, clDataList& list, int depth) {
    switch (tag) {
    case TAG_STRING: {
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(in.p, 0, in.Left()));
        const uint8_t* stop = nul ? nul : in.end;
        list.Append(new clDataStr(reinterpret_cast<const char*>(in.p), size_t(stop - in.p)));
        if (!nul) {
            in.p = in.end;
            return false;
        }
        in.p = nul + 1;
        return true;
    }
    case TAG_LONG:
        if (in.Left() < 4) return false;
        list.Append(new clDataLong(in.p));
        in.p += 4;
        return true;
    case TAG_BINARY: {
        if (in.Left() < 4) return false;
        uint32_t length = GetBigEndian32(in.p);
        if (in.Left() - 4 < length) return false;
        in.p += 4;
        list.Append(new clDataBin(in.p, length));
        in.p += length;
        return true;
    }
    case TAG_LIST_OPEN: {
        if (depth + 1 > kDataSerializeMaxDepth) return false;
        clDataList* nested = new clDataList;
        list.Append(nested);
        while (in.Left()) {
            uint8_t inner = *in.p++;
            if (inner == TAG_LIST_CLOSE) return true;
            if (!ReadItem(in, inner, *nested, depth + 1)) return false;
        }
        return true; // the end of the data closes an open list
    }
    default: return false;
    }
}

bool clDataSerialize::Read(const uint8_t* bytes, size_t length, clDataList& list) {
    list.Clear();
    Reader in{bytes, bytes + length};
    if (!bytes) return length == 0;
    while (in.Left()) {
        uint8_t tag = *in.p++;
        if (!ReadItem(in, tag, list, 0)) return false;
    }
    return true;
}

bool clDataSerialize::Read(const clDataBin& in, clDataList& list) {
    return Read(in.data(), in.size(), list);
}
