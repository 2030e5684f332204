// The kinds of the file dialog's entries, the types' filters and the cleaning of typed names.
#include "shell/file_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

// ---- kinds and types

struct ExtensionKind {
    // Must be in capitals with its dot, because it is compared exactly with the text
    // FileExtensionOf returns.
    const char* extension;
    int kind;
};
static const ExtensionKind kExtensionKinds[] = {
    {".TBG", FILE_KIND_TBG}, {".BMP", FILE_KIND_BMP}, {".TXT", FILE_KIND_TXT},
    {".TUT", FILE_KIND_TUT}, {".ZVP", FILE_KIND_ZVP}, {".LXT", FILE_KIND_LXT},
    {".OBK", FILE_KIND_OBK}, {".LAY", FILE_KIND_LAY}, {".EXE", FILE_KIND_EXE},
};
// Counts the dot, so three characters follow it.
static const int kExtensionLength = 4;

// Looks only at the fourth character from the end: "notes.txt" gives ".TXT", while "a.jpeg" has
// 'j' there and gives "".
std::string FileExtensionOf(LPCSTR name) {
    size_t length = std::strlen(name);
    if (length < (size_t)kExtensionLength || name[length - kExtensionLength] != '.') return "";
    std::string ext(name + length - kExtensionLength);
    for (char& c : ext) c = (char)std::toupper((unsigned char)c);
    return ext;
}

// Tests run from strongest to weakest: hidden entries first, then ".LXB" with its header, then the
// extension table, and the directory attribute last. A leading dot hides an entry, which also
// removes "." and "..".
int ClassifyFileKind(LPCSTR name, DWORD attributes, const BYTE* header, DWORD headerSize) {
    if (name == nullptr || name[0] == 0 || name[0] == '.' || (attributes & FILE_ATTRIBUTE_HIDDEN))
        return FILE_KIND_HIDDEN;
    std::string ext = FileExtensionOf(name);
    if (ext == ".LXB") {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FILE_KIND_FOLDER;
        // Byte 33 is read next, so at least 34 bytes must be there.
        if (header == nullptr || headerSize < SAVED_GAME_MIN_SIZE) return FILE_KIND_HIDDEN;
        BYTE format = header[SAVED_GAME_KIND_BYTE];
        // Format bytes 4 to 8 serve directly as the kind, so those FileKind numbers must stay
        // equal to the bytes. Any other byte, such as 0 or 200, counts as the current kind 9.
        return format >= FILE_KIND_GAME_OLDEST && format <= FILE_KIND_GAME_OLDER ? (int)format
                                                                                 : (int)FILE_KIND_GAME;
    }
    for (const ExtensionKind& e : kExtensionKinds)
        if (ext == e.extension) return e.kind;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_KIND_FOLDER : FILE_KIND_OTHER;
}

struct TypeFilter {
    int type;
    int firstKind, lastKind; // 0, 0 lists nothing but folders
    const char* extension;
};
static const TypeFilter kTypeFilters[] = {
    {2, FILE_KIND_GAME_OLDEST, FILE_KIND_GAME, ".LXB"}, {5, FILE_KIND_LXT, FILE_KIND_LXT, ".LXT"},
    {15, FILE_KIND_BMP, FILE_KIND_BMP, ".BMP"},         {3, FILE_KIND_TXT, FILE_KIND_TXT, ".TXT"},
    {9, FILE_KIND_TXT, FILE_KIND_TXT, ".TXT"},          {10, FILE_KIND_TXT, FILE_KIND_TXT, ".TXT"},
    {12, FILE_KIND_LAY, FILE_KIND_LAY, ".LAY"},         {7, FILE_KIND_ZVP, FILE_KIND_ZVP, ".ZVP"},
    {11, FILE_KIND_OBK, FILE_KIND_OBK, ".OBK"},         {14, FILE_KIND_TBG, FILE_KIND_TBG, nullptr},
    {16, FILE_KIND_EXE, FILE_KIND_EXE, ".EXE"},         {4, 0, 0, ".PGN"},
    {0, FILE_KIND_OTHER, FILE_KIND_EXE, nullptr},
};

// Null means the type has no row; the callers below test for it.
static const TypeFilter* FilterOf(int type) {
    for (const TypeFilter& f : kTypeFilters)
        if (f.type == type) return &f;
    return nullptr;
}

// Folders and hidden entries are settled before the range test, so type 0's range of 1 to 25 needs
// no exceptions. A type without a row matches folders only, as type 4 does; IsKnownFileType tells
// the two apart.
BOOL KindMatchesType(int kind, int type) {
    if (kind == FILE_KIND_FOLDER) return TRUE;
    if (kind == FILE_KIND_HIDDEN) return FALSE;
    const TypeFilter* f = FilterOf(type);
    return f != nullptr && f->firstKind != 0 && kind >= f->firstKind && kind <= f->lastKind;
}

BOOL IsKnownFileType(int type) {
    return FilterOf(type) != nullptr ? TRUE : FALSE;
}

// Null both for a type without a row and for a row that adds no extension, such as type 0.
LPCSTR TypeExtension(int type) {
    const TypeFilter* f = FilterOf(type);
    return f != nullptr ? f->extension : nullptr;
}

// ---- names

// Windows-1252 characters 128-191 that a name keeps.
static bool KeptHighCharacter(unsigned char c) {
    static const unsigned char kKept[] = {138, 154, 156, 159, 161, 182, 191};
    return std::find(std::begin(kKept), std::end(kKept), c) != std::end(kKept);
}

BOOL IsForbiddenNameCharacter(char c) {
    // strchr also finds the terminating NUL of its list, so c is tested for 0 first.
    return c != 0 && std::strchr("\\/:*?\"<>|", c) != nullptr ? TRUE : FALSE;
}

// Builds the whole name before cutting it to the buffer. For example " a/b?. " loses its leading
// blank, turns into "a-b. " and is then trimmed to "a-b".
void CleanFileName(LPCSTR name, LPSTR cleaned, size_t size) {
    if (cleaned == nullptr || size == 0) return;
    std::string out;
    const char* p = name != nullptr ? name : "";
    for (; *p != 0; ++p) {
        // Plain char may be signed; without the cast, characters from 128 up could be negative and
        // be dropped by the test for c < 32.
        unsigned char c = (unsigned char)*p;
        // Leading blanks go, also those that a dropped character stood before.
        if (c == ' ' && out.empty()) continue;
        // Comes before the forbidden-character test, which would otherwise drop the slash.
        if (c == '/') {
            out += '-';
            continue;
        }
        if (IsForbiddenNameCharacter((char)c) || c < 32) continue;
        if (c >= 128 && c <= 191 && !KeptHighCharacter(c)) continue;
        out += (char)c;
    }
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    // Cuts and terminates the text within size bytes. The cut follows the trimming, so a shortened
    // name can end in a dot: "ab.cd" in 4 bytes becomes "ab.".
    std::snprintf(cleaned, size, "%s", out.c_str());
}
