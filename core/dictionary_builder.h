// The dictionary builder: a word list with levels becomes a minimal word graph, its extra table
// (containing counts, definition numbers) and the bytes of the .daw and .dic files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/word_graph.h"

struct BuiltDictionary {
    std::vector<WordNode> nodes;    // root list at index 0
    std::vector<ExtraGroup> groups; // group 0 is empty: a node without a word has no group
    std::vector<ExtraEntry> entries;
    std::unordered_map<std::string, int> entryOfWord; // lower-case word -> entry index
    int highestLevel = 0;
    int words = 0;
    double containingSeconds = 0; // time spent on the containing counts
};

// A word the graph can hold: 2 to 15 letters a-z.
bool IsGraphWord(const std::string& word);

// Builds the graph and the extra table of a list of distinct words (any order) with their levels
// (0-15). Equal child lists are stored once; nodes merge only when letters, flags and levels
// are equal, and groups are handed out afterwards, one per end-of-word node. False, with the
// reason in error, when a word cannot be held or a limit of the loaders would be passed.
bool BuildDictionary(const std::vector<std::string>& words, const std::vector<int>& levels,
                     BuiltDictionary* out, std::string* error);

// Gives a word's entry up to four definition numbers; false when the word has no entry.
bool AttachDefinitions(BuiltDictionary* dictionary, const std::string& word,
                       const std::vector<uint16_t>& numbers);

// The file images, little-endian, field by field.
std::vector<uint8_t> EncodeWordGraphFile(const BuiltDictionary& dictionary);
std::vector<uint8_t> EncodeExtraTableFile(const BuiltDictionary& dictionary);
// Definitions "<number> <text>\r" one after another, scrambled.
std::vector<uint8_t> EncodeDefinitionsFile(const std::vector<std::pair<int, std::string>>& definitions);

// A UTF-8 French word folded to bare letters (accents dropped, œ to oe, æ to ae); empty when it
// holds a capital or any other character, or does not make a word the graph can hold.
std::string FoldFrenchWord(const std::string& utf8);
// UTF-8 text as Windows-1252; characters the code page lacks become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
