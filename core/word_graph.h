// The word graph: the loaded dictionary's nodes and extra table, look-up, enumeration, the
// dictionary files and the shared dictionary chosen by language.
#pragma once

#include <cstddef>
#include <cstdint>

// Limits of the tables the dictionary files are loaded into.
constexpr int kMaxWordNodes = 200000;
constexpr int kMaxExtraEntries = 370000;
constexpr int kMaxExtraGroups = 54000;
constexpr int kMaxSuffixes = 32;
constexpr int kMaxSuffixLetters = 7;
// Longest word the graph holds and the size of the word buffers that carry one.
constexpr int kMaxWordLetters = 15;
constexpr int kWordBufferSize = 16;
// Definition numbers an extra-table entry can carry.
constexpr int kMaxEntryDefinitions = 4;

// Node flags: bits 0-7 the letter ('a'-'z'), bits 8-11 the level of the word ending here.
constexpr uint32_t kNodeLetterMask = 0xFF;
constexpr int kNodeLevelShift = 8;
constexpr uint32_t kNodeLevelMask = 0xF00;
constexpr uint32_t kNodeLastSibling = 0x1000;
constexpr uint32_t kNodeEndOfWord = 0x2000;
constexpr int kMaxWordLevel = 15;

// One node: 12 bytes, the same in memory and on disc.
struct WordNode {
    int32_t firstChild; // index of the first node of the child list; negative when none
    uint32_t flags;
    uint16_t group; // extra-table group of the word that ends here
    uint16_t reserved;
};
static_assert(sizeof(WordNode) == 12);

// One word of the extra table (32 bytes).
struct ExtraEntry {
    char word[kWordBufferSize]; // upper case, NUL-terminated
    int32_t containingCount;    // dictionary words that contain this word, itself included
    int32_t definitionCount;    // 0 to 4
    uint16_t definitions[kMaxEntryDefinitions];
};
static_assert(sizeof(ExtraEntry) == 32);

// The entries of one group: a run of the entry table.
struct ExtraGroup {
    int32_t first;
    int32_t count;
};
static_assert(sizeof(ExtraGroup) == 8);

// The .daw file: a 260-byte header, then the nodes.
constexpr int kDawHeaderSize = 260;
constexpr int kDawReservedOffset = 4;
constexpr int kDawHighestLevelOffset = 8;
constexpr int kDawSuffixCountOffset = 12;
constexpr int kDawSuffixOffset = 128;
constexpr int kDawSuffixAreaSize = 128;
constexpr int kDawNodeCountOffset = 256;
constexpr int kDawNodeSize = 12;
// The .dic file: a 132-byte header, the groups, then the entries.
constexpr int kDicHeaderSize = 132;
constexpr int kDicEntryCountOffset = 124;
constexpr int kDicGroupCountOffset = 128;
constexpr int kDicGroupSize = 8;
constexpr int kDicEntrySize = 32;

// Languages of the dictionaries.
constexpr int kLanguageEnglish = 0;
constexpr int kLanguageFrench = 1;

inline int NodeLetterCode(const WordNode& node) {
    return static_cast<int>(node.flags & 0x1F);
}
inline char NodeLetter(const WordNode& node) {
    return static_cast<char>(node.flags & kNodeLetterMask);
}
inline int NodeLevel(const WordNode& node) {
    return static_cast<int>((node.flags & kNodeLevelMask) >> kNodeLevelShift);
}
inline bool NodeEndsWord(const WordNode& node) {
    return (node.flags & kNodeEndOfWord) != 0;
}
inline bool NodeIsLastSibling(const WordNode& node) {
    return (node.flags & kNodeLastSibling) != 0;
}

// The loaded dictionary: one global record. The search code reads the node array directly;
// every index in it has been checked against the node count when the file was loaded.
class WordGraph {
public:
    static WordNode* m_pNodeBuffer; // room for kMaxWordNodes
    static WordNode* m_pNodes;      // the nodes in use
    static int m_nNodes;
    static int m_nEntries;
    static int m_nGroups;
    static ExtraEntry* m_pEntries; // room for kMaxExtraEntries
    static ExtraGroup* m_pGroups;  // room for kMaxExtraGroups
    // Moves on every load or change of the nodes, so that copies made from them (the word
    // search's) know to be rebuilt. Code that writes into the node array itself calls NoteChange.
    static uint32_t m_nChangeCount;
    static void NoteChange() { ++m_nChangeCount; }

