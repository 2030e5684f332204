// The word graph: loading, look-up and enumeration, the dictionary files and the shared dictionary.
#include "core/word_graph.h"
#include "core/search_graph.h"
#include "core/tile_codes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/heapwell/heapwell.h"
#include "platform/win32/windows.h"

// ---- State -------------------------------------------------------------------------------

WordNode* WordGraph::m_pNodeBuffer = nullptr;
// Null until SetNodes has run; after that it is the same address as m_pNodeBuffer. Code that reads
// nodes bounds itself by m_nNodes, which is 0 while this is null.
WordNode* WordGraph::m_pNodes = nullptr;
int WordGraph::m_nNodes = 0;
uint32_t WordGraph::m_nChangeCount = 0;
// These counts bound all look-ups in the extra table. Setting them to 0 switches the table off
// without touching the buffers.
int WordGraph::m_nEntries = 0;
int WordGraph::m_nGroups = 0;
ExtraEntry* WordGraph::m_pEntries = nullptr;
ExtraGroup* WordGraph::m_pGroups = nullptr;

// How much of each buffer may hold something other than zeros: every place past these is zero,
// so a load clears no more than the part the previous tables used.
static int s_nNodesUsed = 0;
static int s_nEntriesUsed = 0;
static int s_nGroupsUsed = 0;

