// The dictionary tool: its four searches against a filter over the dictionaries' source lists,
// the letter filter, the definitions, and the panel on its template with its worker.
#include "play/dictionary_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "core/dictionary_builder.h"
#include "core/dictionary_sources_test_support.h"
#include "core/engine.h"
#include "core/engine_test_support.h"
#include "core/found_words.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "platform/win32/commctrl.h"
#include "play/play_test_support.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// ---- The oracle: the dictionaries' source lists, filtered as the dictionaries are made.

const std::set<std::string>& SourceWords(int language) {
    // Each list is read once and kept for the run, with the language's number as its index, so
    // only values 0 and 1 may come in. A list that came back empty is read again at the next call.
    static std::set<std::string> lists[2];
    std::set<std::string>& list = lists[language];
    if (list.empty()) {
        if (language == kLanguageFrench) {
            list = dictionary_sources::FrenchWords();
        } else {
            // The English source pairs each word with a level. The level is dropped here, so words
            // of all levels count as findable.
            for (const auto& [w, level] : dictionary_sources::EnglishWords()) list.insert(w);
        }
    }
    return list;
}

std::string Lower(std::string s) {
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves small letters as they are. It
    // holds for plain letters only.
    for (char& c : s) c = static_cast<char>(c | 0x20);
    return s;
}

// Whether word takes its letters from letters ('?' any one), all of them when exact.
bool Fits(const std::string& word, const std::string& letters, bool exact) {
    // An exact fit needs equal lengths. Otherwise the word may leave letters over but can't be
    // longer than what is offered.
    if (exact ? word.size() != letters.size() : word.size() > letters.size()) return false;
    std::array<int, 27> have{};
    int blanks = 0;
    // Letters count in slots 1 to 26 ('a' is 1) and '?' is counted apart. The text may be in
    // either case, but the word below has to be in small letters, or its index would leave the
    // array.
    for (char c : letters) c == '?' ? ++blanks : ++have[(c | 0x20) - 'a' + 1];
    // A letter that has run out takes a blank instead. With "AE?" and "ate", 'a' is there, 't'
    // drops to -1 and uses the one blank, and 'e' is there, so the word fits. A second missing
    // letter would bring blanks to -1 and fail.
    for (char c : word)
        if (--have[c - 'a' + 1] < 0 && --blanks < 0) return false;
    return true;
}

// A pattern as a regular expression: '?' one letter, '*' any run.
std::regex PatternRegex(const std::string& pattern) {
    // "?A?E*D" becomes "[a-z]a[a-z]e[a-z]*d". Callers use regex_match, which has to cover the
    // whole word, so no anchors are needed.
    std::string re;
    for (char c : pattern)
        re += c == '?' ? "[a-z]" : c == '*' ? "[a-z]*" : std::string(1, static_cast<char>(c | 0x20));
    return std::regex(re);
}

// The expected words come from a plain scan of the source list, independent of the engine. A
// multiset is needed because an affix search may list one word in two groups, and a set would hide
// a missing or extra copy.
std::multiset<std::string> Oracle(int language, DictionarySearch kind, const std::string& text) {
    std::multiset<std::string> want;
    // "*?" stands for one letter or more, so the text itself belongs to no affix group: "zoo"
    // matches none of the first three expressions built from ZOO.
    std::regex before = PatternRegex("*?" + text), after = PatternRegex(text + "?*"),
               inside = PatternRegex("*?" + text + "?*"), pattern = PatternRegex(text);
    for (const std::string& w : SourceWords(language)) {
        switch (kind) {
        case kSearchAnagram:
            if (Fits(w, text, true)) want.insert(w);
            break;
        case kSearchBuild:
            if (Fits(w, text, false)) want.insert(w);
            break;
        case kSearchPattern:
            if (std::regex_match(w, pattern)) want.insert(w);
            break;
        case kSearchAffixes:
            // Each group lists its words; a word of two groups is in both.
            if (std::regex_match(w, before)) want.insert(w);
            if (std::regex_match(w, after)) want.insert(w);
            if (std::regex_match(w, inside)) want.insert(w);
            break;
        }
    }
    return want;
}