    // Copies count nodes into the node buffer and makes them the node array (at most
    // kMaxWordNodes; false and nothing changed beyond that or without a buffer).
    static bool SetNodes(const WordNode* nodes, int count);
    // True when the text, letter by letter without regard to case, is a path from the root list
    // ending at a node with the end-of-word bit; false for the empty text.
    static bool IsWord(const char* text);
    // From the sibling list at start, follows text; on its last letter at an end-of-word node
    // sets found and level. An empty text or a negative start finds nothing.
    static void FindWordEnd(bool& found, int& level, int start, const char* text);
    // When prefix is a path from the list at start, writes the first-child index of its last
    // node (negative when it has none); otherwise leaves index as it was.
    static void FindPrefixChildren(int& index, int start, const char* prefix);
    // The same walk, writing the prefix's last node, or none when the prefix is no path.
    static void FindPrefixNode(WordNode*& node, int start, const char* prefix);
    // Nodes in the sibling list starting at index, up to and including the last one.
    static int SiblingCount(int index);
    // The containing count of the word's entry in that group minus one (the other words that
    // contain it); 0 when the group holds no entry for the word.
    static int ContainingCount(const char* word, int group);
    // The word's entry in that group, or none.
    static const ExtraEntry* FindEntry(const char* word, int group);

    // The index of node within the node array, for callers holding a node pointer.
    static int IndexOf(const WordNode* node) { return static_cast<int>(node - m_pNodes); }
};

// Buffers: allocated once at start-up, freed after the main loop.
bool AllocateWordGraph();
void FreeWordGraph();
void ClearWordGraph();

// The program folder the dictionary paths are joined to ("%s\%s"). Found from the program's own
// file at first use; the shell (or a test) may set it.
void SetDictionaryProgramFolder(const char* folder);
const char* GetDictionaryProgramFolder();
// Kinds of dictionary file of a language.
enum DictionaryFileKind { kDictionaryWordGraph, kDictionaryExtraTable, kDictionaryDefinitions };
// The relative name of a language's file ("lexadoreData\Dictionaries\..."), none when the
// language has no such file.
const char* DictionaryFileName(int language, DictionaryFileKind kind);
// The full path into out (size bytes); false (out empty) when there is no such file or the
// path does not fit.
bool GetDictionaryPath(int language, DictionaryFileKind kind, char* out, size_t size);

// The .dic file of a language: read into or written from the extra table.
bool LoadExtraTable(int language);
bool SaveExtraTable(int language);
// The node array written after the existing 260-byte header of the language's .daw file.
bool SaveWordGraph(int language);
bool ReadDawHeader(const char* path, uint8_t* header);
bool WriteDawHeader(const char* path, const uint8_t* header);

// Checks a whole .dic image: counts within the tables, the file long enough for them, every
// group inside the entries and every entry's word terminated. On failure writes the reason
// (at most size bytes) to reason.
bool CheckExtraTableImage(const uint8_t* image, size_t size, char* reason, size_t reasonSize);
// Checks a whole .daw image: magic, suffixes, node count within the buffer, the file long
// enough, letters, first-child indexes inside the array, every sibling list ended and no cycle.
bool CheckWordGraphImage(const uint8_t* image, size_t size, char* reason, size_t reasonSize);

// Enumeration: every registered callback is called with each word (upper case) of at most
// depth letters below the list at start, depth first in stored order, with its end node.
// prefix holds the letters above start (a buffer of kWordBufferSize bytes that the walk
// extends and restores); node is the node of the prefix's last letter, or none.
typedef void (*WordCallback)(const char* word, WordNode* node);
bool RegisterWordCallback(WordCallback callback);
void ClearWordCallbacks();
void EnumerateWords(char* prefix, WordNode* node, int start, int depth);

// The loaded dictionary's own record; one at a time, chosen by language.
class CDictionary {
public:
    explicit CDictionary(int language);
    ~CDictionary();
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;

    void Free();
    // Loads a .daw file (and the language's extra table) into the word graph. A file that
    // cannot be read or does not hold a sound word graph is refused whole: a line on the
    // standard output, false, and the word graph as it was.
    bool Load(const char* path);

    // Definitions (French only): the scrambled .dfc text.
    bool LoadDefinitions(const char* path);
    // The definition whose key equals key exactly, in a shared buffer valid until the next
    // look-up; none when the language is not French or no entry matches.
    const char* LookUpDefinition(const char* key);
    void FreeDefinitions();

    uint8_t* m_pFileBuffer;
    uint8_t* m_pData;   // the compressed-lexicon variant (never loaded)
    uint8_t* m_pHeader; // the compressed-lexicon variant (never loaded)
    int32_t m_nReserved;
    int32_t m_nHighestLevel;
    int32_t m_nSuffixCount;
    char m_Suffixes[kMaxSuffixes][kMaxSuffixLetters + 1];
    int32_t m_SuffixLengths[kMaxSuffixes];
    int32_t m_CompressedIndex[12][32][32];
    int32_t m_nLanguage;
    int32_t m_bDefinitionsLoaded;
    char* m_pDefinitions;
    int32_t m_nDefinitionsLength;
    int32_t m_bLoaded; // the word graph holds this dictionary
};

// Chooses the shared dictionary of a language (reference counted) and says whether its word
// graph is loaded. A dictionary that cannot be loaded leaves an empty word graph, so no game
// is judged against another language's words.
bool SelectDictionary(int language);
void ReleaseDictionary();
CDictionary* GetCurrentDictionary();
int GetDictionaryReferenceCount();
