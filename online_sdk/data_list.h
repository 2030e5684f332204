// Typed data lists: texts, bytes, numbers and nested lists addressed by position from 0.
#pragma once

#include "online_sdk/pointer_list.h"

#include <cstdint>

constexpr int kDataStr = 1;
constexpr int kDataBin = 2;
constexpr int kDataList = 3;
constexpr int kDataLong = 4;
constexpr int kDataStrRef = 5;
constexpr int kDataRef = 6;

class clData : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit clData(int32_t kind) : m_kind(kind) {}
    virtual ~clData() = default;
    virtual void Dump(ExtAlloc::string& out, int indent) const = 0;
    virtual void DumpDeep(ExtAlloc::string& out, int indent) const { Dump(out, indent); }
    virtual void PrintToText(ExtAlloc::string& out) const = 0;
    virtual void Print() const;
    virtual unsigned Size() const = 0;

    int32_t Kind() const { return m_kind; }

protected:
    clData(const clData&) = default;
    int32_t m_kind;
};

class clDataStr : public clData {
public:
    clDataStr() : clData(kDataStr) {}
    explicit clDataStr(const char* text) : clData(kDataStr), m_text(text ? text : "") {}
    clDataStr(const char* text, size_t length) : clData(kDataStr), m_text(text, length) {}
    clDataStr(const clDataStr&) = default;
    clDataStr& operator=(const clDataStr&) = default;
    void Dump(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    unsigned Size() const override { return static_cast<unsigned>(m_text.size()); }

    const ExtAlloc::string& Text() const { return m_text; }
    ExtAlloc::string& Text() { return m_text; }
    const char* c_str() const { return m_text.c_str(); }

private:
    ExtAlloc::string m_text;
};

class clDataBin : public clData, public ExtAlloc::vector<uint8_t> {
public:
    clDataBin() : clData(kDataBin) {}
    clDataBin(const uint8_t* bytes, size_t length) : clData(kDataBin) { SetBytes(bytes, length); }
    clDataBin(const clDataBin& other) : clData(other), ExtAlloc::vector<uint8_t>(other) {}
    clDataBin& operator=(const clDataBin& other) {
        ExtAlloc::vector<uint8_t>::operator=(other);
        return *this;
    }
    void Dump(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    unsigned Size() const override { return static_cast<unsigned>(size()); }
    // When length is smaller than Size, stores Size in it and returns false; else copies every byte.
    virtual bool ReadBytes(uint8_t* destination, uint32_t& length) const;
    virtual void SetBytes(const uint8_t* source, size_t length);
};

// A signed 32-bit number as it arrived: its four bytes in network order and its host value.
class clDataLong : public clData {
public:
    explicit clDataLong(const uint8_t raw[4]);
    clDataLong(const clDataLong&) = default;
    void Dump(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    unsigned Size() const override { return 4; }

    int32_t Value() const { return m_value; }
    const uint8_t* Raw() const { return m_raw; }

private:
    uint8_t m_raw[4];
    int32_t m_value;
};

// A text the item does not own.
class clDataStrRef : public clData {
public:
    explicit clDataStrRef(const char* text) : clData(kDataStrRef), m_text(text) {}
    clDataStrRef(const clDataStrRef&) = default;
    void Dump(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    unsigned Size() const override;

    const char* Text() const { return m_text; }

private:
    const char* m_text;
};

// An item the reference does not own; slots 2 to 6 act on it.
class clDataRef : public clData {
public:
    explicit clDataRef(clData* target) : clData(kDataRef), m_target(target) {}
    clDataRef(const clDataRef&) = default;
    void Dump(ExtAlloc::string& out, int indent) const override;
    void DumpDeep(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    void Print() const override;
    unsigned Size() const override;

    clData* Target() const { return m_target; }

private:
    clData* m_target;
};

class clDataList : public clData, public clPointerList<clData> {
public:
    clDataList() : clData(kDataList) {}
    clDataList(const clDataList& other);
    clDataList& operator=(const clDataList& other);

    void Dump(ExtAlloc::string& out, int indent) const override;
    void DumpDeep(ExtAlloc::string& out, int indent) const override;
    void PrintToText(ExtAlloc::string& out) const override;
    unsigned Size() const override;
    virtual unsigned Count() const;

    void AddString(const char* text);
    void AddBinary(const uint8_t* bytes, size_t length);
    void AddBinary(const clDataBin& bytes);
    void AddList(const clDataList& list);
    void AddNumber(int32_t value);

    bool GetString(unsigned n, clDataStr& out) const;
    // Copies at most size characters; a copy that leaves no terminator in the last character is cut
    // there (the first size - 1 characters stay) and gives false.
    bool GetString(unsigned n, char* buffer, size_t size) const;
    // The form without a size takes it from the buffer's array type, with the same cut.
    template <size_t N>
    bool GetString(unsigned n, char (&buffer)[N]) const {
        return GetString(n, buffer, N);
    }
    bool GetStringItem(unsigned n, const char*& out) const;
    bool GetLong(unsigned n, int32_t& out) const;
    bool GetLong(unsigned n, uint32_t& out) const;
    bool GetShort(unsigned n, int16_t& out) const;
    bool GetShort(unsigned n, uint16_t& out) const;
    bool GetChar(unsigned n, uint8_t& out) const;
    bool GetBinary(unsigned n, clDataBin& out) const;
    bool GetBinaryItem(unsigned n, const clDataBin*& out) const;
    bool GetBytes(unsigned n, uint8_t* destination, size_t length) const;
    bool GetList(unsigned n, clDataList& out) const;
    bool GetListItem(unsigned n, clDataList*& out) const;
    // Moves list item n into the holder (deleting what it held), leaving element n empty;
    // such a list may afterwards only be destroyed.
    bool TakeList(unsigned n, clDataList*& holder);
    clData* GetItem(unsigned n) const;

    // Appends an item the list takes ownership of (the byte reader and the deep copy use it).
    void Append(clData* item) { push_back(item); }

private:
    const_iterator Element(unsigned n) const;
    iterator Element(unsigned n);
    bool GetNumberText(unsigned n, int64_t& value) const;
    void CopyItemsFrom(const clDataList& other);
};

// Copies an item by its kind, as the list copy does: null for kind codes outside 1 to 6.
clData* CopyDataItem(const clData* item);
