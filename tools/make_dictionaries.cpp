// make_dictionaries: builds the English and French dictionaries (word graphs, extra tables and the
// French definitions) from a word-game list, Debian's word lists and French-English dictionary,
// then loads each file back through the game's loader and checks that it gives exactly the words
// it was made of.
//
// make_dictionaries --out FOLDER
//     --english GAMELIST HUGE        (the words of the JSON array GAMELIST that HUGE also holds)
//     --levels SMALL LARGE           (levels: 0 in SMALL, 1 in LARGE, 2 the others)
//     [--rare-max-length N]          (level-2 words longer than N letters are left out)
//     --french LIST                  (without its words that hold no vowel, but for interjections)
//     [--freedict INDEX DICT]        (dictd files; DICT may be gzip-compressed)
// The files go to FOLDER/Dictionaries.
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/dictionary_builder.h"
#include "core/word_graph.h"
#include "tools/tool_options.h"

namespace {

// The command line as ParseOptions leaves it. An empty string means the option was not given: main
// builds English when englishHuge is set, French when french is set, and definitions when
// freedictIndex is set. rareMaxLength starts at the longest word length, which cuts nothing.
struct Options {
    std::string out;
    std::string englishGameList, englishHuge;
    std::string englishSmall, englishLarge;
    int rareMaxLength = kMaxWordLetters;
    std::string french;
    std::string freedictIndex, freedictDict;
};

// Appends to lines and keeps empty ones, so callers filter for themselves. The file is opened as
// binary, hence the carriage return of a CRLF line end is taken off here; left on, it would become
// part of the word.
bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_dictionaries: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines->push_back(line);
    }
    return true;
}

// Lines that IsGraphWord refuses are dropped without a message, and the set removes duplicates. It
// fails only when the file cannot be read.
bool ReadEnglishSet(const std::string& path, std::set<std::string>* words) {
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) {
        return false;
    }
    for (const std::string& line : lines) {
        if (IsGraphWord(line)) {
            words->insert(line);
        }
    }
    return true;
}

// Reads a JSON array of strings (the word-game list) into words. A string with an escape is kept
// as written after the backslash; it is then no word of the graph and is left out later.
bool ReadJsonWords(const std::string& path, std::vector<std::string>* words) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_dictionaries: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    // strchr also finds the string's closing zero, so a zero byte in the text would pass for a
    // blank without the second test.
    auto skipSpace = [&] {
        while (pos < text.size() && std::strchr(" \t\r\n", text[pos]) && text[pos]) ++pos;
    };
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "make_dictionaries: %s: %s at byte %zu\n", path.c_str(), what, pos);
        return false;
    };
    skipSpace();
    if (pos >= text.size() || text[pos] != '[') return fail("not a JSON array");
    ++pos;
    skipSpace();
    if (pos < text.size() && text[pos] == ']') {
        ++pos;
    } else {
        for (;;) {
            skipSpace();
            if (pos >= text.size() || text[pos] != '"') return fail("a string was expected");
            std::string word;
            // The loop starts after the opening quote. At a backslash it steps on and takes the
            // next character as it is, so an escaped quote does not end the string: a\"b is read
            // as a"b. A backslash at the very end of the text leaves pos at the text's size, which
            // the check after the loop reports as a string without an end.
            for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
                if (text[pos] == '\\' && ++pos >= text.size()) break;
                word.push_back(text[pos]);
            }
            if (pos >= text.size()) return fail("a string does not end");
            ++pos;
            words->push_back(word);
            skipSpace();
            // After a comma the loop demands another string, so a comma before the closing bracket
            // is an error.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == ']') {
                ++pos;
                break;
            }
            return fail("a comma or the array's end was expected");
        }
    }
    skipSpace();
    if (pos != text.size()) return fail("text after the array");
    return true;
}

// Whether a word holds a vowel (y counts as one): the French words without one are units and
// abbreviations (kg, cm, bd, qqn), left out but for the interjections of kVowellessInterjections.
bool HasVowel(const std::string& word) {
    // Looks for plain lower-case letters only, so the word must have gone through FoldFrenchWord
    // first, as main does.
    return word.find_first_of("aeiouy") != std::string::npos;
}
// Compared whole with the folded word, so entries must be in folded form. The help text in
// ParseOptions names the same words and has to follow a change here.
const char* const kVowellessInterjections[] = {"brrr", "pfft", "pst"};

