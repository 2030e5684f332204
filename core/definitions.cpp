// The definitions file: loading, unscrambling and look-up by definition number.
#include "core/definitions.h"

#include <cstdio>
#include <cstring>

#include "core/word_graph.h"
#include "platform/heapwell/heapwell.h"
#include "platform/win32/windows.h"

namespace {

// Holds the French definitions as one unscrambled text in memory and finds an entry by scanning
// that text from its start. LoadDefinitions replaces the text, LookUpDefinition reads it and
// FreeDefinitions releases it. A match is copied into one static buffer shared by all look-ups, so
// a caller that needs it past the next match must take a copy.
constexpr int kAllocTag = 66;

// The definition last found; valid until the next look-up.
char s_DefinitionResult[kDefinitionBufferSize];

} // namespace

void ScrambleDefinitionText(uint8_t* bytes, size_t n) {
    uint8_t key = kDefinitionKeyStart;
    for (size_t i = 0; i < n; ++i) {
        bytes[i] ^= key;
        key = static_cast<uint8_t>(key + kDefinitionKeyStep);
    }
}

bool CDictionary::LoadDefinitions(const char* path) {
    // Dropping the old text first means that a failed load leaves no definitions at all, not the
    // earlier ones.
    FreeDefinitions();
    FILE* file = (path && *path) ? OpenStreamFile(path, "rb") : nullptr;
    if (!file) {
        return false;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    // An empty file still loads: length 0 allocates one byte for the closing zero, and look-ups
    // then find nothing.
    char* text = static_cast<char*>(memAlloc_rel(static_cast<size_t>(length) + 1, kAllocTag));
    if (!text) {
        std::fclose(file);
        return false;
    }
    size_t got = std::fread(text, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    if (got != static_cast<size_t>(length)) {
        memFree_rel(text);
        return false;
    }
    ScrambleDefinitionText(reinterpret_cast<uint8_t*>(text), got);
    text[got] = 0;
    m_pDefinitions = text;
    m_nDefinitionsLength = static_cast<int32_t>(got);
    return true;
}

const char* CDictionary::LookUpDefinition(const char* key) {
    if (m_nLanguage != kLanguageFrench || !m_pDefinitions || !key) {
        return nullptr;
    }
    const char* text = m_pDefinitions;
    size_t length = static_cast<size_t>(m_nDefinitionsLength);
    size_t pos = 0;
    size_t keyLength = std::strlen(key);
    while (pos < length) {
        // One entry: the key up to the blank, the definition up to the carriage return. An
        // entry that breaks the limits is skipped whole; the text's end ends the last entry.
        const char* cr = static_cast<const char*>(std::memchr(text + pos, '\r', length - pos));
        size_t end = cr ? static_cast<size_t>(cr - text) : length;
        const char* blank = static_cast<const char*>(std::memchr(text + pos, ' ', end - pos));
        if (blank) {
            // For "12 abc\r" at pos 0, end is 6, thisKey 2, start 3 and definition 3; the next
            // entry begins at 7.
            size_t thisKey = static_cast<size_t>(blank - (text + pos));
            size_t start = thisKey + pos + 1;
            size_t definition = end - start;
            // Comparing the lengths first keeps key "1" from matching entry "12" and keeps memcmp
            // inside the entry's key.
            if (thisKey == keyLength && thisKey < static_cast<size_t>(kDefinitionBufferSize) &&
                definition < static_cast<size_t>(kDefinitionBufferSize) &&
                std::memcmp(text + pos, key, keyLength) == 0) {
                std::memcpy(s_DefinitionResult, text + start, definition);
                s_DefinitionResult[definition] = 0;
                return s_DefinitionResult;
            }
        }
        // After a last entry without a carriage return this gives length + 1, which also ends the
        // loop.
        pos = end + 1;
    }
    return nullptr;
}

void CDictionary::FreeDefinitions() {
    if (m_pDefinitions) {
        memFree_rel(m_pDefinitions);
        m_pDefinitions = nullptr;
    }
    m_nDefinitionsLength = 0;
}
