// Typed data lists: item kinds, renderings, copies and positional getters.
#include "online_sdk/data_list.h"

#include "online_sdk/trace.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// ---- renderings

static void AppendIndent(ExtAlloc::string& out, int indent) {
    if (indent > 0) out.append(static_cast<size_t>(indent), ' ');
}

static void AppendDecimal(ExtAlloc::string& out, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    out += text;
}

void clData::Print() const {
    ExtAlloc::string text;
    PrintToText(text);
    SdkTrace(text.c_str());
}

void clDataStr::Dump(ExtAlloc::string& out, int indent) const {
    AppendIndent(out, indent);
    out += "String->{";
    out += m_text;
    out += "}\n";
}

void clDataStr::PrintToText(ExtAlloc::string& out) const {
    out += '"';
    out += m_text;
    out += "\" ";
}

void clDataStrRef::Dump(ExtAlloc::string& out, int indent) const {
    AppendIndent(out, indent);
    out += "StringRef->{";
    out += m_text ? m_text : "";
    out += "}\n";
}

void clDataStrRef::PrintToText(ExtAlloc::string& out) const {
    out += '"';
    out += m_text ? m_text : "";
    out += "\" ";
}

unsigned clDataStrRef::Size() const {
    return m_text ? static_cast<unsigned>(std::strlen(m_text)) : 0;
}

clDataLong::clDataLong(const uint8_t raw[4]) : clData(kDataLong) {
    std::memcpy(m_raw, raw, 4);
    uint32_t value = (uint32_t(raw[0]) << 24) | (uint32_t(raw[1]) << 16) | (uint32_t(raw[2]) << 8) | raw[3];
    m_value = static_cast<int32_t>(value);
}

void clDataLong::Dump(ExtAlloc::string& out, int indent) const {
    AppendIndent(out, indent);
    out += "Long->{";
    AppendDecimal(out, m_value);
    out += "}\n";
}

void clDataLong::PrintToText(ExtAlloc::string& out) const {
    out += " L";
    AppendDecimal(out, m_value);
    out += ' ';
}

void clDataBin::Dump(ExtAlloc::string&, int) const {}

void clDataBin::PrintToText(ExtAlloc::string& out) const {
    size_t n = size();
    if (n == 1 || n == 2 || n == 4) {
        uint32_t value = 0;
        for (size_t i = 0; i < n; i++) value |= uint32_t((*this)[i]) << (8 * i);
        long long shown = n == 1 ? int8_t(value) : n == 2 ? int16_t(value) : int32_t(value);
        out += " b";
        AppendDecimal(out, shown);
        out += ' ';
    } else {
        out += "... ";
        AppendDecimal(out, static_cast<long long>(n));
        out += " ...";
    }
}

bool clDataBin::ReadBytes(uint8_t* destination, uint32_t& length) const {
    uint32_t have = Size();
    if (length < have) {
        length = have;
        return false;
    }
    if (have) std::memcpy(destination, data(), have);
    length = have;
    return true;
}

void clDataBin::SetBytes(const uint8_t* source, size_t length) {
    if (length)
        assign(source, source + length);
    else
        clear();
}

void clDataRef::Dump(ExtAlloc::string& out, int indent) const {
    if (m_target) m_target->Dump(out, indent);
}

void clDataRef::DumpDeep(ExtAlloc::string& out, int indent) const {
    if (m_target) m_target->DumpDeep(out, indent);
}

void clDataRef::PrintToText(ExtAlloc::string& out) const {
    if (m_target) m_target->PrintToText(out);
}

void clDataRef::Print() const {
    if (m_target) m_target->Print();
}

unsigned clDataRef::Size() const {
    return m_target ? m_target->Size() : 0;
}

void clDataList::Dump(ExtAlloc::string& out, int indent) const {
    AppendIndent(out, indent);
    out += "[\n";
    for (const clData* item : *this)
        if (item && item->Kind() != kDataList) item->Dump(out, indent + 2);
    AppendIndent(out, indent);
    out += "]\n";
}

