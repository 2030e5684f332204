// The words the built dictionaries must hold, read straight from their source lists by a filter
// of its own (it shares no code with the tool that builds them): English is each word of 2 to 15
// letters a-z of the pinned word-game list that american-english-huge also holds, at level 0
// when american-english holds it, 1 when american-english-large does, else 2; French is each
// entry of wfrench with its accents folded, but those that hold no vowel (units and
// abbreviations), the interjections brrr, pfft and pst excepted.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace dictionary_sources {

inline bool Letters(const std::string& word) {
    if (word.size() < 2 || word.size() > 15) return false;
    for (char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}

inline std::set<std::string> Lines(const std::string& path) {
    std::set<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// The word-game list the build tree holds, as tools/word_game_list.pin names it ("" when absent).
inline std::string WordGameListPath() {
    std::ifstream pin(std::string(LEXADORE_SOURCE_DIR) + "/tools/word_game_list.pin");
    for (std::string line; std::getline(pin, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, version;
        fields >> name >> version;
        std::string path =
            std::string(LEXADORE_BINARY_DIR) + "/downloads/" + name + "-" + version + "/index.json";
        return std::ifstream(path) ? path : std::string();
    }
    return std::string();
}

// The strings of the list's one JSON array (its words hold no escapes).
inline std::set<std::string> JsonStrings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> strings;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        strings.insert(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return strings;
}

// Each English word with its level; empty when the word-game list was not fetched.
inline const std::map<std::string, int>& EnglishWords() {
    static const std::map<std::string, int> words = [] {
        std::map<std::string, int> out;
        std::string list = WordGameListPath();
        if (list.empty()) return out;
        std::set<std::string> huge = Lines("/usr/share/dict/american-english-huge");
        std::set<std::string> small = Lines("/usr/share/dict/american-english");
        std::set<std::string> large = Lines("/usr/share/dict/american-english-large");
        for (const std::string& w : JsonStrings(list))
            if (Letters(w) && huge.count(w)) out[w] = small.count(w) ? 0 : large.count(w) ? 1 : 2;
        return out;
    }();
    return words;
}

// A wfrench entry with its accents folded, or "" when it holds anything else than letters.
inline std::string FoldFrench(const std::string& entry) {
    static const std::pair<const char*, char> kAccented[] = {
        {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"ç", 'c'}, {"è", 'e'}, {"é", 'e'},
        {"ê", 'e'}, {"ë", 'e'}, {"î", 'i'}, {"ï", 'i'}, {"ô", 'o'}, {"ö", 'o'},
        {"ù", 'u'}, {"ú", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ÿ", 'y'},
    };
    std::string out;
    for (size_t i = 0; i < entry.size();) {
        if (entry[i] >= 'a' && entry[i] <= 'z') {
            out += entry[i++];
            continue;
        }
        bool folded = false;
        for (const auto& [accented, bare] : kAccented) {
            if (entry.compare(i, 2, accented) == 0) {
                out += bare;
                i += 2;
                folded = true;
                break;
            }
        }
        if (!folded) return std::string();
    }
    return out;
}

inline const std::set<std::string>& FrenchWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> out;
        for (const std::string& entry : Lines("/usr/share/dict/french")) {
            std::string w = FoldFrench(entry);
            bool interjection = w == "brrr" || w == "pfft" || w == "pst";
            if (Letters(w) && (w.find_first_of("aeiouy") != std::string::npos || interjection)) out.insert(w);
        }
        return out;
    }();
    return words;
}

} // namespace dictionary_sources