class DictionarySearches : public ::testing::TestWithParam<int> {};

TEST(DictionarySearches, FourSearchesGiveTheWordsOfTheLists) {
    struct Case {
        int language;
        DictionarySearch kind;
        const char* text;
    } cases[] = {
        {kLanguageEnglish, kSearchAnagram, "AE?"},    {kLanguageEnglish, kSearchAnagram, "RETAINS"},
        {kLanguageEnglish, kSearchBuild, "SATIRE?"},  {kLanguageEnglish, kSearchPattern, "?A?E*D"},
        {kLanguageEnglish, kSearchPattern, "ZY*"},    {kLanguageEnglish, kSearchAffixes, "ZOO"},
        {kLanguageFrench, kSearchAnagram, "ETOILES"}, {kLanguageFrench, kSearchBuild, "RAISONE"},
        {kLanguageFrench, kSearchPattern, "?OU?"},    {kLanguageFrench, kSearchAffixes, "QUIT"},
    };
    for (const Case& c : cases) {
        // The search uses whichever dictionary is loaded, so the language has to be switched
        // before the engine is made and searched.
        if (!engine_test::LoadLanguage(c.language)) GTEST_SKIP() << "the dictionaries are not built";
        if (SourceWords(c.language).empty()) GTEST_SKIP() << "the dictionaries' source lists are not installed";
        quickBot2usingDawg engine;
        FoundWordList list;
        int n = RunDictionarySearch(c.kind, c.text, 15, &engine, &list);
        // A list filled to its limit may have been cut short, and comparing it with the full
        // expectation would then mean nothing. Hence strictly less.
        ASSERT_LT(n, kMaxFoundWords) << c.text << ": the case must fit the list";
        std::multiset<std::string> got;
        // The source words are in small letters, so the engine's words are brought to the same
        // case before the comparison. Multisets leave the order out; it is checked separately
        // below.
        for (int i = 0; i < n; ++i) got.insert(Lower(list.WordAt(i)));
        std::multiset<std::string> want = Oracle(c.language, c.kind, c.text);
        EXPECT_EQ(got, want) << c.language << " " << c.kind << " " << c.text;
        // Two empty results would also be equal, so this keeps a case from passing without finding
        // a word.
        EXPECT_FALSE(want.empty()) << c.text << " finds something";
        // The kind is tested in the loop's condition, so the order by length is required of the
        // build search alone.
        for (int i = 1; c.kind == kSearchBuild && i < n; ++i)
            EXPECT_GE(list.EntryAt(i - 1)->m_nLength, list.EntryAt(i)->m_nLength) << "longest first";
    }
    // The loaded dictionary is shared by the tests of the program, so English is put back after
    // the French cases.
    engine_test::LoadLanguage(kLanguageEnglish);
}

TEST(DictionarySearches, StarsAreOneAndAffixesRefuseWhatCannotExtend) {
    if (!engine_test::LoadLanguage(kLanguageEnglish)) GTEST_SKIP() << "the dictionaries are not built";
    quickBot2usingDawg engine;
    FoundWordList list;
    // A star already matches a run of any length, even an empty one, so "A***B" can find no more
    // and no fewer words than "A*B".
    int once = RunDictionarySearch(kSearchPattern, "A*B", 15, &engine, &list);
    EXPECT_GT(once, 0);
    EXPECT_EQ(RunDictionarySearch(kSearchPattern, "A***B", 15, &engine, &list), once);
    // Affixes: nothing for a text of the board's size, or that begins or ends with a star.
    for (const char* refused : {"", "ABCDEFGHIJKLMNO", "*ING", "ING*"})
        EXPECT_EQ(RunDictionarySearch(kSearchAffixes, refused, 15, &engine, &list), -1) << refused;
    // The two starts divide the one list: entries before suffixes end in ZOO, those from suffixes
    // up to both begin with it, and the rest hold it inside. With starts 2 and 10, entries 0 and 1
    // end in it, 2 to 9 begin with it and 10 onwards contain it. The -1 only serves to show values
    // that were not filled in.
    int suffixes = -1, both = -1;
    int all = RunDictionarySearch(kSearchAffixes, "ZOO", 15, &engine, &list, &suffixes, &both);
    ASSERT_GT(all, 0);
    for (int i = 0; i < all; ++i) {
        std::string w = Lower(list.WordAt(i));
        bool ends = w.size() > 3 && w.substr(w.size() - 3) == "zoo";
        bool begins = w.size() > 3 && w.substr(0, 3) == "zoo";
        // Searching from position 1 leaves at least one letter before, and the match has to stop
        // short of the end. In "azoos" it is found at 1 and 1 + 3 is below 5, so that counts as
        // inside; in "azoo" nothing follows it.
        bool inside =
            w.size() > 4 && w.find("zoo", 1) != std::string::npos && w.find("zoo", 1) + 3 < w.size();
        EXPECT_TRUE(i < suffixes ? ends : i < both ? begins : inside) << i << " " << w;
    }
}