// Writes a whole file through a temporary file renamed over the old one.
bool WriteFileSafely(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path temporary = path;
    // The suffix is added to the full name (a.dat becomes a.dat.tmp), which keeps the temporary
    // file in the same folder and so lets the rename replace the old file in one step.
    temporary += ".tmp";
    {
        // The stream lives in its own block so that it is closed before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_dictionaries: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        std::fprintf(stderr, "make_dictionaries: cannot rename %s: %s\n", temporary.c_str(),
                     failed.message().c_str());
        return false;
    }
    return true;
}

// ---- Definitions from the dictd files ------------------------------------------------------

bool ReadGzipOrPlain(const std::string& path, std::string* contents) {
    // zlib reads a file without a gzip header as plain bytes, so one path serves both kinds.
    // gzread returns 0 at the end and a negative number on an error, which is how the loop's last
    // result tells a complete read from a damaged file.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "make_dictionaries: cannot read %s\n", path.c_str());
        return false;
    }
    char buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        contents->append(buffer, static_cast<size_t>(got));
    }
    bool ok = got == 0;
    gzclose(file);
    if (!ok) {
        std::fprintf(stderr, "make_dictionaries: %s is damaged\n", path.c_str());
    }
    return ok;
}

// A dictd index number: base 64 with the alphabet A-Z a-z 0-9 + /.
bool DecodeIndexNumber(const std::string& text, uint64_t* value) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    *value = 0;
    // Ten digits of 6 bits make 60 bits and fit the 64-bit value; eleven would need 66 and could
    // overflow.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    // The most significant digit comes first: "Cf" is 2 * 64 + 31 = 159. The test of c itself is
    // needed because strchr would match a zero byte with the end of kDigits and give it the value
    // 64.
    for (char c : text) {
        const char* digit = std::strchr(kDigits, c);
        if (!digit || !c) {
            return false;
        }
        *value = *value * 64 + static_cast<uint64_t>(digit - kDigits);
    }
    return true;
}

// Text of blanks alone gives an empty string, which EntrySenses relies on to skip blank lines.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The senses of one entry: its first line is the headword, pronunciation and part of speech
// ("<n, masc>"); the others are glosses, numbered "1. ..." when there are several.
std::vector<std::string> EntrySenses(const std::string& body) {
    std::vector<std::string> senses;
    std::istringstream lines(body);
    std::string line;
    std::string kind;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first) {
            first = false;
            size_t open = line.find('<');
            size_t close = line.find('>', open == std::string::npos ? 0 : open);
            if (open != std::string::npos && close != std::string::npos) {
                kind = line.substr(open + 1, close - open - 1);
            }
            continue;
        }
        line = Trim(line);
        size_t dot = line.find(". ");
        // A number is cut off only when everything before the first ". " is digits. "12. house"
        // has its first non-digit at 2, where the dot is, and becomes "house"; "e.g. this" has it
        // at 0 and stays whole.
        if (dot != std::string::npos && dot > 0 && line.find_first_not_of("0123456789") == dot) {
            line = Trim(line.substr(dot + 2));
        }
        if (line.empty()) {
            continue;
        }
        // With the kind "n, masc" the gloss "cat" becomes "(n, masc) cat"; an entry without angle
        // brackets on its first line gives the bare gloss.
        senses.push_back(kind.empty() ? line : "(" + kind + ") " + line);
    }
    return senses;
}

// For each French word the English glosses of the headwords that fold to it, at most four.
bool ReadDefinitions(const Options& options, const std::set<std::string>& french,
                     std::map<std::string, std::vector<std::string>>* glosses) {
    std::vector<std::string> index;
    std::string dict;
    if (!ReadLines(options.freedictIndex, &index) || !ReadGzipOrPlain(options.freedictDict, &dict)) {
        return false;
    }
    for (const std::string& line : index) {
        size_t tab1 = line.find('\t');
        // An index line is headword, offset and length, split by tabs. A missing first tab is
        // passed on as npos, so one test skips lines that lack either tab.
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) {
            continue;
        }
        // Headwords outside the word list are skipped before their numbers are decoded, so a bad
        // number stops the run only for a word that is kept.
        std::string word = FoldFrenchWord(line.substr(0, tab1));
        if (word.empty() || !french.count(word)) {
            continue;
        }
        uint64_t offset = 0;
        uint64_t length = 0;
        // The order of the tests matters: offset is known to be at most the size before it is
        // subtracted, so the unsigned difference cannot wrap. Writing offset + length > size
        // instead could overflow.
        if (!DecodeIndexNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), &offset) ||
            !DecodeIndexNumber(line.substr(tab2 + 1), &length) || offset > dict.size() ||
            length > dict.size() - offset) {
            std::fprintf(stderr, "make_dictionaries: index line out of the dictionary: %s\n", line.c_str());
            return false;
        }
        // Headwords that differ in spelling but fold to the same word share one list, filled in
        // index order until the limit is reached; later senses are dropped.
        std::vector<std::string>& list = (*glosses)[word];
        for (const std::string& sense : EntrySenses(dict.substr(offset, length))) {
            if (list.size() < static_cast<size_t>(kMaxEntryDefinitions)) {
                list.push_back(Utf8ToWindows1252(sense));
            }
        }
    }
    return true;
}