void clDataList::DumpDeep(ExtAlloc::string& out, int indent) const {
    AppendIndent(out, indent);
    out += "[\n";
    for (const clData* item : *this)
        if (item) item->DumpDeep(out, indent + 2);
    AppendIndent(out, indent);
    out += "]\n";
}

void clDataList::PrintToText(ExtAlloc::string& out) const {
    out += '[';
    for (const clData* item : *this)
        if (item) item->PrintToText(out);
    out += ']';
}

unsigned clDataList::Size() const {
    unsigned total = 0;
    for (const clData* item : *this)
        if (item) total += item->Size();
    return total;
}

unsigned clDataList::Count() const {
    return static_cast<unsigned>(size());
}

// ---- copies

clData* CopyDataItem(const clData* item) {
    if (!item) return nullptr;
    switch (item->Kind()) {
    case kDataStr: return new clDataStr(*static_cast<const clDataStr*>(item));
    case kDataBin: return new clDataBin(*static_cast<const clDataBin*>(item));
    case kDataList: return new clDataList(*static_cast<const clDataList*>(item));
    case kDataLong: return new clDataLong(*static_cast<const clDataLong*>(item));
    case kDataStrRef: return new clDataStrRef(*static_cast<const clDataStrRef*>(item));
    case kDataRef: return new clDataRef(*static_cast<const clDataRef*>(item));
    default: return nullptr;
    }
}

void clDataList::CopyItemsFrom(const clDataList& other) {
    for (const clData* item : other) {
        clData* copy = CopyDataItem(item);
        if (copy) push_back(copy);
    }
}

clDataList::clDataList(const clDataList& other) : clData(kDataList) {
    CopyItemsFrom(other);
}

clDataList& clDataList::operator=(const clDataList& other) {
    if (this == &other) return *this;
    Clear();
    CopyItemsFrom(other);
    return *this;
}

// ---- adders

void clDataList::AddString(const char* text) {
    push_back(new clDataStr(text));
}

void clDataList::AddBinary(const uint8_t* bytes, size_t length) {
    push_back(new clDataBin(bytes, length));
}

void clDataList::AddBinary(const clDataBin& bytes) {
    push_back(new clDataBin(bytes.data(), bytes.size()));
}

void clDataList::AddList(const clDataList& list) {
    push_back(new clDataList(list));
}

void clDataList::AddNumber(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    AddString(text);
}

// ---- getters

clDataList::const_iterator clDataList::Element(unsigned n) const {
    unsigned count = Count();
    if (n >= count) return end();
    if (n < count / 2) {
        const_iterator it = begin();
        for (unsigned i = 0; i < n; i++) ++it;
        return it;
    }
    const_iterator it = end();
    for (unsigned i = 0; i < count - n; i++) --it;
    return it;
}

clDataList::iterator clDataList::Element(unsigned n) {
    unsigned count = Count();
    if (n >= count) return end();
    iterator it = begin();
    std::advance(it, n);
    return it;
}

clData* clDataList::GetItem(unsigned n) const {
    const_iterator it = Element(n);
    return it == end() ? nullptr : *it;
}

static const clData* ItemOfKind(const clDataList& list, unsigned n, int32_t kind) {
    const clData* item = list.GetItem(n);
    return item && item->Kind() == kind ? item : nullptr;
}

bool clDataList::GetString(unsigned n, clDataStr& out) const {
    const clData* item = ItemOfKind(*this, n, kDataStr);
    if (!item) return false;
    out = *static_cast<const clDataStr*>(item);
    return true;
}

