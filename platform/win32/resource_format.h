// The byte layouts of the compiled resources, shared by the resource tool that writes them and the
// window layer that reads them. Everything is little-endian and read field by field.
//
// Strings (RT_STRING, name "#<id>"): the Windows-1252 bytes of the text, no terminator.
// Dialogs (RT_DIALOG): u32 style, u32 exStyle, i16 x, y, cx, cy, str menu, str class, str caption,
//   u16 point size (0: no font), u16 weight, u8 italic, str face, u16 control count; per control:
//   u32 style, u32 exStyle, i16 x, y, cx, cy, u32 id, str class, str text.
// Menus (RT_MENU): u16 count; per item: u16 flags (MF_*), u32 id, str text, and for MF_POPUP the
//   nested list.
// Accelerators (RT_ACCELERATOR): u16 count; per entry: u8 flags (F*), u16 key, u16 command.
// Bitmaps (RT_BITMAP): a packed DIB (BITMAPINFOHEADER, colour table, pixels).
// Cursors and icons (RT_CURSOR, RT_ICON, RT_ANICURSOR): the bytes of the .cur, .ico or .ani file.
// The version block (RT_VERSION, "#1"): the Windows VS_VERSIONINFO tree.
// A "str" is u16 length + Windows-1252 bytes.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

#define RESOURCE_MAGIC 0x5352584Cu // "LXRS"
#define RESOURCE_VERSION 1u

class CResourceReader {
public:
    CResourceReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool U8(BYTE* v) {
        if (m_pos + 1 > m_size) return false;
        *v = m_data[m_pos++];
        return true;
    }
    bool U16(WORD* v) {
        if (m_pos + 2 > m_size) return false;
        *v = (WORD)(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool I16(SHORT* v) {
        WORD w;
        if (!U16(&w)) return false;
        *v = (SHORT)w;
        return true;
    }
    bool U32(DWORD* v) {
        if (m_pos + 4 > m_size) return false;
        *v = (DWORD)m_data[m_pos] | ((DWORD)m_data[m_pos + 1] << 8) | ((DWORD)m_data[m_pos + 2] << 16) |
             ((DWORD)m_data[m_pos + 3] << 24);
        m_pos += 4;
        return true;
    }
    bool Str(std::string* s) {
        WORD n;
        if (!U16(&n) || m_pos + n > m_size) return false;
        s->assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }
    size_t Left() const { return m_size - m_pos; }
    const BYTE* Here() const { return m_data + m_pos; }
    void Skip(size_t n) { m_pos = std::min(m_size, m_pos + n); }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class CResourceWriter {
public:
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v) {
        m_bytes.push_back((BYTE)v);
        m_bytes.push_back((BYTE)(v >> 8));
    }
    void U32(DWORD v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back((BYTE)(v >> (8 * i)));
    }
    // Texts longer than a u16 count are cut (no resource text comes near it).
    void Str(const std::string& s) {
        size_t n = std::min<size_t>(s.size(), 0xFFFF);
        U16((WORD)n);
        m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + (long)n);
    }
    void Bytes(const std::vector<BYTE>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
    std::vector<BYTE>& Data() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

struct CDialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::string className;
    std::string text;
};

struct CDialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;
    std::string caption;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    std::string face;
    std::vector<CDialogItemTemplate> items;
};

inline bool ReadDialogTemplate(const BYTE* data, size_t size, CDialogTemplate* t) {
    CResourceReader in(data, size);
    WORD count = 0;
    if (!in.U32(&t->style) || !in.U32(&t->exStyle) || !in.I16(&t->x) || !in.I16(&t->y) || !in.I16(&t->cx) ||
        !in.I16(&t->cy) || !in.Str(&t->menu) || !in.Str(&t->className) || !in.Str(&t->caption) ||
        !in.U16(&t->pointSize) || !in.U16(&t->weight) || !in.U8(&t->italic) || !in.Str(&t->face) ||
        !in.U16(&count))
        return false;
    t->items.clear();
    for (WORD i = 0; i < count; ++i) {
        CDialogItemTemplate item;
        if (!in.U32(&item.style) || !in.U32(&item.exStyle) || !in.I16(&item.x) || !in.I16(&item.y) ||
            !in.I16(&item.cx) || !in.I16(&item.cy) || !in.U32(&item.id) || !in.Str(&item.className) ||
            !in.Str(&item.text))
            return false;
        t->items.push_back(item);
    }
    return true;
}

inline void WriteDialogTemplate(const CDialogTemplate& t, CResourceWriter* out) {
    out->U32(t.style);
    out->U32(t.exStyle);
    out->U16((WORD)t.x);
    out->U16((WORD)t.y);
    out->U16((WORD)t.cx);
    out->U16((WORD)t.cy);
    out->Str(t.menu);
    out->Str(t.className);
    out->Str(t.caption);
    out->U16(t.pointSize);
    out->U16(t.weight);
    out->U8(t.italic);
    out->Str(t.face);
    out->U16((WORD)t.items.size());
    for (const CDialogItemTemplate& i : t.items) {
        out->U32(i.style);
        out->U32(i.exStyle);
        out->U16((WORD)i.x);
        out->U16((WORD)i.y);
        out->U16((WORD)i.cx);
        out->U16((WORD)i.cy);
        out->U32(i.id);
        out->Str(i.className);
        out->Str(i.text);
    }
}

// The layer's readers (resource_store.cpp, resource_bitmap.cpp).
std::string ResourceKey(LPCSTR name);
const BYTE* ResourceBytes(LPCSTR name, LPCSTR type, DWORD* size);
HBITMAP ResourceBitmapFromPackedDib(const BYTE* dib, size_t size, bool dibSection);
HBITMAP ResourceBitmapFromFile(LPCSTR path, bool dibSection);