namespace {

constexpr int kAllocTag = 66;
// RegisterWordCallback refuses a ninth callback instead of growing the table.
constexpr int kMaxWordCallbacks = 8;
constexpr size_t kReasonSize = 160;

WordCallback s_WordCallbacks[kMaxWordCallbacks];
int s_nWordCallbacks = 0;

char s_ProgramFolder[MAX_PATH];

// Owned here: SelectDictionary creates and replaces the record, ReleaseDictionary deletes it with
// the last reference.
CDictionary* s_pCurrentDictionary = nullptr;
int s_nDictionaryReferences = 0;

// ---- Little-endian fields ------------------------------------------------------------------

int32_t GetInt32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so a high byte of 0x80 or more never
    // shifts into the sign of an int. The bytes 04 01 00 00 give 4 + 256 = 260 on a host of either
    // byte order.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
uint32_t GetUInt32(const uint8_t* p) {
    return static_cast<uint32_t>(GetInt32(p));
}
uint16_t GetUInt16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// The shifts work on the unsigned form, so negative values such as a child index of -1 are written
// as FF FF FF FF and come back unchanged through GetInt32.
void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
void PutUInt16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads the fields at offsets 0, 4, 8 and 10 one by one, so the file layout does not depend on how
// the compiler lays out WordNode. SaveWordGraph writes the same offsets; the two must change
// together.
WordNode DecodeNode(const uint8_t* p) {
    WordNode node;
    node.firstChild = GetInt32(p);
    node.flags = GetUInt32(p + 4);
    node.group = GetUInt16(p + 8);
    // Carried along without being interpreted here, so that saving the graph writes back what was
    // loaded.
    node.reserved = GetUInt16(p + 10);
    return node;
}

void SetReason(char* reason, size_t size, const char* text) {
    // Callers may pass no buffer when they want only the verdict of a check. A text too long for
    // the buffer is cut and still terminated.
    if (reason && size > 0) {
        std::snprintf(reason, size, "%s", text);
    }
}

// The letter code of a text character: 1-26 for a letter of either case, 0 for anything else,
// which matches no node.
int TextLetterCode(char c) {
    if (IsBoardTile(c)) {
        return LetterCode(c);
    }
    return 0;
}

// Follows text from the list at start; the index of the node of its last letter, or -1.
int WalkPath(int start, const char* text) {
    // Empty text has no last letter, so it counts as not found. Callers that want the words of an
    // empty prefix must start from a list index themselves.
    if (!text || !*text) {
        return -1;
    }
    const WordNode* nodes = WordGraph::m_pNodes;
    int count = WordGraph::m_nNodes;
    int last = -1;
    int list = start;
    for (const char* t = text; *t; ++t) {
        int code = TextLetterCode(*t);
        // The list is -1 after a node without children, so text that runs on past the end of a
        // path fails here. With only C-A-T stored, CATS fails at the S.
        if (code == 0 || list < 0 || list >= count) {
            return -1;
        }
        int found = -1;
        // Siblings are in alphabetical order (checked on loading), so the walk stops early.
        for (int i = list; i < count; ++i) {
            int c = NodeLetterCode(nodes[i]);
            if (c == code) {
                found = i;
                break;
            }
            // A larger letter proves the wanted one is missing, since it would have come earlier.
            // The last-sibling flag keeps the walk from running on into the next list, which lies
            // directly behind this one.
            if (c > code || NodeIsLastSibling(nodes[i])) {
                break;
            }
        }
        if (found < 0) {
            return -1;
        }
        last = found;
        // Only now does the walk go down a level. The list of the final letter is computed but not
        // followed, which is why last is kept separately.
        list = nodes[found].firstChild;
    }
    return last;
}

// ---- Files -------------------------------------------------------------------------------

// Reads a whole file into a tagged block. Prints the loader's messages.
bool ReadDictionaryFile(const char* path, uint8_t** image, size_t* size) {
    *image = nullptr;
    *size = 0;
    // The outputs are already null and 0 at this point, so they hold no stale block on any failure
    // below. On success the caller owns the block and returns it with memFree_rel.
    FILE* file = (path && *path) ? OpenStreamFile(path, "rb") : nullptr;
    if (!file) {
        std::printf("Can't open dictionary: %s\n", path ? path : "");
        return false;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        std::printf("Can't open dictionary: %s\n", path);
        return false;
    }
    // The extra byte keeps the request above zero for an empty file. It is not counted in the size
    // handed back.
    uint8_t* buffer = static_cast<uint8_t*>(memAlloc_rel(static_cast<size_t>(length) + 1, kAllocTag));
    if (!buffer) {
        std::fclose(file);
        std::printf("No memory for dictionary: %s\n", path);
        return false;
    }
    size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    // A short read is a failure, not a smaller file: the checks that follow trust the size to
    // describe bytes that were really read.
    if (got != static_cast<size_t>(length)) {
        memFree_rel(buffer);
        std::printf("Can't open dictionary: %s\n", path);
        return false;
    }
    *image = buffer;
    *size = got;
    return true;
}

bool WriteDictionaryFile(const char* path, const uint8_t* data, size_t size) {
    std::string host;
    // The path is turned into a host path first; a failure of either step gives the same message
    // and returns false.
    if (!path || !*path || !MapPathToHost(path, &host) ||
        !WriteWholeFileAtomically(host, std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::printf("Can't open dictionary: %s\n", path ? path : "");
        return false;
    }
    return true;
}

// Copies a checked .dic image into the tables.
void CommitExtraTable(const uint8_t* image) {
    // There are no bounds tests in this function. The counts, group ranges and file length must
    // have passed CheckExtraTableImage, and both table buffers must exist.
    int entries = GetInt32(image + kDicEntryCountOffset);
    int groups = GetInt32(image + kDicGroupCountOffset);
    // The groups come first and the entries follow directly, so p runs through both loops without
    // being reset.
    const uint8_t* p = image + kDicHeaderSize;
    for (int g = 0; g < groups; ++g, p += kDicGroupSize) {
        WordGraph::m_pGroups[g].first = GetInt32(p);
        WordGraph::m_pGroups[g].count = GetInt32(p + 4);
    }
    for (int e = 0; e < entries; ++e, p += kDicEntrySize) {
        ExtraEntry& entry = WordGraph::m_pEntries[e];
        std::memcpy(entry.word, p, kWordBufferSize);
        entry.containingCount = GetInt32(p + 16);
        entry.definitionCount = GetInt32(p + 20);
        for (int d = 0; d < kMaxEntryDefinitions; ++d) {
            entry.definitions[d] = GetUInt16(p + 24 + 2 * d);
        }
    }
    WordGraph::m_nEntries = entries;
    WordGraph::m_nGroups = groups;
    // The marks only rise here, because a smaller table leaves the old entries behind it in the
    // buffer. ClearPast is what lowers them.
    if (entries > s_nEntriesUsed) s_nEntriesUsed = entries;
    if (groups > s_nGroupsUsed) s_nGroupsUsed = groups;
}

// Clears what the tables used past the places a load of nodes, entries and groups fills again,
// which leaves the buffers as ClearWordGraph and the load would.
void ClearPast(int nodes, int entries, int groups) {
    // Must be followed by a load of exactly these counts: the marks are set to the new sizes
    // before the new data is in place.
    WordGraph::NoteChange();
    // With 1000 places used and 800 to come, the 200 places from 800 on are zeroed and the first
    // 800 are left for the load to overwrite. When the new graph is larger, nothing needs
    // clearing.
    if (WordGraph::m_pNodeBuffer && s_nNodesUsed > nodes)
        std::memset(static_cast<void*>(WordGraph::m_pNodeBuffer + nodes), 0,
                    sizeof(WordNode) * static_cast<size_t>(s_nNodesUsed - nodes));
    if (WordGraph::m_pEntries && s_nEntriesUsed > entries)
        std::memset(static_cast<void*>(WordGraph::m_pEntries + entries), 0,
                    sizeof(ExtraEntry) * static_cast<size_t>(s_nEntriesUsed - entries));
    if (WordGraph::m_pGroups && s_nGroupsUsed > groups)
        std::memset(static_cast<void*>(WordGraph::m_pGroups + groups), 0,
                    sizeof(ExtraGroup) * static_cast<size_t>(s_nGroupsUsed - groups));
    s_nNodesUsed = nodes;
    s_nEntriesUsed = entries;
    s_nGroupsUsed = groups;
}

// True when every end-of-word node of the nodes names a group of a table of groups.
bool GroupsInside(const WordNode* nodes, int count, int groups) {
    for (int i = 0; i < count; ++i) {
        // With 3 groups the valid numbers are 0 to 2. Nodes that end no word are skipped, so their
        // group field may hold anything.
        if (NodeEndsWord(nodes[i]) && nodes[i].group >= groups) {
            return false;
        }
    }
    return true;
}

// Reads and checks a language's .dic file; the checked image, or none after the message.
uint8_t* ReadExtraTableImage(int language, char* path, size_t pathSize) {
    // The caller's path buffer is filled even when the load fails later, so the caller can name
    // the file in its own messages.
    if (!GetDictionaryPath(language, kDictionaryExtraTable, path, pathSize)) {
        std::printf("Can't open dictionary: %s\n", path);
        return nullptr;
    }
    uint8_t* image = nullptr;
    size_t size = 0;
    if (!ReadDictionaryFile(path, &image, &size)) {
        return nullptr;
    }
    char reason[kReasonSize];
    if (!CheckExtraTableImage(image, size, reason, sizeof reason)) {
        std::printf("invalid dictionary: %s\n", path);
        std::printf("  %s\n", reason);
        memFree_rel(image);
        return nullptr;
    }
    // Ownership passes to the caller, who frees the image with memFree_rel once it has been copied
    // or rejected.
    return image;
}

} // namespace

// ---- Buffers -----------------------------------------------------------------------------

bool AllocateWordGraph() {
    // The node buffer stands for all three: they are allocated together and a partial failure
    // frees them all, so it is never set while another is missing.
    if (WordGraph::m_pNodeBuffer) {
        return true;
    }
    WordGraph::m_pNodeBuffer =
        static_cast<WordNode*>(memAlloc_rel(sizeof(WordNode) * kMaxWordNodes, kAllocTag));
    WordGraph::m_pEntries =
        static_cast<ExtraEntry*>(memAlloc_rel(sizeof(ExtraEntry) * kMaxExtraEntries, kAllocTag));
    WordGraph::m_pGroups =
        static_cast<ExtraGroup*>(memAlloc_rel(sizeof(ExtraGroup) * kMaxExtraGroups, kAllocTag));
    if (!WordGraph::m_pNodeBuffer || !WordGraph::m_pEntries || !WordGraph::m_pGroups) {
        FreeWordGraph();
        return false;
    }
    // New blocks must be zeroed in full, because the used marks claim that everything past them is
    // zero. This also resets marks left from buffers freed earlier.
    ClearWordGraph();
    return true;
}

// Resets the pointers and counts together, so later look-ups see an empty graph and
// AllocateWordGraph can start afresh. The used marks are not reset here; the clear in
// AllocateWordGraph does that.
void FreeWordGraph() {
    memFree_rel(WordGraph::m_pNodeBuffer);
    memFree_rel(WordGraph::m_pEntries);
    memFree_rel(WordGraph::m_pGroups);
    WordGraph::m_pNodeBuffer = nullptr;
    WordGraph::m_pEntries = nullptr;
    WordGraph::m_pGroups = nullptr;
    WordGraph::m_pNodes = nullptr;
    WordGraph::m_nNodes = 0;
    WordGraph::m_nEntries = 0;
    WordGraph::m_nGroups = 0;
    WordGraph::NoteChange();
}

// Zeroes whole buffers, whatever the marks say, and then needs no marks. The counts m_nNodes,
// m_nEntries and m_nGroups keep their values, so a caller that wants an empty graph must set them
// too.
void ClearWordGraph() {
    s_nNodesUsed = s_nEntriesUsed = s_nGroupsUsed = 0;
    WordGraph::NoteChange();
    if (WordGraph::m_pNodeBuffer) {
        std::memset(static_cast<void*>(WordGraph::m_pNodeBuffer), 0, sizeof(WordNode) * kMaxWordNodes);
    }
    if (WordGraph::m_pEntries) {
        std::memset(static_cast<void*>(WordGraph::m_pEntries), 0, sizeof(ExtraEntry) * kMaxExtraEntries);
    }
    if (WordGraph::m_pGroups) {
        std::memset(static_cast<void*>(WordGraph::m_pGroups), 0, sizeof(ExtraGroup) * kMaxExtraGroups);
    }
}

// ---- Look-up -----------------------------------------------------------------------------

bool WordGraph::SetNodes(const WordNode* nodes, int count) {
    // AllocateWordGraph must have succeeded before this. A refused call leaves the present graph
    // as it was.
    if (!m_pNodeBuffer || count < 0 || count > kMaxWordNodes) {
        return false;
    }
    if (count > 0) {
        // A move and not a copy, so the source may itself lie inside the node buffer. With a count
        // of 0 the source is not read and may be null.
        std::memmove(static_cast<void*>(m_pNodeBuffer), nodes, sizeof(WordNode) * static_cast<size_t>(count));
    }
    // Old nodes past a smaller count stay in the buffer, so the mark is raised when needed but
    // never lowered here.
    if (count > s_nNodesUsed) s_nNodesUsed = count;
    m_pNodes = m_pNodeBuffer;
    m_nNodes = count;
    NoteChange();
    return true;
}

// Walks from the list at index 0, the first letters of all words. A prefix that is no word itself
// gives false, since its last node lacks the end-of-word flag.
bool WordGraph::IsWord(const char* text) {
    bool found = false;
    int level = 0;
    FindWordEnd(found, level, 0, text);
    return found;
}

// Writes found and level only on success. Callers must set both beforehand, as IsWord does, or
// they read whatever was there.
void WordGraph::FindWordEnd(bool& found, int& level, int start, const char* text) {
    int last = WalkPath(start, text);
    if (last >= 0 && NodeEndsWord(m_pNodes[last])) {
        found = true;
        level = NodeLevel(m_pNodes[last]);
    }
}

// Leaves index alone when the prefix is missing. When the prefix exists but nothing follows it,
// index becomes the node's negative child, so the two cases differ only if the caller set index
// first.
void WordGraph::FindPrefixChildren(int& index, int start, const char* prefix) {
    int last = WalkPath(start, prefix);
    if (last >= 0) {
        index = m_pNodes[last].firstChild;
    }
}

// Unlike the two functions above, this one writes its output in both cases, null meaning not
// found. The pointer leads into the shared buffer, whose content the next load replaces.
void WordGraph::FindPrefixNode(WordNode*& node, int start, const char* prefix) {
    int last = WalkPath(start, prefix);
    node = last >= 0 ? &m_pNodes[last] : nullptr;
}

// Counts from index to the end of its list, not from the start of the list: in a list of four,
// starting at the second node gives 3. A negative index, as held by a node without children, gives
// 0.
int WordGraph::SiblingCount(int index) {
    int count = 0;
    for (int i = index; i >= 0 && i < m_nNodes; ++i) {
        ++count;
        if (NodeIsLastSibling(m_pNodes[i])) {
            break;
        }
    }
    return count;
}

const ExtraEntry* WordGraph::FindEntry(const char* word, int group) {
    // An unknown group gives no entry. This also covers a graph loaded without its extra table,
    // where m_nGroups is 0 and the nodes' group numbers lead nowhere.
    if (!word || group < 0 || group >= m_nGroups || !m_pGroups) {
        return nullptr;
    }
    char upper[kWordBufferSize];
    size_t n = 0;
    // Look-up ignores case by raising the word to capitals; the stored words are compared as they
    // are, so they must be in capitals to be found. One place is kept for the terminator.
    for (; word[n] && n < kWordBufferSize - 1; ++n) {
        char c = word[n];
        upper[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (word[n]) {
        return nullptr; // longer than any entry
    }
    upper[n] = 0;
    const ExtraGroup& g = m_pGroups[group];
    // A group is a run of entries: first 10 and count 3 search entries 10, 11 and 12. The run is
    // known to lie inside the table because CheckExtraTableImage tested it.
    for (int e = g.first; e < g.first + g.count; ++e) {
        if (std::strncmp(m_pEntries[e].word, upper, kWordBufferSize) == 0) {
            return &m_pEntries[e];
        }
    }
    return nullptr;
}

// Takes one off the stored count: a stored 5 gives 4. A word without an entry gives 0, the same as
// a stored 1, so callers cannot tell those two apart.
int WordGraph::ContainingCount(const char* word, int group) {
    const ExtraEntry* entry = FindEntry(word, group);
    return entry ? entry->containingCount - 1 : 0;
}

// ---- Enumeration -------------------------------------------------------------------------

bool RegisterWordCallback(WordCallback callback) {
    // The same callback may be registered more than once and is then called once for each
    // registration, in the order of registering.
    if (!callback || s_nWordCallbacks >= kMaxWordCallbacks) {
        return false;
    }
    s_WordCallbacks[s_nWordCallbacks++] = callback;
    return true;
}

void ClearWordCallbacks() {
    s_nWordCallbacks = 0;
}

// Calls each registered callback for the words below the list at start, in alphabetical order and
// with a word before its extensions. It extends prefix in place, so the buffer needs room for
// kMaxWordLetters characters and a terminator. Depth limits the letters added: an empty prefix
// with depth 2 yields words of one and two letters.
void EnumerateWords(char* prefix, WordNode* node, int start, int depth) {
    (void)node;
    if (!prefix || depth <= 0 || start < 0 || start >= WordGraph::m_nNodes) {
        return;
    }
    size_t length = std::strlen(prefix);
    if (length >= static_cast<size_t>(kMaxWordLetters)) {
        return;
    }
    WordNode* nodes = WordGraph::m_pNodes;
    for (int i = start; i < WordGraph::m_nNodes; ++i) {
        // Written afresh for each sibling at the same position. The recursion restores the
        // terminator behind this letter, so the next sibling simply overwrites it.
        prefix[length] = static_cast<char>('A' + NodeLetterCode(nodes[i]) - 1);
        prefix[length + 1] = 0;
        if (NodeEndsWord(nodes[i])) {
            for (int c = 0; c < s_nWordCallbacks; ++c) {
                // The callback gets the working buffer itself, which the next step overwrites. One
                // that keeps the word must copy it.
                s_WordCallbacks[c](prefix, &nodes[i]);
            }
        }
        // A node without children passes a negative start, which ends the recursion at once.
        EnumerateWords(prefix, &nodes[i], nodes[i].firstChild, depth - 1);
        if (NodeIsLastSibling(nodes[i])) {
            break;
        }
    }
    // Gives the caller its prefix back as it was passed in.
    prefix[length] = 0;
}

// ---- Paths -------------------------------------------------------------------------------

void SetDictionaryProgramFolder(const char* folder) {
    // A null or empty folder clears the stored one, and the next GetDictionaryProgramFolder call
    // works it out again from the module path.
    std::snprintf(s_ProgramFolder, sizeof s_ProgramFolder, "%s", folder ? folder : "");
}

// Looks the folder up on first use and keeps it, unless SetDictionaryProgramFolder has named one
// already. The result points to the shared buffer, so a later set changes what it shows.
const char* GetDictionaryProgramFolder() {
    if (!s_ProgramFolder[0]) {
        char module[MAX_PATH];
        if (GetModuleFileName(nullptr, module, sizeof module) > 0) {
            char* slash = std::strrchr(module, '\\');
            if (slash) {
                // The folder keeps its backslash only at a drive root ("C:\").
                if (slash > module && slash[-1] == ':') {
                    slash[1] = 0;
                } else {
                    *slash = 0;
                }
            }
            SetDictionaryProgramFolder(module);
        }
    }
    return s_ProgramFolder;
}

// The names are relative to the program folder. The second index is the kind itself, so the
// columns must stay in the order of DictionaryFileKind. Null means that the language has no such
// file, as with definitions for language 0.
const char* DictionaryFileName(int language, DictionaryFileKind kind) {
    static const char* const kNames[2][3] = {
        {"lexadoreData\\Dictionaries\\englishlexicon.daw", "lexadoreData\\Dictionaries\\englishextra.dic",
         nullptr},
        {"lexadoreData\\Dictionaries\\frenchfwl4.daw", "lexadoreData\\Dictionaries\\frenchextra.dic",
         "lexadoreData\\Dictionaries\\frfwl4.dfc"},
    };
    if (language < 0 || language > 1 || kind < kDictionaryWordGraph || kind > kDictionaryDefinitions) {
        return nullptr;
    }
    return kNames[language][kind];
}

bool GetDictionaryPath(int language, DictionaryFileKind kind, char* out, size_t size) {
    if (!out || size == 0) {
        return false;
    }
    // Emptied before anything can fail, so callers can print the path after a false result.
    out[0] = 0;
    const char* name = DictionaryFileName(language, kind);
    if (!name) {
        return false;
    }
    const char* folder = GetDictionaryProgramFolder();
    size_t folderLength = std::strlen(folder);
    // A folder at a drive root already ends in a backslash and must not get a second one.
    const char* format = (folderLength > 0 && folder[folderLength - 1] == '\\') ? "%s%s" : "%s\\%s";
    int n = std::snprintf(out, size, format, folder, name);
    // snprintf returns the length it wanted to write, so a value of size or more means the path
    // was cut. A cut path could name another file, so it is dropped.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

// ---- Image checks ------------------------------------------------------------------------

bool CheckExtraTableImage(const uint8_t* image, size_t size, char* reason, size_t reasonSize) {
    char text[kReasonSize];
    if (!image || size < static_cast<size_t>(kDicHeaderSize)) {
        SetReason(reason, reasonSize, "the file is shorter than its 132-byte header");
        return false;
    }
    // The checks run from the header outwards: counts first, then the length those counts need,
    // then the records. Each step makes the reads of the next one stay inside the image.
    int32_t entries = GetInt32(image + kDicEntryCountOffset);
    int32_t groups = GetInt32(image + kDicGroupCountOffset);
    if (entries < 0 || entries > kMaxExtraEntries) {
        std::snprintf(text, sizeof text, "entry count %d outside 0 to %d", entries, kMaxExtraEntries);
        SetReason(reason, reasonSize, text);
        return false;
    }
    if (groups < 0 || groups > kMaxExtraGroups) {
        std::snprintf(text, sizeof text, "group count %d outside 0 to %d", groups, kMaxExtraGroups);
        SetReason(reason, reasonSize, text);
        return false;
    }
    size_t needed = static_cast<size_t>(kDicHeaderSize) + static_cast<size_t>(groups) * kDicGroupSize +
                    static_cast<size_t>(entries) * kDicEntrySize;
    // Bytes beyond the needed length are accepted and ignored.
    if (size < needed) {
        std::snprintf(text, sizeof text, "the file holds %zu bytes, its counts need %zu", size, needed);
        SetReason(reason, reasonSize, text);
        return false;
    }
    const uint8_t* p = image + kDicHeaderSize;
    for (int g = 0; g < groups; ++g, p += kDicGroupSize) {
        // The sum is taken in 64 bits: first 2147483647 plus count 1 would overflow 32 bits and
        // could pass as negative. An empty group may start right at the end of the entries.
        int64_t first = GetInt32(p);
        int64_t count = GetInt32(p + 4);
        if (first < 0 || count < 0 || first + count > entries) {
            std::snprintf(text, sizeof text, "group %d lies outside the %d entries", g, entries);
            SetReason(reason, reasonSize, text);
            return false;
        }
    }
    for (int e = 0; e < entries; ++e, p += kDicEntrySize) {
        // The word must end inside its fixed field.
        if (!std::memchr(p, 0, kWordBufferSize)) {
            std::snprintf(text, sizeof text, "entry %d has no terminator", e);
            SetReason(reason, reasonSize, text);
            return false;
        }
        // Bounded by the size of the definitions array in an entry, so the count can be used as a
        // loop limit over it.
        int32_t definitions = GetInt32(p + 20);
        if (definitions < 0 || definitions > kMaxEntryDefinitions) {
            std::snprintf(text, sizeof text, "entry %d has %d definitions", e, definitions);
            SetReason(reason, reasonSize, text);
            return false;
        }
    }
    return true;
}

// Proves everything that CDictionary::Load and the walks over the nodes take for granted: suffixes
// that fit, children inside the array, ordered and closed sibling lists, and no path that loops or
// grows too long. Stops at the first failure and gives its reason.
bool CheckWordGraphImage(const uint8_t* image, size_t size, char* reason, size_t reasonSize) {
    char text[kReasonSize];
    if (!image || size < static_cast<size_t>(kDawHeaderSize)) {
        SetReason(reason, reasonSize, "the file is shorter than its 260-byte header");
        return false;
    }
    if (std::memcmp(image, "LDCT", 4) != 0) {
        SetReason(reason, reasonSize, "the file does not begin with \"LDCT\"");
        return false;
    }
    int32_t suffixes = GetInt32(image + kDawSuffixCountOffset);
    if (suffixes < 0 || suffixes > kMaxSuffixes) {
        std::snprintf(text, sizeof text, "suffix count %d outside 0 to %d", suffixes, kMaxSuffixes);
        SetReason(reason, reasonSize, text);
        return false;
    }
    // The suffixes are packed one after another, each ended by a byte that is no letter: S and ED
    // take 2 + 3 = 5 bytes. The position therefore carries over from one suffix to the next.
    int pos = kDawSuffixOffset;
    for (int s = 0; s < suffixes; ++s) {
        int letters = 0;
        while (pos < kDawSuffixOffset + kDawSuffixAreaSize && TextLetterCode(static_cast<char>(image[pos]))) {
            ++pos;
            ++letters;
        }
        // Reaching the end of the area means that no terminator was found inside it. Load repeats
        // this walk without a bound and depends on this test.
        if (letters > kMaxSuffixLetters || pos >= kDawSuffixOffset + kDawSuffixAreaSize) {
            std::snprintf(text, sizeof text, "suffix %d is longer than %d letters or unterminated", s,
                          kMaxSuffixLetters);
            SetReason(reason, reasonSize, text);
            return false;
        }
        ++pos; // the byte that ends it
    }
    int32_t count = GetInt32(image + kDawNodeCountOffset);
    // At least one node is required, since the test of the last node below reads nodes[count - 1].
    if (count < 1 || count > kMaxWordNodes) {
        std::snprintf(text, sizeof text, "node count %d outside 1 to %d", count, kMaxWordNodes);
        SetReason(reason, reasonSize, text);
        return false;
    }
    size_t needed = static_cast<size_t>(kDawHeaderSize) + static_cast<size_t>(count) * kDawNodeSize;
    if (size < needed) {
        std::snprintf(text, sizeof text, "the file holds %zu bytes, its %d nodes need %zu", size, count,
                      needed);
        SetReason(reason, reasonSize, text);
        return false;
    }
    std::vector<WordNode> nodes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        nodes[i] = DecodeNode(image + kDawHeaderSize + static_cast<size_t>(i) * kDawNodeSize);
        char letter = NodeLetter(nodes[i]);
        if (letter < 'a' || letter > 'z') {
            std::snprintf(text, sizeof text, "node %d holds no letter a to z", i);
            SetReason(reason, reasonSize, text);
            return false;
        }
        // Only the upper bound is tested. A negative value means no children and is brought to -1
        // when the graph is loaded.
        if (nodes[i].firstChild >= count) {
            std::snprintf(text, sizeof text, "node %d: first child %d outside the %d nodes", i,
                          nodes[i].firstChild, count);
            SetReason(reason, reasonSize, text);
            return false;
        }
    }
    // Every sibling list must end inside the array, in alphabetical order.
    if (!NodeIsLastSibling(nodes[count - 1])) {
        SetReason(reason, reasonSize, "the last node does not end a sibling list");
        return false;
    }
    // Equal letters are refused as well as falling ones, so a list never holds a letter twice and
    // WalkPath has one match at most.
    for (int i = 0; i + 1 < count; ++i) {
        if (!NodeIsLastSibling(nodes[i]) && NodeLetterCode(nodes[i + 1]) <= NodeLetterCode(nodes[i])) {
            std::snprintf(text, sizeof text, "siblings at node %d are not in alphabetical order", i);
            SetReason(reason, reasonSize, text);
            return false;
        }
    }
    // No cycle and no path longer than the longest word: the height of each node (letters on
    // the longest path from it down) by a depth-first walk with an explicit stack.
    std::vector<int8_t> height(static_cast<size_t>(count), -1); // -1 not seen, -2 on the stack
    // One node on the path being walked and how far its children have been visited.
    struct Frame {
        int node;
        int child; // next child to look at, or -1 before the first
    };
    std::vector<Frame> stack;
    for (int root = 0; root < count; ++root) {
        // Nodes may be shared by many parents. Each is measured once and its height reused, so the
        // work grows with the nodes and not with the number of words.
        if (height[root] != -1) {
            continue;
        }
        stack.push_back({root, -1});
        height[root] = -2;
        while (!stack.empty()) {
            Frame& top = stack.back();
            int first = nodes[top.node].firstChild;
            int next = top.child < 0 ? first : top.child + 1;
            // Either the node has no children or its last child has been dealt with, so its height
            // can be worked out now.
            if (first < 0 || (top.child >= 0 && NodeIsLastSibling(nodes[top.child]))) {
                next = -1;
            }
            if (next < 0) {
                // A node without children has height 1; otherwise it is one more than its highest
                // child. For a lone path C-A-T that gives T 1, A 2 and C 3. All the children have
                // their heights by now, because the frame closes only after the last of them.
                int h = 1;
                for (int c = first; c >= 0; ++c) {
                    h = std::max(h, height[c] + 1);
                    if (NodeIsLastSibling(nodes[c])) {
                        break;
                    }
                }
                if (h > kMaxWordLetters) {
                    std::snprintf(text, sizeof text, "node %d starts a path longer than %d letters", top.node,
                                  kMaxWordLetters);
                    SetReason(reason, reasonSize, text);
                    return false;
                }
                height[top.node] = static_cast<int8_t>(h);
                stack.pop_back();
                continue;
            }
            // Stored before the push below, which may move the stack's memory and leave the
            // reference top dangling.
            top.child = next;
            // A child still marked as on the stack is an ancestor of this node or the node itself,
            // so following it would never end.
            if (height[next] == -2) {
                std::snprintf(text, sizeof text, "node %d lies on a cycle", next);
                SetReason(reason, reasonSize, text);
                return false;
            }
            if (height[next] == -1) {
                height[next] = -2;
                stack.push_back({next, -1});
            }
        }
    }
    return true;
}

// ---- Extra table -------------------------------------------------------------------------

bool LoadExtraTable(int language) {
    char path[MAX_PATH];
    uint8_t* image = ReadExtraTableImage(language, path, sizeof path);
    if (!image) {
        return false;
    }
    // The nodes in use must fit the new table, or their group numbers would point past its end.
    // The present table is left untouched if they do not.
    bool ok = WordGraph::m_pGroups && WordGraph::m_pEntries &&
              GroupsInside(WordGraph::m_pNodes, WordGraph::m_nNodes, GetInt32(image + kDicGroupCountOffset));
    if (ok) {
        CommitExtraTable(image);
    } else {
        std::printf("invalid dictionary: %s\n", path);
    }
    memFree_rel(image);
    return ok;
}

// Writes the table from memory in the layout that CommitExtraTable reads. The vector starts as
// zeros, so header bytes other than the two counts are written as zero.
bool SaveExtraTable(int language) {
    char path[MAX_PATH];
    if (!GetDictionaryPath(language, kDictionaryExtraTable, path, sizeof path)) {
        std::printf("Can't open dictionary: %s\n", path);
        return false;
    }
    int groups = WordGraph::m_nGroups;
    int entries = WordGraph::m_nEntries;
    std::vector<uint8_t> image(static_cast<size_t>(kDicHeaderSize) +
                               static_cast<size_t>(groups) * kDicGroupSize +
                               static_cast<size_t>(entries) * kDicEntrySize);
    PutInt32(&image[kDicEntryCountOffset], entries);
    PutInt32(&image[kDicGroupCountOffset], groups);
    uint8_t* p = image.data() + kDicHeaderSize;
    for (int g = 0; g < groups; ++g, p += kDicGroupSize) {
        PutInt32(p, WordGraph::m_pGroups[g].first);
        PutInt32(p + 4, WordGraph::m_pGroups[g].count);
    }
    for (int e = 0; e < entries; ++e, p += kDicEntrySize) {
        const ExtraEntry& entry = WordGraph::m_pEntries[e];
        std::memcpy(p, entry.word, kWordBufferSize);
        // Forces a terminator into the last byte, so the saved entry passes the terminator test
        // when it is loaded again.
        p[kWordBufferSize - 1] = 0;
        PutInt32(p + 16, entry.containingCount);
        PutInt32(p + 20, entry.definitionCount);
        for (int d = 0; d < kMaxEntryDefinitions; ++d) {
            PutUInt16(p + 24 + 2 * d, entry.definitions[d]);
        }
    }
    return WriteDictionaryFile(path, image.data(), image.size());
}

// ---- Word-graph file ---------------------------------------------------------------------

bool ReadDawHeader(const char* path, uint8_t* header) {
    FILE* file = (path && *path) ? OpenStreamFile(path, "rb") : nullptr;
    if (!file) {
        std::printf("Can't open dictionary: %s\n", path ? path : "");
        return false;
    }
    uint8_t buffer[kDawHeaderSize];
    size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    // A short file or a wrong signature gives false without a message, unlike a file that cannot
    // be opened.
    if (got != sizeof buffer || std::memcmp(buffer, "LDCT", 4) != 0) {
        return false;
    }
    // The caller's buffer, which needs kDawHeaderSize bytes, is written only after the header has
    // passed, so it keeps its content on failure.
    std::memcpy(header, buffer, sizeof buffer);
    return true;
}

bool WriteDawHeader(const char* path, const uint8_t* header) {
    // The header replaces the first 260 bytes; the nodes after it stay.
    std::vector<uint8_t> image(header, header + kDawHeaderSize);
    uint8_t* old = nullptr;
    size_t size = 0;
    // Tells a file that does not exist from one that cannot be read. Without a file the header
    // alone is written; if an existing file cannot be read in full, nothing is written, so its
    // nodes are not lost.
    FILE* probe = (path && *path) ? OpenStreamFile(path, "rb") : nullptr;
    if (probe) {
        std::fclose(probe);
        if (!ReadDictionaryFile(path, &old, &size)) {
            return false;
        }
        if (size > static_cast<size_t>(kDawHeaderSize)) {
            image.insert(image.end(), old + kDawHeaderSize, old + size);
        }
        memFree_rel(old);
    }
    return WriteDictionaryFile(path, image.data(), image.size());
}

// Needs an existing file with a valid header, because the suffixes and other header numbers are
// taken from there. Only the node count and the nodes come from memory.
bool SaveWordGraph(int language) {
    char path[MAX_PATH];
    if (!GetDictionaryPath(language, kDictionaryWordGraph, path, sizeof path)) {
        std::printf("Can't open dictionary: %s\n", path);
        return false;
    }
    uint8_t header[kDawHeaderSize];
    if (!ReadDawHeader(path, header)) {
        return false;
    }
    int count = WordGraph::m_nNodes;
    std::vector<uint8_t> image(header, header + kDawHeaderSize);
    PutInt32(&image[kDawNodeCountOffset], count); // the count of the nodes that follow
    image.resize(static_cast<size_t>(kDawHeaderSize) + static_cast<size_t>(count) * kDawNodeSize);
    for (int i = 0; i < count; ++i) {
        uint8_t* p = &image[kDawHeaderSize + static_cast<size_t>(i) * kDawNodeSize];
        const WordNode& node = WordGraph::m_pNodes[i];
        PutInt32(p, node.firstChild);
        PutInt32(p + 4, static_cast<int32_t>(node.flags));
        PutUInt16(p + 8, node.group);
        PutUInt16(p + 10, node.reserved);
    }
    return WriteDictionaryFile(path, image.data(), image.size());
}

// ---- The dictionary record ---------------------------------------------------------------

CDictionary::CDictionary(int language) {
    // Null pointers and cleared flags let Free, and so the destructor, tell what there is to
    // release even if Load was never called.
    m_pFileBuffer = nullptr;
    m_pData = nullptr;
    m_pHeader = nullptr;
    m_nReserved = 0;
    m_nHighestLevel = 0;
    m_nSuffixCount = 0;
    std::memset(m_Suffixes, 0, sizeof m_Suffixes);
    std::memset(m_SuffixLengths, 0, sizeof m_SuffixLengths);
    std::memset(m_CompressedIndex, 0, sizeof m_CompressedIndex);
    m_nLanguage = language;
    m_bDefinitionsLoaded = 0;
    m_pDefinitions = nullptr;
    m_nDefinitionsLength = 0;
    m_bLoaded = 0;
}

CDictionary::~CDictionary() {
    Free();
}

// Can be called more than once, since each part is marked as gone after its release. The nodes and
// the extra table belong to WordGraph and are not released here.
void CDictionary::Free() {
    if (m_pFileBuffer) {
        memFree_rel(m_pFileBuffer);
        m_pFileBuffer = nullptr;
    }
    if (m_bDefinitionsLoaded) {
        FreeDefinitions();
        m_bDefinitionsLoaded = 0;
    }
}

bool CDictionary::Load(const char* path) {
    // Cleared first, so every early return below leaves the record marked as not loaded.
    m_bLoaded = 0;
    if (!AllocateWordGraph()) {
        std::printf("No memory for dictionary: %s\n", path ? path : "");
        return false;
    }
    // An image left by an earlier failed load would leak when the pointer is overwritten.
    if (m_pFileBuffer) {
        memFree_rel(m_pFileBuffer);
        m_pFileBuffer = nullptr;
    }
    size_t size = 0;
    if (!ReadDictionaryFile(path, &m_pFileBuffer, &size)) {
        return false;
    }
    char reason[kReasonSize];
    if (!CheckWordGraphImage(m_pFileBuffer, size, reason, sizeof reason)) {
        std::printf("invalid dictionary: %s\n", path);
        std::printf("  %s\n", reason);
        return false; // the image stays in the file buffer until the record is freed
    }

    // Header numbers and suffixes.
    m_nReserved = GetInt32(m_pFileBuffer + kDawReservedOffset);
    m_nHighestLevel = GetInt32(m_pFileBuffer + kDawHighestLevelOffset);
    m_nSuffixCount = GetInt32(m_pFileBuffer + kDawSuffixCountOffset);
    // The same walk as in CheckWordGraphImage, without bounds because that check has proved each
    // suffix ends within its area and fits its row.
    int pos = kDawSuffixOffset;
    for (int s = 0; s < m_nSuffixCount; ++s) {
        int letters = 0;
        while (TextLetterCode(static_cast<char>(m_pFileBuffer[pos]))) {
            m_Suffixes[s][letters++] = static_cast<char>(m_pFileBuffer[pos++]);
        }
        m_Suffixes[s][letters] = 0;
        m_SuffixLengths[s] = letters;
        ++pos;
    }

    // The extra table is checked against the new nodes before anything is replaced.
    int count = GetInt32(m_pFileBuffer + kDawNodeCountOffset);
    // Decoded into a temporary array, so a refusal further down leaves the graph in use unchanged.
    std::vector<WordNode> nodes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        nodes[i] = DecodeNode(m_pFileBuffer + kDawHeaderSize + static_cast<size_t>(i) * kDawNodeSize);
        if (nodes[i].firstChild < 0) {
            // Brings all negative values to the single mark -1 for a node without children.
            nodes[i].firstChild = -1;
        }
    }
    char extraPath[MAX_PATH];
    // A missing or invalid extra table is no failure of the load: the words still work, only
    // without entries.
    uint8_t* extra = ReadExtraTableImage(m_nLanguage, extraPath, sizeof extraPath);
    if (extra && !GroupsInside(nodes.data(), count, GetInt32(extra + kDicGroupCountOffset))) {
        memFree_rel(extra);
        std::printf("invalid dictionary: %s\n", path);
        std::printf("  a group number lies outside the extra table %s\n", extraPath);
        return false;
    }

    ClearPast(count, extra ? GetInt32(extra + kDicEntryCountOffset) : 0,
              extra ? GetInt32(extra + kDicGroupCountOffset) : 0);
    // The clearing before this lowers the used marks and has to come first. The result needs no
    // test, as the buffers exist and the count has passed the image check.
    WordGraph::SetNodes(nodes.data(), count);
    // Without its own extra table the dictionary has none: the previous language's counts and
    // definition numbers would not fit its words.
    WordGraph::m_nEntries = 0;
    WordGraph::m_nGroups = 0;
    if (extra) {
        CommitExtraTable(extra);
        memFree_rel(extra);
    }
    // Everything needed has been copied out, so the file image is not kept after a successful
    // load.
    memFree_rel(m_pFileBuffer);
    m_pFileBuffer = nullptr;
    m_bLoaded = 1;
    // The word search's copy of the graph and its reach tables, built with the load so that the
    // first search finds them ready.
    CurrentSearchGraph();
    return true;
}

// ---- Selection ---------------------------------------------------------------------------

bool SelectDictionary(int language) {
    // The same language again only adds a reference. A load that failed is not retried here: the
    // record stays and the call reports false each time.
    if (s_nDictionaryReferences > 0 && s_pCurrentDictionary &&
        s_pCurrentDictionary->m_nLanguage == language) {
        ++s_nDictionaryReferences;
        return s_pCurrentDictionary->m_bLoaded != 0;
    }
    // Another language replaces the record whatever its reference count was, and the count starts
    // again at 1.
    delete s_pCurrentDictionary;
    s_pCurrentDictionary = new (std::nothrow) CDictionary(language);
    s_nDictionaryReferences = s_pCurrentDictionary ? 1 : 0;

    char path[MAX_PATH];
    bool loaded = false;
    if (s_pCurrentDictionary) {
        if (!GetDictionaryPath(language, kDictionaryWordGraph, path, sizeof path)) {
            std::printf("Can't open dictionary: %s\n", path);
        } else {
            loaded = s_pCurrentDictionary->Load(path);
        }
    }
    if (!loaded) {
        // No game may be judged against the words of the dictionary that was there before.
        WordGraph::m_nNodes = 0;
        // With the counts at 0 IsWord refuses every word and FindEntry finds nothing. The buffers
        // and used marks stay, so the next load still knows what to clear.
        WordGraph::m_nEntries = 0;
        WordGraph::m_nGroups = 0;
        WordGraph::NoteChange();
    }
    // Definitions are loaded only for French and apart from the word graph. Their failure does not
    // change the result of the selection, and the flag lets Free know whether to release them.
    if (s_pCurrentDictionary && language == kLanguageFrench && !s_pCurrentDictionary->m_bDefinitionsLoaded) {
        s_pCurrentDictionary->m_bDefinitionsLoaded =
            GetDictionaryPath(language, kDictionaryDefinitions, path, sizeof path) &&
            s_pCurrentDictionary->LoadDefinitions(path);
    }
    return loaded;
}

// Pairs with one SelectDictionary call, including one that returned false, since the record and
// its reference exist then too. Surplus calls do nothing.
void ReleaseDictionary() {
    if (s_nDictionaryReferences <= 0) {
        return;
    }
    if (--s_nDictionaryReferences == 0) {
        delete s_pCurrentDictionary;
        s_pCurrentDictionary = nullptr;
    }
}

// Null before the first selection and after the last release. The pointer does not add a reference
// and goes stale when another language is selected.
CDictionary* GetCurrentDictionary() {
    return s_pCurrentDictionary;
}

int GetDictionaryReferenceCount() {
    return s_nDictionaryReferences;
}
