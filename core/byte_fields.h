// Little-endian fields of stored and sent records: a writer that appends to a byte vector or
// fills a fixed buffer, and a reader that never reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline void PutLe32(uint8_t* p, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(u >> (8 * b));
}
inline int32_t GetLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Appends fields to a growing image.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_Out(out) {}
    void U8(uint8_t value) { m_Out.push_back(value); }
    void I32(int32_t value) {
        uint8_t b[4];
        PutLe32(b, value);
        Bytes(b, 4);
    }
    void Bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), p, p + n);
    }
    // A text in a field of size bytes, zero-padded (cut to size - 1 characters).
    void Text(const char* text, size_t size) {
        size_t n = text ? strnlen(text, size - 1) : 0;
        Bytes(text, n);
        m_Out.insert(m_Out.end(), size - n, 0);
    }
    size_t Size() const { return m_Out.size(); }

private:
    std::vector<uint8_t>& m_Out;
};

// Reads fields from an image of a known size; once a read would pass the end every further
// read fails and gives zeros, so a caller checks Ok() once after a group of reads.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
    bool Ok() const { return m_bOk; }
    size_t Offset() const { return m_nPos; }
    size_t Left() const { return m_bOk ? m_nSize - m_nPos : 0; }
    bool Has(size_t n) const { return m_bOk && m_nSize - m_nPos >= n; }
    uint8_t U8() {
        uint8_t v = 0;
        Bytes(&v, 1);
        return v;
    }
    int32_t I32() {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return GetLe32(b);
    }
    bool Bytes(void* out, size_t n) {
        if (!Has(n)) {
            m_bOk = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, m_pData + m_nPos, n);
        m_nPos += n;
        return true;
    }
    const uint8_t* Peek(size_t n) const { return Has(n) ? m_pData + m_nPos : nullptr; }
    void Skip(size_t n) {
        if (!Has(n))
            m_bOk = false;
        else
            m_nPos += n;
    }
    // A NUL-terminated text into a field of size bytes: false (and the reader failed) when the
    // text does not end inside the image or is longer than the field holds.
    bool Text(char* out, size_t size) {
        if (!m_bOk) return false;
        const void* nul = std::memchr(m_pData + m_nPos, 0, m_nSize - m_nPos);
        size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - (m_pData + m_nPos)) : 0;
        if (!nul || n >= size) {
            m_bOk = false;
            out[0] = 0;
            return false;
        }
        std::memcpy(out, m_pData + m_nPos, n + 1);
        m_nPos += n + 1;
        return true;
    }
    void Fail() { m_bOk = false; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bOk = true;
};
