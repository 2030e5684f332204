// The road of the game's set-up and its in-game tools, end to end: the program's own WinMain, run
// headless on the driven clock with a prepared French user, driven through the display's input.
// "Nouveau jeu" against a personality picked in the chooser; Escape and the in-game menu; the
// options dialog turning the board white, the scene reloaded; the mentor's five tops against the
// brute-force generator; an exchange of three tiles; the dictionary tool's anagrams of the rack
// against the dictionary's words, with a word's definitions; then the panels' close boxes, and the
// program's close box and Alt+F4 asking before they quit. Each screen is saved as a PNG.
//
// The new-game dialog offers no language: a game is played in the language of the user's profile,
// so the road's user is French and its game is a French game throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/move_oracle_test_support.h"
#include "core/move_text.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"
#include "platform/win32/commctrl.h"
#include "play/dictionary_tool.h"
#include "play/in_game_menu.h"
#include "play/in_game_tools.h"
#include "play/mentor.h"
#include "play/new_game_dialog.h"
#include "play/options.h"
#include "play/options_dialog.h"
#include "play/rack_panels.h"
#include "players/personality_chooser.h"
#include "players/profile_store.h"
#include "shell/pane_registry.h"
#include "view/game_panels.h"
#include "view/road_test_support.h"
#include "view/tile_grid_2d.h"