bool clDataList::GetString(unsigned n, char* buffer, size_t size) const {
    const clData* item = ItemOfKind(*this, n, kDataStr);
    if (!item || !buffer || size == 0) return false;
    const ExtAlloc::string& text = static_cast<const clDataStr*>(item)->Text();
    size_t copied = text.size() < size ? text.size() : size;
    std::memcpy(buffer, text.data(), copied);
    if (copied < size) {
        std::memset(buffer + copied, 0, size - copied);
        return true;
    }
    buffer[size - 1] = '\0';
    return false;
}

bool clDataList::GetStringItem(unsigned n, const char*& out) const {
    const clData* item = ItemOfKind(*this, n, kDataStr);
    if (!item) return false;
    out = static_cast<const clDataStr*>(item)->c_str();
    return true;
}

// The standard decimal conversion: leading white space, an optional sign, the digits up to the
// first other character, 0 without a digit. The value saturates at the 64-bit range; each getter
// then keeps the low bits of its own width.
bool clDataList::GetNumberText(unsigned n, int64_t& value) const {
    const clData* item = ItemOfKind(*this, n, kDataStr);
    if (!item) return false;
    const char* p = static_cast<const clDataStr*>(item)->c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; *p >= '0' && *p <= '9'; p++) {
        unsigned digit = unsigned(*p - '0');
        if (magnitude > (limit - digit) / 10)
            magnitude = limit;
        else
            magnitude = magnitude * 10 + digit;
    }
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

bool clDataList::GetLong(unsigned n, int32_t& out) const {
    int64_t value;
    if (!GetNumberText(n, value)) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

bool clDataList::GetLong(unsigned n, uint32_t& out) const {
    int64_t value;
    if (!GetNumberText(n, value)) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool clDataList::GetShort(unsigned n, int16_t& out) const {
    int64_t value;
    if (!GetNumberText(n, value)) return false;
    out = static_cast<int16_t>(static_cast<uint16_t>(value));
    return true;
}

bool clDataList::GetShort(unsigned n, uint16_t& out) const {
    int64_t value;
    if (!GetNumberText(n, value)) return false;
    out = static_cast<uint16_t>(value);
    return true;
}

bool clDataList::GetChar(unsigned n, uint8_t& out) const {
    int64_t value;
    if (!GetNumberText(n, value)) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

bool clDataList::GetBinary(unsigned n, clDataBin& out) const {
    const clData* item = ItemOfKind(*this, n, kDataBin);
    if (!item) return false;
    out = *static_cast<const clDataBin*>(item);
    return true;
}

bool clDataList::GetBinaryItem(unsigned n, const clDataBin*& out) const {
    const clData* item = GetItem(n);
    if (item && item->Kind() == kDataRef) item = static_cast<const clDataRef*>(item)->Target();
    if (!item || item->Kind() != kDataBin) return false;
    out = static_cast<const clDataBin*>(item);
    return true;
}

bool clDataList::GetBytes(unsigned n, uint8_t* destination, size_t length) const {
    const clData* item = ItemOfKind(*this, n, kDataBin);
    if (!item) return false;
    const clDataBin* bytes = static_cast<const clDataBin*>(item);
    if (bytes->size() != length) return false;
    if (length) std::memcpy(destination, bytes->data(), length);
    return true;
}

bool clDataList::GetList(unsigned n, clDataList& out) const {
    const clData* item = ItemOfKind(*this, n, kDataList);
    if (!item) return false;
    out = *static_cast<const clDataList*>(item);
    return true;
}

bool clDataList::GetListItem(unsigned n, clDataList*& out) const {
    clData* item = GetItem(n);
    if (item && item->Kind() == kDataRef) item = static_cast<clDataRef*>(item)->Target();
    if (!item || item->Kind() != kDataList) return false;
    out = static_cast<clDataList*>(item);
    return true;
}

bool clDataList::TakeList(unsigned n, clDataList*& holder) {
    iterator it = Element(n);
    if (it == end() || !*it || (*it)->Kind() != kDataList) return false;
    delete holder;
    holder = static_cast<clDataList*>(*it);
    *it = nullptr;
    return true;
}