// Typed characters and what the search box takes (0: refused).
TEST(LetterFilter, TypedCharactersAsTheBoxTakesThem) {
    struct Case {
        // Unsigned, so that codes above 0x7F stay positive: 0xE0 is printed as 224 when a case
        // fails.
        unsigned char typed;
        char taken;
    } cases[] = {
        {'a', 'A'},   {'z', 'Z'},  {'Q', 'Q'},  {'?', '?'},  {'*', '*'},  {'\b', '\b'},
        {'\r', '\r'}, {0xE0, 'A'}, {0xE2, 'A'}, {0xE7, 'C'}, {0xE8, 'E'}, {0xE9, 'E'},
        {0xEA, 'E'},  {0xEE, 'I'}, {0xF4, 'O'}, {0xF9, 'U'}, {0xFB, 'U'}, {0xEB, 0},
        {0xC9, 0},    {'1', 0},    {'-', 0},    {' ', 0},    {'\'', 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterSearchCharacter(c.typed), c.taken) << int(c.typed);
}

// ---- Definitions

TEST(Definitions, WholeDefinitionsNumberedWhenThereAreSeveral) {
    if (!engine_test::LoadLanguage(kLanguageFrench)) GTEST_SKIP() << "the dictionaries are not built";
    // A word of the French table with two definitions or more, and one with one.
    const ExtraEntry* several = nullptr;
    const ExtraEntry* single = nullptr;
    // Entries whose word the loaded dictionary doesn't accept are passed over. The scan stops once
    // both examples are found.
    for (int i = 0; i < WordGraph::m_nEntries && (!several || !single); ++i) {
        const ExtraEntry& e = WordGraph::m_pEntries[i];
        if (!WordGraph::IsWord(e.word)) continue;
        if (e.definitionCount >= 2 && !several) several = &e;
        if (e.definitionCount == 1 && !single) single = &e;
    }
    ASSERT_NE(several, nullptr);
    ASSERT_NE(single, nullptr);
    CDictionary* dictionary = GetCurrentDictionary();
    // Builds the expected text by hand, such as "1- first\r\n2- second". The line break goes
    // before each definition but the first, so none is left at the end.
    std::string want;
    for (int d = 0; d < several->definitionCount && d < kMaxEntryDefinitions; ++d) {
        // An entry holds definition numbers, and the look-up takes a number written out as decimal
        // text.
        const char* text = dictionary->LookUpDefinition(std::to_string(several->definitions[d]).c_str());
        want += (d ? "\r\n" : "") + std::to_string(d + 1) + "- " + (text ? text : "");
    }
    // The function appends to what the buffer holds, so it has to start as an empty string.
    char text[kDefinitionsSize] = "";
    // The small-letter form goes in here and the table's own spelling in the later calls, so both
    // ways of writing a word must find its entry.
    LookUpDefinitions(Lower(several->word).c_str(), text, sizeof text);
    EXPECT_EQ(std::string(text), want.substr(0, want.size() < kDefinitionsSize ? want.size() : 0));
    char one[kDefinitionsSize] = "";
    LookUpDefinitions(single->word, one, sizeof one);
    EXPECT_EQ(std::string(one), dictionary->LookUpDefinition(std::to_string(single->definitions[0]).c_str()));

    // A text too short for the second definition keeps the first whole and nothing more.
    std::string first = want.substr(0, want.find("\r\n"));
    // Beside the first definition and the NUL there is room for two characters, just the line
    // break. Writing that break before measuring the second definition would therefore show up.
    // The 'x' filling makes sure the terminating NUL is really written.
    std::vector<char> small(first.size() + 3, 'x');
    small[0] = 0;
    LookUpDefinitions(several->word, small.data(), static_cast<int>(small.size()));
    EXPECT_EQ(std::string(small.data()), first);
    // A word without an entry must leave the buffer untouched, with no number or line break.
    char none[8] = "";
    LookUpDefinitions("QWXZ", none, sizeof none);
    EXPECT_STREQ(none, "");
    engine_test::LoadLanguage(kLanguageEnglish);
}

// ---- The panel on its template

class DictionaryPanel : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A skip here leaves the test's body out, but TearDown still runs. That is why it checks
        // each handle and pointer for null.
        if (!engine_test::LoadLanguage(kLanguageEnglish)) GTEST_SKIP() << "the dictionaries are not built";
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        // The identifier is the key under which the game is registered, and TearDown uses it to
        // take the game out again.
        game->m_Guid.Data1 = 7;
        // The panel obeys its buttons only while a human is to move, so player 1 is made human and
        // given the turn.
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        game->m_nPlayerToMove = 1;
        RegisterGame(game, kRoomPlay);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_EQ(CreateDictionaryDialog(main, GetModuleHandleA(nullptr)), 0);
        dialog = FindPanel();
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // A test may already have destroyed the panel. The windows go before the game, and the
        // game leaves the registry before it is deleted, so that nothing is left pointing at freed
        // memory.
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        if (main) DestroyWindow(main);
        if (game) {
            UnregisterGame(&game->m_Guid);
            delete game;
        }
        PlayTest::TearDown();
    }
    // With no parent given, the search runs over top-level windows by title, so the panel has to
    // be one of those and keep this exact title.
    static HWND FindPanel() { return FindWindowExA(nullptr, nullptr, nullptr, "Dictionnaire"); }
    // SendMessage returns once the command has been handled, but a search given to the worker may
    // still be running by then.
    void Click(int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void WaitForSearch() {
        // Messages are pumped while waiting so that the panel can take in the worker's results.
        // The 2000 rounds of at least a millisecond keep a stuck search from hanging the test, and
        // the last Pump takes what was queued at the very end.
        for (int i = 0; i < 2000 && IsDictionarySearchRunning(); ++i) {
            Pump();
            Sleep(1);
        }
        Pump();
    }
    std::string Item(int id) {
        char text[256] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    int Rows() { return static_cast<int>(SendDlgItemMessageA(dialog, kDictResults, LVM_GETITEMCOUNT, 0, 0)); }

    CGame* game = nullptr;
    HWND main = nullptr, dialog = nullptr;
};

TEST_F(DictionaryPanel, ARackGoesIntoTheBoxAndTheAnagramsIntoTheList) {
    SetDictionaryRack("aet`__x");
    EXPECT_EQ(Item(kDictSearchEdit), "aet?") << "the blank is '?', the rack stops at its first gap";
    EXPECT_EQ(SendDlgItemMessageA(dialog, kDictSearchBox, CB_GETCOUNT, 0, 0), 1);
    // Setting the text sends no WM_CHAR and so passes by the letter filter.
    SetDlgItemTextA(dialog, kDictSearchEdit, "AET?");
    Click(kDictAnagramButton);
    WaitForSearch();
    std::multiset<std::string> want = Oracle(kLanguageEnglish, kSearchAnagram, "AET?");
    EXPECT_EQ(Rows(), static_cast<int>(want.size()));
    EXPECT_EQ(Item(kDictCountLine), std::to_string(want.size()) + Cp(" mot(s) trouvé(s)"));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kDictAffixList)));
    EXPECT_EQ(services::PlayedSounds(), std::vector<std::string>{"SBouOK1.wav"});
    SavePicture("dictionary_anagrams.png", dialog);

    // A column title sorts by words; twice gives the same order.
    NMLISTVIEW click = {};
    // The notification is made by hand, as a click on the column header would send it; iSubItem 1
    // is the column of words.
    click.hdr = {GetDlgItem(dialog, kDictResults), static_cast<UINT_PTR>(kDictResults), LVN_COLUMNCLICK};
    click.iSubItem = 1;
    for (int twice = 0; twice < 2; ++twice) {
        SendMessageA(dialog, WM_NOTIFY, kDictResults, reinterpret_cast<LPARAM>(&click));
        char a[32] = "", b[32] = "";
        LVITEMA item = {};
        item.iSubItem = 1;
        item.cchTextMax = sizeof a;
        item.pszText = a;
        SendDlgItemMessageA(dialog, kDictResults, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
        item.pszText = b;
        SendDlgItemMessageA(dialog, kDictResults, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_LT(std::string(a), std::string(b)) << twice;
    }

    // A new turn's rack replaces the text and clears the results.
    SetDictionaryRack("zzz");
    EXPECT_EQ(Item(kDictSearchEdit), "zzz");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Item(kDictCountLine), "");
}