// ---- Building and checking -----------------------------------------------------------------

std::vector<std::string> s_Enumerated;
// The callback gets no pointer of the caller's, so the words go to a file-wide list, which
// CheckRoundTrip empties before it enumerates.
void CollectWord(const char* word, WordNode*) {
    s_Enumerated.push_back(word);
}

// Loads the files back through the game's loader: every word is found, enumeration gives back
// exactly the list, and proper prefixes that are no words are refused.
bool CheckRoundTrip(int language, const std::filesystem::path& programFolder,
                    const std::vector<std::string>& words, double* loadSeconds) {
    SetDictionaryProgramFolder(programFolder.string().c_str());
    auto started = std::chrono::steady_clock::now();
    if (!SelectDictionary(language)) {
        std::fprintf(stderr, "make_dictionaries: the game's loader refused the new dictionary\n");
        return false;
    }
    *loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    s_Enumerated.clear();
    // Callbacks are cleared on both sides of the enumeration, so that CollectWord is the one
    // registered during it and does not stay behind for the next language.
    ClearWordCallbacks();
    RegisterWordCallback(CollectWord);
    char prefix[kWordBufferSize] = "";
    EnumerateWords(prefix, nullptr, 0, kMaxWordLetters);
    ClearWordCallbacks();
    // Enumeration gives capitals while the list is in lower case, so a capital copy is compared.
    // The comparison covers order and duplicates too: words must arrive sorted and unique, which
    // main gets by taking them from a std::set.
    std::vector<std::string> upper = words;
    for (std::string& w : upper) {
        for (char& c : w) {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    std::set<std::string> listed(words.begin(), words.end());
    bool ok = s_Enumerated == upper;
    for (const std::string& w : words) {
        ok = ok && WordGraph::IsWord(w.c_str());
        // Tests the word less its last letter, and only when that is no listed word itself: if
        // "cats" and "cat" are both listed nothing is tested, but for "zebra" the graph must
        // refuse "zebr". This catches an end-of-word mark set one letter too early.
        std::string prefixWord = w.substr(0, w.size() - 1);
        if (!listed.count(prefixWord) && WordGraph::IsWord(prefixWord.c_str())) {
            ok = false;
        }
    }
    ReleaseDictionary();
    if (!ok) {
        std::fprintf(stderr, "make_dictionaries: the loaded graph does not give back the word list\n");
    }
    return ok;
}

// Builds one language from start to end: graph, definition numbers, files, then the check of what
// was written. levels runs parallel to words, one level for each. glosses may be null, in which
// case no definitions are attached and no definitions file is written. The files are already in
// place when the check runs, because the loader reads them from there; a failed check returns
// false but leaves them.
bool BuildLanguage(const char* name, int language, const std::vector<std::string>& words,
                   const std::vector<int>& levels,
                   const std::map<std::string, std::vector<std::string>>* glosses,
                   const std::filesystem::path& folder) {
    auto started = std::chrono::steady_clock::now();
    BuiltDictionary built;
    std::string error;
    if (!BuildDictionary(words, levels, &built, &error)) {
        std::fprintf(stderr, "make_dictionaries: %s: %s\n", name, error.c_str());
        return false;
    }
    std::vector<std::pair<int, std::string>> definitions;
    if (glosses) {
        for (const auto& [word, list] : *glosses) {
            std::vector<uint16_t> numbers;
            for (const std::string& gloss : list) {
                // Numbers start at 1 and run on across words: if the first word has two glosses
                // they get 1 and 2, and the next word starts at 3. They are stored in 16 bits,
                // hence the limit of 65535 for the whole language.
                int number = static_cast<int>(definitions.size()) + 1;
                if (number > 0xFFFF) {
                    std::fprintf(stderr, "make_dictionaries: more than 65535 definitions\n");
                    return false;
                }
                definitions.emplace_back(number, gloss);
                numbers.push_back(static_cast<uint16_t>(number));
            }
            // Has to come before the files are encoded, since it changes built, from which both
            // images are made.
            AttachDefinitions(&built, word, numbers);
        }
    }
    std::filesystem::path dictionaries = folder / "Dictionaries";
    std::filesystem::create_directories(dictionaries);
    const char* graphName = DictionaryFileName(language, kDictionaryWordGraph);
    const char* extraName = DictionaryFileName(language, kDictionaryExtraTable);
    const char* definitionsName = DictionaryFileName(language, kDictionaryDefinitions);
    // The file names are relative paths with backslashes, which std::filesystem does not split on
    // every platform, so the part after the last one is cut out by hand. A name without a
    // backslash would break this.
    auto baseName = [](const char* relative) { return std::string(std::strrchr(relative, '\\') + 1); };
    std::vector<uint8_t> graph = EncodeWordGraphFile(built);
    std::vector<uint8_t> extra = EncodeExtraTableFile(built);
    if (!WriteFileSafely(dictionaries / baseName(graphName), graph) ||
        !WriteFileSafely(dictionaries / baseName(extraName), extra)) {
        return false;
    }
    size_t definitionsSize = 0;
    if (definitionsName && glosses) {
        std::vector<uint8_t> image = EncodeDefinitionsFile(definitions);
        definitionsSize = image.size();
        if (!WriteFileSafely(dictionaries / baseName(definitionsName), image)) {
            return false;
        }
    }
    double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The folder is made absolute for the check below because a bare relative name such as
    // lexadoreData has an empty parent path.
    double loadSeconds = 0;
    // The program folder is the folder above lexadoreData.
    if (!CheckRoundTrip(language, std::filesystem::absolute(folder).parent_path(), words, &loadSeconds)) {
        return false;
    }
    std::printf("%s: %d words, %zu nodes, %zu groups, %s %zu bytes, %s %zu bytes", name, built.words,
                built.nodes.size(), built.groups.size(), baseName(graphName).c_str(), graph.size(),
                baseName(extraName).c_str(), extra.size());
    if (definitionsName && glosses) {
        std::printf(", %s %zu bytes (%zu definitions)", baseName(definitionsName).c_str(), definitionsSize,
                    definitions.size());
    }
    std::printf("; built in %.2f s (containing counts %.2f s), loaded in %.3f s\n", buildSeconds,
                built.containingSeconds, loadSeconds);
    return true;
}

// Reads the command line into options: kToolGoesOn, or the exit code of a help request or a wrong use.
int ParseOptions(int argc, char** argv, Options* options) {
    CToolOptions parser(
        "make_dictionaries",
        "--out FOLDER [--english GAMELIST HUGE --levels SMALL LARGE] [--rare-max-length N]\n"
        "                         [--french LIST] [--freedict INDEX DICT]",
        "Builds the dictionaries into FOLDER/Dictionaries: English from the words of the JSON\n"
        "array GAMELIST that the word list HUGE also holds, of level 0 when the list SMALL holds\n"
        "them, 1 when LARGE does, else 2 (level-2 words longer than N letters left out); French\n"
        "from LIST without its words that hold no vowel (but the interjections brrr, pfft, pst),\n"
        "with definitions from the dictd files INDEX and DICT.");
    std::vector<std::string> english, levels, freedict;
    std::string rareMaxLength;
    parser.Option("--out", &options->out);
    parser.Option("--english", 2, &english);
    parser.Option("--levels", 2, &levels);
    parser.Option("--rare-max-length", &rareMaxLength);
    parser.Option("--french", &options->french);
    parser.Option("--freedict", 2, &freedict);
    if (int end = parser.Parse(argc, argv); end != kToolGoesOn) return end;
    if (options->out.empty()) return parser.Fail("--out FOLDER is needed");
    // Taking the last two values lets the last pair win if the vector holds more than one.
    if (english.size() >= 2) {
        options->englishGameList = english[english.size() - 2];
        options->englishHuge = english[english.size() - 1];
    }
    if (levels.size() >= 2) {
        options->englishSmall = levels[levels.size() - 2];
        options->englishLarge = levels[levels.size() - 1];
    }
    // The level files are read whenever English is built, so --english alone is refused here and
    // not halfway through.
    if (!options->englishHuge.empty() && options->englishLarge.empty())
        return parser.Fail("--english needs --levels SMALL LARGE");
    if (freedict.size() >= 2) {
        options->freedictIndex = freedict[freedict.size() - 2];
        options->freedictDict = freedict[freedict.size() - 1];
    }
    // strtol must stop at the end of the text, which refuses "12x". Zero is allowed and leaves out
    // every level-2 word.
    if (!rareMaxLength.empty()) {
        char* end = nullptr;
        long n = std::strtol(rareMaxLength.c_str(), &end, 10);
        if (*end != 0 || n < 0 || n > kMaxWordLetters)
            return parser.Fail("--rare-max-length needs a number of letters, not " + rareMaxLength);
        options->rareMaxLength = static_cast<int>(n);
    }
    return kToolGoesOn;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (int end = ParseOptions(argc, argv, &options); end != kToolGoesOn) return end;
    std::filesystem::path folder = options.out;
    if (!options.englishHuge.empty()) {
        std::set<std::string> small, large, huge;
        std::vector<std::string> gameList;
        if (!ReadJsonWords(options.englishGameList, &gameList) ||
            !ReadEnglishSet(options.englishSmall, &small) || !ReadEnglishSet(options.englishLarge, &large) ||
            !ReadEnglishSet(options.englishHuge, &huge)) {
            return 1;
        }
        // Keeps the words found in both lists. Those of huge have passed IsGraphWord, so gameList
        // needs no such test of its own. The set also gives the sorted, unique order that
        // CheckRoundTrip compares against.
        std::set<std::string> kept;
        for (const std::string& w : gameList) {
            if (huge.count(w)) {
                kept.insert(w);
            }
        }
        std::vector<std::string> words;
        std::vector<int> levels;
        size_t twoLetters = 0, rareCut = 0;
        for (const std::string& w : kept) {
            // The smallest list that holds the word decides. With --rare-max-length 8, a
            // nine-letter word in neither SMALL nor LARGE is left out, while one in LARGE stays at
            // level 1. words and levels are filled together so that they stay in step.
            int level = small.count(w) ? 0 : large.count(w) ? 1 : 2;
            if (level == 2 && static_cast<int>(w.size()) > options.rareMaxLength) {
                ++rareCut;
                continue;
            }
            words.push_back(w);
            levels.push_back(level);
            twoLetters += w.size() == 2;
        }
        std::printf("English: %zu words in the word-game list, %zu also in the huge list, %zu of two "
                    "letters kept, %zu rare long words left out\n",
                    gameList.size(), kept.size(), twoLetters, rareCut);
        if (!BuildLanguage("English", kLanguageEnglish, words, levels, nullptr, folder)) {
            return 1;
        }
    }
    if (!options.french.empty()) {
        std::vector<std::string> lines;
        if (!ReadLines(options.french, &lines)) {
            return 1;
        }
        // Several lines may fold to one word, so the kept count printed below can be smaller than
        // the number of entries even when nothing is left out for want of a vowel.
        std::set<std::string> french, vowelless;
        for (const std::string& line : lines) {
            std::string word = FoldFrenchWord(line);
            if (word.empty()) {
                continue;
            }
            bool interjection = false;
            for (const char* kept : kVowellessInterjections) {
                interjection = interjection || word == kept;
            }
            if (HasVowel(word) || interjection) {
                french.insert(word);
            } else {
                vowelless.insert(word);
            }
        }
        std::printf("French: %zu entries in the list, %zu words without a vowel left out, %zu kept\n",
                    lines.size(), vowelless.size(), french.size());
        std::map<std::string, std::vector<std::string>> glosses;
        // Needs the finished word set, since glosses are collected only for words in it.
        if (!options.freedictIndex.empty() && !ReadDefinitions(options, french, &glosses)) {
            return 1;
        }
        std::vector<std::string> words(french.begin(), french.end());
        // French has no level lists, so each word gets level 0.
        std::vector<int> levels(words.size(), 0);
        if (!BuildLanguage("French", kLanguageFrench, words, levels,
                           options.freedictIndex.empty() ? nullptr : &glosses, folder)) {
            return 1;
        }
    }
    return 0;
}