namespace {

using namespace road;

// The first visible descendant of root with that control id.
HWND FindControl(HWND root, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        root,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (GetDlgCtrlID(w) != s->id || !IsWindowVisible(w)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible top-level window that holds a control of that id (a dialog whose caption the
// program builds).
HWND VisibleWindowWith(int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (!IsWindowVisible(w) || GetDlgItem(w, s->id) == nullptr) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string TextOf(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void ClickTab(HWND tabs, int index) {
    RECT r = {};
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tabs, &p);
    ClickAt(p);
}

// Ticks a box of the dialog's shown page when it is clear.
void EnsureChecked(HWND dialog, int id) {
    HWND box = FindControl(dialog, id);
    ASSERT_NE(box, nullptr) << id;
    if (SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickWindow(box);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED) << id;
}

// The mean colour of a few pixels of the composed screen around p, as r, g, b.
struct Colour {
    int r, g, b;
};
Colour ScreenColour(POINT p) {
    UserComposeScreen();
    const DWORD* pixels = ScreenPixels();
    Colour sum{0, 0, 0};
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            DWORD v = pixels[(p.y + dy) * ScreenWidth() + p.x + dx];
            sum.r += (v >> 16) & 0xFF;
            sum.g += (v >> 8) & 0xFF;
            sum.b += v & 0xFF;
            ++n;
        }
    return {sum.r / n, sum.g / n, sum.b / n};
}

// A plain square of the board: the centre row's second.
POINT PlainSquare(CTileGrid3D* board) {
    return ScreenOfCell(board, 7, 1);
}

// The core's dictionary, through the oracle of the word search's tests, on the dictionary the
// program has loaded: the folder and rules it sets are put back.
struct OracleScope {
    std::string folder = GetDictionaryProgramFolder();
    GameRules rules = g_GameRules;
    ~OracleScope() {
        SetDictionaryProgramFolder(folder.c_str());
        g_GameRules = rules;
    }
};

struct Top {
    std::string line;
    int score;
};

// Every legal move of the human's rack on the committed board, as the tops list writes it, best
// score first.
std::vector<Top> OracleTops(CGame* game) {
    engine_test::Position p;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) p.board[r][c] = game->m_Board[r * kBoardSide + c];
    const char* rack = Human(game)->m_Rack;
    for (const char* q = rack; *q && q - rack < 7; ++q)
        if (*q != kRackEmptyPlace) ++p.rack[*q == '`' ? 0 : *q & 0x1F];
    std::multiset<std::string> moves;
    {
        OracleScope scope;
        moves = engine_test::BruteForce(game->m_nLanguage, p);
    }
    std::vector<Top> tops;
    for (const std::string& key : moves) {
        char word[32], direction;
        int column, row, score;
        sscanf(key.c_str(), "%31s %d,%d %c %d", word, &column, &row, &direction, &score);
        char square[8];
        FormatMoveSquare(column, row, direction == 'd' ? kDown : kAcross, game->m_nLanguage, square, sizeof square);
        tops.push_back({std::string("[") + square + "] " + word + " " + std::to_string(score), score});
    }
    std::stable_sort(tops.begin(), tops.end(), [](const Top& a, const Top& b) { return a.score > b.score; });
    return tops;
}

// The dictionary's words made of the rack's tiles ('`' a blank): all of them when exact.
std::multiset<std::string> OracleAnagrams(int language, const std::string& rack, bool exact) {
    std::vector<std::string> words;
    {
        OracleScope scope;
        words = engine_test::Words(language).words;
    }
    std::multiset<std::string> found;
    for (const std::string& w : words) {
        if (exact ? w.size() != rack.size() : w.size() > rack.size()) continue;
        int have[27] = {}, blanks = 0;
        for (char c : rack) c == '`' ? ++blanks : ++have[c & 0x1F];
        bool fits = true;
        for (char c : w)
            if (--have[c & 0x1F] < 0 && --blanks < 0) fits = false;
        if (fits) found.insert(w);
    }
    return found;
}

std::vector<std::string> ListLines(HWND panel, int list) {
    std::vector<std::string> lines;
    int n = static_cast<int>(SendDlgItemMessageA(panel, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendDlgItemMessageA(panel, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

std::string ResultWord(HWND view, int row) {
    char word[64] = "";
    LVITEMA item = {};
    item.iSubItem = 1;
    item.pszText = word;
    item.cchTextMax = sizeof word;
    SendMessageA(view, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return word;
}

// The words of the result list, in lower case; a blank's letter, which the list writes in
// capitals, is checked to be the rack's only capitals.
std::multiset<std::string> ListedWords(HWND results, const std::string& rack) {
    std::multiset<std::string> listed;
    int rows = static_cast<int>(SendMessageA(results, LVM_GETITEMCOUNT, 0, 0));
    long blanks = std::count(rack.begin(), rack.end(), '`');
    for (int i = 0; i < rows; ++i) {
        std::string w = ResultWord(results, i);
        EXPECT_LE(std::count_if(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }), blanks) << w;
        for (char& c : w) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        listed.insert(w);
    }
    return listed;
}

// The dictionary's own first definition of a word, through its entry.
std::string FirstDefinition(std::string word) {
    for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    WordNode* node = nullptr;
    WordGraph::FindPrefixNode(node, 0, word.c_str());
    if (!node) return "";
    const ExtraEntry* entry = WordGraph::FindEntry(word.c_str(), node->group);
    CDictionary* dictionary = GetCurrentDictionary();
    if (!entry || !dictionary || entry->definitionCount == 0) return "";
    char key[16];
    snprintf(key, sizeof key, "%u", entry->definitions[0]);
    const char* text = dictionary->LookUpDefinition(key);
    return text ? text : "";
}

class ToolsRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        PngPrefix() = "tools-";
        ProgramRoad::SetUp();
        if (HasFatalFailure()) return;
        // The prepared profile, made French: the program connects it at start.
        ASSERT_NO_FATAL_FAILURE(SetUserLanguage(1));
    }
    const char* UserName() const override {
        return "RoadFr";
    }
};

TEST_F(ToolsRoadTest, AGameSetUpAgainstAPersonalityAndItsToolsFromTheMenuToTheDictionary) {
    StartDisplay();
    Program program;

    // ---- The lobby, the play room, Standard and the new-game dialog.
    ASSERT_TRUE(AdvanceUntil([] { return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog()); }, 50));
    Settle();
    ASSERT_EQ(GetOpenMessageBox(), nullptr);
    HWND playButton = nullptr;
    for (int id : {1368, 1374, 1421})
        if (!playButton) playButton = GetDlgItem(GetLobbyDialog(), id);
    ASSERT_NE(playButton, nullptr);
    ClickWindow(playButton);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(1) != nullptr; }));
    Settle();
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Nouveau jeu"); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") != nullptr; }));
    Settle();
    HWND newGame = VisibleWindow("Nouveau jeu");

    // The players' page: the computer's row holds a drawn personality; the chooser picks another.
    ClickTab(GetDlgItem(newGame, kNewGameTabs), 1);
    HWND computerName = FindControl(newGame, kRowName + 1);
    ASSERT_NE(computerName, nullptr) << "the players' page shows";
    std::string drawn = TextOf(computerName);
    ASSERT_FALSE(drawn.empty()) << "a personality is drawn for the computer";
    SavePng("01-players-page");
    std::string chosen;
    for (int item = 0; item < kChooserItems && (chosen.empty() || chosen == drawn); ++item) {
        ClickWindow(FindControl(newGame, kRowPersonality + 1));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sélectionner Personnalité") != nullptr; }));
        Settle();
        HWND chooser = VisibleWindow("Sélectionner Personnalité");
        ClickWindow(GetDlgItem(chooser, kChooserItemBase + item));
        if (item == 0) SavePng("02-personality-chooser");
        ClickWindow(GetDlgItem(chooser, IDOK));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sélectionner Personnalité") == nullptr; }));
        chosen = TextOf(computerName);
    }
    ASSERT_NE(chosen, drawn) << "a personality other than the drawn one";
    SavePng("03-personality-chosen");
    // The bag is shuffled as the game starts: the same tiles every run.
    LxSrand(2);
    ClickWindow(GetDlgItem(newGame, IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Nouveau jeu") == nullptr; }));
    CGame* game = GetCurrentGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return game->m_nState == kGamePlaying; }, 20));
    EXPECT_EQ(game->m_nLanguage, 1) << "the French profile's game";
    ASSERT_EQ(game->m_nPlayerCount, 2);
    CPlayer* opponent = game->PlayerAt(2);
    EXPECT_EQ(opponent->m_nKind, kPlayerComputer);
    EXPECT_STRCASEEQ(opponent->m_szName, chosen.c_str()) << "the second player is the chosen personality";
    ASSERT_TRUE(opponent->m_szPersonalityFile[0]) << "with its personality's file";
    PersonalityRecord record;
    EXPECT_TRUE(ReadPersonality(opponent->m_szPersonalityFile, &record)) << opponent->m_szPersonalityFile;
    Settle();
    DismissModeInfo();
    if (!HumanToMove(game)) AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    SavePng("04-game-screen");

    // ---- Escape: the in-game menu; its Options turn the board white.
    CTileGrid3D* board = Room()->boardGrid;
    Colour before = ScreenColour(PlainSquare(board));
    EXPECT_LT(before.b, 200) << "the standard board's beige square";
    TypeKey(VK_ESCAPE, 27);
    ASSERT_TRUE(WaitUntil([] { return VisibleWindowWith(kMenuOptions) != nullptr; })) << "the in-game menu opens";
    Settle();
    HWND menu = VisibleWindowWith(kMenuOptions);
    EXPECT_NE(GetDlgItem(menu, kMenuResume), nullptr);
    EXPECT_FALSE(g_bInGameMenuAllowed) << "no second menu while it is open";
    SavePng("05-in-game-menu");
    sObject* sceneBefore = GetSceneObject(kSlotBoard);
    ClickWindow(GetDlgItem(menu, kMenuOptions));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Options") != nullptr; }));
    Settle();
    HWND options = VisibleWindow("Options");
    ClickTab(GetDlgItem(options, kOptionsTabs), 1); // "Graphismes"
    // A control of the page the clicks below leave alone, as the page first shows it.
    HWND winter = FindControl(options, kSkinWinterRadio);
    ASSERT_NE(winter, nullptr) << "the graphics page shows";
    RECT winterRect;
    GetWindowRect(winter, &winterRect);
    POINT winterBox{winterRect.left + 5, (winterRect.top + winterRect.bottom) / 2};
    Colour winterBefore = ScreenColour(winterBox);
    HWND white = FindControl(options, kBoardWhiteRadio);
    ASSERT_NE(white, nullptr) << "the graphics page shows";
    ClickWindow(white);
    // The mentor and the dictionary panels, shown for the steps below.
    EnsureChecked(options, kMentorBox);
    EnsureChecked(options, kDictionaryBox);
    Colour winterAfter = ScreenColour(winterBox);
    EXPECT_EQ(winterAfter.r + winterAfter.g + winterAfter.b, winterBefore.r + winterBefore.g + winterBefore.b)
        << "the page stays drawn under the clicks";
    SavePng("06-options-graphics");
    ClickWindow(GetDlgItem(options, IDOK));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "keep the options?";
    Settle();
    ASSERT_TRUE(AnswerBox("&Non"));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Options") == nullptr && VisibleWindowWith(kMenuOptions) == nullptr; }))
        << "the options applied close the menu";
    Settle();
    EXPECT_TRUE(g_bInGameMenuAllowed);
    EXPECT_EQ(g_UserOptions.m_nBoard, 1);
    board = Room()->boardGrid;
    EXPECT_NE(GetSceneObject(kSlotBoard), sceneBefore) << "the scene is loaded again";
    EXPECT_EQ(board->GetBoundObject(), GetSceneObject(kSlotBoard));
    Colour after = ScreenColour(PlainSquare(board));
    EXPECT_GT(std::min({after.r, after.g, after.b}), 220) << "the white board's square: " << after.r << "," << after.g << "," << after.b;
    SavePng("07-white-board");
    ASSERT_TRUE(HumanToMove(game)) << "the game goes on";

    // ---- The mentor's five tops against the brute-force generator.
    HWND mentor = GetPaneWindow(PANE_MENTOR);
    ASSERT_NE(mentor, nullptr);
    ASSERT_TRUE(IsWindowVisible(mentor)) << "the options showed the mentor";
    RECT mentorPlace;
    GetWindowRect(mentor, &mentorPlace);
    UnrollPanelAt(mentor, kScreenWidth - 4 - (mentorPlace.right - mentorPlace.left), 46);
    ClickWindow(GetDlgItem(mentor, kMentorFiveButton));
    ASSERT_TRUE(WaitUntil([&] { return SendDlgItemMessageA(mentor, kMentorTopsList, LB_GETCOUNT, 0, 0) > 0; }));
    Settle();
    SavePng("08-mentor");
    std::vector<std::string> lines = ListLines(mentor, kMentorTopsList);
    std::vector<Top> oracle = OracleTops(game);
    ASSERT_EQ(lines.size(), std::min<size_t>(5, oracle.size()));
    std::set<std::string> legal;
    for (const Top& t : oracle) legal.insert(t.line);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::stoi(lines[i].substr(lines[i].rfind(' ') + 1)), oracle[i].score) << i << ": " << lines[i];
        EXPECT_TRUE(legal.count(lines[i])) << lines[i] << " is no legal move";
    }

    // ---- The dictionary tool: the rack's anagrams, a word's definitions.
    HWND dictionary = GetPaneWindow(PANE_DICTIONARY);
    ASSERT_NE(dictionary, nullptr);
    ASSERT_TRUE(IsWindowVisible(dictionary)) << "the options showed the dictionary";
    UnrollPanelAt(dictionary, 4, 46);
    std::string rack = Human(game)->m_Rack;
    rack.erase(std::remove(rack.begin(), rack.end(), kRackEmptyPlace), rack.end());
    ClickWindow(GetDlgItem(dictionary, kDictAnagramButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsDictionarySearchRunning() && !TextOf(GetDlgItem(dictionary, kDictCountLine)).empty(); }));
    Settle();
    HWND results = GetDlgItem(dictionary, kDictResults);
    EXPECT_EQ(ListedWords(results, rack), OracleAnagrams(game->m_nLanguage, rack, true)) << "the anagrams of " << rack;
    ASSERT_GT(SendMessageA(results, LVM_GETITEMCOUNT, 0, 0), 0) << "the rack " << rack << " has anagrams";
    SavePng("09-dictionary-anagrams");
    // The words built from some of the rack's tiles; a shown one that the dictionary defines,
    // clicked: its definitions show.
    ClickWindow(GetDlgItem(dictionary, kDictBuildButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsDictionarySearchRunning() && SendMessageA(results, LVM_GETITEMCOUNT, 0, 0) > 1; }));
    Settle();
    EXPECT_EQ(ListedWords(results, rack), OracleAnagrams(game->m_nLanguage, rack, false)) << "the words of " << rack;
    RECT shownRows;
    GetClientRect(results, &shownRows);
    int defined = -1;
    RECT row = {};
    for (int i = 0; defined < 0; ++i) {
        row = RECT{LVIR_BOUNDS, 0, 0, 0};
        if (!SendMessageA(results, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&row)) || row.bottom > shownRows.bottom) break;
        if (!FirstDefinition(ResultWord(results, i)).empty()) defined = i;
    }
    ASSERT_GE(defined, 0) << "a shown word of " << rack << " with a definition";
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(results, &at);
    ClickAt(at);
    std::string word = ResultWord(results, defined);
    std::string definitions = TextOf(GetDlgItem(dictionary, kDictDefinitions));
    EXPECT_NE(definitions.find(FirstDefinition(word)), std::string::npos) << word << ": " << definitions;
    SavePng("10-dictionary-definitions");

    // ---- An exchange of three tiles passes the turn.
    std::string rackBefore = Human(game)->m_Rack;
    int bagBefore = game->m_Bag.m_nTilesLeft;
    int recordsBefore = GetHistoryCount(game);
    ClickAt(ScreenOfButton(kSlotExchange));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") != nullptr; }));
    Settle();
    HWND exchange = VisibleWindow("Lettres à échanger");
    // Three tiles clicked on the rack go into the bag.
    CTileGrid3D* rackGrid = Room()->rackGrid;
    std::string given;
    for (int i = 0; i < 3; ++i) {
        std::string shown = RackLetters();
        size_t column =
            shown.find_last_not_of(kRackEmptyPlace); // the tiles on the left lie under the dictionary
        ASSERT_NE(column, std::string::npos);
        given += shown[column];
        ClickAt(ScreenOfCell(rackGrid, 0, static_cast<int>(column)));
        ASSERT_EQ(GetExchangeGrid()->CountTiles(), i + 1) << "the tile clicked goes into the bag";
    }
    std::string inBag;
    CTileGrid2D* bag = GetExchangeGrid();
    ASSERT_NE(bag, nullptr);
    for (int i = 0; i < bag->Rows() * bag->Columns(); ++i)
        if (CellHoldsTile(bag->GetCells()[i].letter)) inBag += static_cast<char>(bag->GetCells()[i].letter);
    EXPECT_EQ(std::multiset<char>(inBag.begin(), inBag.end()), std::multiset<char>(given.begin(), given.end()));
    SavePng("11-exchange");
    ClickWindow(GetDlgItem(exchange, kExchangeButton));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the lost turn is asked";
    Settle();
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lettres à échanger") == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return game->CurrentPlayer() == opponent; })) << "the turn passes";
    EXPECT_EQ(GetHistoryCount(game), recordsBefore + 1);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, bagBefore) << "three given back, three drawn";
    // The four tiles kept are on the new rack beside three drawn.
    std::multiset<char> kept(rackBefore.begin(), rackBefore.end()), now;
    for (char c : given) kept.erase(kept.find(c));
    for (char c : std::string(Human(game)->m_Rack)) now.insert(c);
    EXPECT_EQ(now.size(), kept.size() + 3);
    EXPECT_TRUE(std::includes(now.begin(), now.end(), kept.begin(), kept.end()))
        << rackBefore << " -> " << Human(game)->m_Rack;
    AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    SavePng("12-after-exchange");

    // ---- Closing: each panel's close box closes it; the program's close box and Alt+F4 ask
    // "Quitter maintenant ?", and "Non" keeps the program and its game.
    // The tool panels, the second player's panel and the comment panel.
    for (int slot : {PANE_DICTIONARY, PANE_MENTOR, PANE_PLAYER_2, PANE_USER_COMMENT}) {
        SCOPED_TRACE(slot);
        HWND panel = GetPaneWindow(slot);
        ASSERT_TRUE(panel != nullptr && IsWindowVisible(panel));
        ASSERT_TRUE(ClickCloseBox(panel)) << "the panel has a close box";
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(panel); })) << "its close box closes it";
        EXPECT_FALSE(IsPaneVisible(slot));
    }
    Settle();
    SavePng("13-panels-closed");
    SetMessageBoxObserver(NoteBoxTexts);
    HWND main = cwGetAppMainWindow();
    for (bool altF4 : {false, true}) {
        SCOPED_TRACE(altF4 ? "Alt+F4" : "the close box");
        if (altF4) {
            // The board has the keyboard, as after a click on it.
            ClickAt(ScreenOfCell(Room()->boardGrid, 7, 7));
            TypeAltKey(VK_F4);
        } else {
            ASSERT_TRUE(ClickCloseBox(main));
        }
        ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr && IsWindowVisible(GetOpenMessageBox()); }))
            << "it asks";
        Settle();
        EXPECT_EQ(LastBoxText(), "Quitter maintenant ?");
        SavePng(altF4 ? "15-alt-f4-asks" : "14-close-box-asks");
        ASSERT_TRUE(AnswerBox("&Non"));
        Settle();
        EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main)) << "Non keeps the program";
        EXPECT_EQ(GetCurrentGame(), game);
        EXPECT_EQ(game->m_nState, kGamePlaying) << "and its game";
    }
    SetMessageBoxObserver(nullptr);

    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

} // namespace