TEST_F(DictionaryPanel, AffixesFillTheirListWithHeaders) {
    SetDlgItemTextA(dialog, kDictSearchEdit, "ZOO");
    Click(kDictAffixButton);
    HWND list = GetDlgItem(dialog, kDictAffixList);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kDictResults)));
    std::multiset<std::string> want = Oracle(kLanguageEnglish, kSearchAffixes, "ZOO");
    // The three extra lines are the groups' headers. No wait is needed before this: unlike the
    // other searches, the affix search is finished when the click returns.
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(want.size() + 3));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), kHeaderItemData);
    EXPECT_EQ(Item(kDictCountLine), std::to_string(want.size()) + Cp(" préfixes & suffixes trouvé(s)"));
    SavePicture("dictionary_affixes.png", dialog);

    // A header shows nothing; a double-clicked word goes into the box without a search.
    SetDlgItemTextA(dialog, kDictDefinitions, "kept");
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL selects a line without notifying the parent, so the test sends LBN_SELCHANGE
    // itself.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDictAffixList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Item(kDictDefinitions), "kept");
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    char word[32];
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(word));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDictAffixList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Item(kDictSearchEdit), word);
    EXPECT_FALSE(IsDictionarySearchRunning());
}

TEST_F(DictionaryPanel, CommandsWaitForAHumanToMove) {
    // The player changes after the panel was opened, so the check has to be made at each command
    // and not just once at creation.
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    SetDlgItemTextA(dialog, kDictSearchEdit, "ZOO");
    Click(kDictAffixButton);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kDictAffixList, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(services::PlayedSounds().empty());
}

TEST_F(DictionaryPanel, TheBoxTakesTwoRacksOfFilteredLetters) {
    HWND edit = GetDlgItem(dialog, kDictSearchEdit);
    SetWindowTextA(edit, "");
    // The literal is split after \xE9 because the hex escape would otherwise take in the "1c" that
    // follows. Unsigned char keeps 0xE9 from reaching WM_CHAR as a negative value.
    for (unsigned char c : std::string("ab\xE9"
                                       "1cdefghijklmnopqrs"))
        SendMessageA(edit, WM_CHAR, c, 0);
    // The accented letter arrives as 'E' and the '1' takes no place, so A, B, E and then C to N
    // make up the 15; O to S no longer fit.
    EXPECT_EQ(Item(kDictSearchEdit), "ABECDEFGHIJKLMN") << "15 characters with a rack of 7";
}

TEST_F(DictionaryPanel, ClosingDuringASearchWaitsForIt) {
    // A pattern for every word of six letters or more gives the worker enough to do that it is
    // likely still busy when the window goes.
    SetDlgItemTextA(dialog, kDictSearchEdit, "??????*");
    Click(kDictPatternButton);
    DestroyWindow(dialog);
    // Cleared so that TearDown doesn't use the handle of a destroyed window.
    dialog = nullptr;
    EXPECT_FALSE(IsDictionarySearchRunning());
    Pump();
}

} // namespace
