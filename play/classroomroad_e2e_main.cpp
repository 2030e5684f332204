// The road of the class room, end to end: the program's own WinMain run headless on the driven
// clock with a prepared French user, driven through the display's input. From the lobby the class
// room's buttons; Tutorial, Règles: the curriculum and lesson windows, "Suivant >" through a whole
// tutorial with each page's board equal to its moves placed by the road itself, on past the quiz
// lesson, Escape still opening the in-game menu; a treatise's box; an exercise's answer dragged
// from the rack and played, then a wrong one; a tip with its board and rack; a commented game
// stepped with its comments; the library with its menu, a game loaded, "Load game" and "Quit";
// the quiz, sent command 4, its verdicts and its close from the in-game menu. Each screen is saved
// as a PNG named "classroom-...".
//
// The class room's data sets are read from the program folder as the program reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/move_history.h"
#include "core/room_grids.h"
#include "platform/packlore/packlore.h"
#include "platform/win32/commctrl.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "play/commented_games.h"
#include "play/curriculum_window.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/lesson_window.h"
#include "play/quiz_window.h"
#include "play/tips_panel.h"
#include "players/profile_store.h"
#include "shell/pane_registry.h"
#include "view/move_list_panel.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

const int kLobbyClassButtons[] = {1367, 1375, 1422};

// ---- The data sets, read apart from the program

// The items of an archive of the program folder, in the index's order, with their names.
std::vector<std::pair<std::string, std::string>> ArchiveItemList(const fs::path& folder, const char* name) {
    std::vector<std::pair<std::string, std::string>> items;
    std::string index = (folder / (std::string(name) + ".idx")).string();
    std::string data = (folder / (std::string(name) + ".dat")).string();
    DatFileIndex* parsed = datLoadFileIndex(HostPathToWindows(index).c_str());
    if (!parsed) return items;
    for (DWORD i = 0; i < parsed->itemCount; ++i) {
        const DatItemRecord& record = parsed->entries[i];
        DatItemRecord found = {};
        void* bytes = datLoadItem(HostPathToWindows(index).c_str(), HostPathToWindows(data).c_str(),
                                  record.name, parsed, &found);
        if (!bytes) continue;
        items.push_back({record.name, std::string(static_cast<const char*>(bytes), found.size)});
        datUnloadItem(bytes);
    }
    datUnloadFileIndex(parsed);
    return items;
}

// The same by name.
std::map<std::string, std::string> ArchiveItems(const fs::path& folder, const char* name) {
    std::map<std::string, std::string> items;
    for (auto& [item, text] : ArchiveItemList(folder, name)) items[item] = text;
    return items;
}

// The first line of a game list whose game is written for a French profile.
int FrenchGameLine(HWND list, const std::vector<std::pair<std::string, std::string>>& games) {
    int lines = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int line = 0; line < lines; ++line) {
        size_t item = static_cast<size_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
        if (item >= games.size()) continue;
        const std::string& text = games[item].second;
        size_t at = text.find("{LANGUAGE");
        if (at != std::string::npos && text.find("fr", at) < text.find('}', at)) return line;
    }
    return -1;
}

// A French square: across the row letter then the column number, down the column number then
// the row letter.
bool ReadSquare(const std::string& square, int* column, int* row, bool* down) {
    if (square.empty()) return false;
    if (isalpha(static_cast<unsigned char>(square[0]))) {
        *row = toupper(static_cast<unsigned char>(square[0])) - 'A';
        *column = atoi(square.c_str() + 1) - 1;
        *down = false;
    } else {
        *column = atoi(square.c_str()) - 1;
        size_t k = 0;
        while (k < square.size() && isdigit(static_cast<unsigned char>(square[k]))) ++k;
        if (k >= square.size()) return false;
        *row = toupper(static_cast<unsigned char>(square[k])) - 'A';
        *down = true;
    }
    return *row >= 0 && *row < 15 && *column >= 0 && *column < 15;
}

// The board a page's MOVES section describes, each move's letters written into the empty squares
// along it ('(' and ')' around a blank's letter, kept upper case).
std::vector<uint8_t> BoardOfMoves(const std::string& page) {
    std::vector<uint8_t> board(kPositionBoardCells, 0);
    size_t at = page.find("{MOVES");
    if (at == std::string::npos) return board;
    size_t end = page.find('}', at);
    std::string section = page.substr(at + 6, end - at - 6);
    size_t line = 0;
    while (line < section.size()) {
        size_t next = section.find('\n', line);
        if (next == std::string::npos) next = section.size();
        std::vector<std::string> fields;
        std::string field;
        for (size_t i = line; i < next; ++i) {
            char c = section[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!field.empty()) fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        if (!field.empty()) fields.push_back(field);
        line = next + 1;
        // "n." then the move: its word is the field just before its square (a rack may come first).
        if (fields.size() < 3 || fields[0].back() != '.') continue;
        int column = 0, row = 0;
        bool down = false;
        size_t w = 0;
        for (size_t k = 2; k < fields.size() && !w; ++k)
            if (ReadSquare(fields[k], &column, &row, &down)) w = k - 1;
        if (!w) continue;
        std::string word;
        for (size_t i = 0; i < fields[w].size(); ++i) {
            char c = fields[w][i];
            if (c == '(' && i + 2 < fields[w].size()) {
                word += static_cast<char>(toupper(static_cast<unsigned char>(fields[w][i + 1])));
                i += 2;
            } else {
                word += static_cast<char>(tolower(static_cast<unsigned char>(c)));
            }
        }
        for (size_t i = 0; i < word.size(); ++i) {
            int c = down ? column : column + static_cast<int>(i), r = down ? row + static_cast<int>(i) : row;
            if (c < 15 && r < 15 && !board[static_cast<size_t>(r * 16 + c)])
                board[static_cast<size_t>(r * 16 + c)] = static_cast<uint8_t>(word[i]);
        }
    }
    return board;
}

// The pages of a lesson's text, each from its "[" to its "]".
std::vector<std::string> PagesOf(const std::string& lesson) {
    std::vector<std::string> pages;
    for (size_t at = lesson.find('['); at != std::string::npos; at = lesson.find('[', at + 1)) {
        size_t end = lesson.find(']', at);
        pages.push_back(lesson.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    }
    return pages;
}

// ---- The program's windows

std::vector<uint8_t> ShownBoard() {
    std::vector<uint8_t> letters(kPositionBoardCells, 0);
    ReadBoardGridLetters(Room()->boardGrid, letters.data());
    return letters;
}

std::string SelectedNodeName() {
    CurriculumNode* node = GetSelectedCurriculumNode(GetCurriculumWindow());
    return node ? node->name : "";
}

int SelectedNodeType() {
    CurriculumNode* node = GetSelectedCurriculumNode(GetCurriculumWindow());
    return node ? node->type : kNodeUnknown;
}

std::string ControlText(HWND window, int id) {
    char text[2048] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// The child of the window whose caption is the text (a button of the in-game menu).
HWND ChildWithText(HWND parent, const char* text) {
    struct Search {
        const char* text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char caption[128] = "";
            GetWindowTextA(w, caption, sizeof caption);
            if (!IsWindowVisible(w) || std::string(caption) != s->text) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The in-game menu opened with Escape, under the title given.
HWND EscapeToMenu(const char* utf8Title) {
    TypeKey(VK_ESCAPE, 0x1B);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindow(utf8Title) != nullptr; }))
        << "the in-game menu " << utf8Title;
    Settle();
    return VisibleWindow(utf8Title);
}

// RETOUR of the in-game menu, confirmed: the class room's second page of buttons comes back.
void BackToTutorialPage(const char* utf8Title) {
    HWND menu = EscapeToMenu(utf8Title);
    ASSERT_NE(menu, nullptr);
    ClickWindow(ChildWithText(menu, "RETOUR"));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil(
        [] { return GetTutorialPageButton(0) != nullptr && IsWindowVisible(GetTutorialPageButton(0)); }));
    Settle();
}

// A button of the second page, and the mode's box closed when it comes.
void OpenActivity(int entry) {
    ASSERT_TRUE(WaitUntil([&] { return GetTutorialPageButton(entry) != nullptr; }));
    ClickWindow(GetTutorialPageButton(entry));
    Settle();
    DismissModeInfo();
    Settle();
}

class ClassRoomRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        PngPrefix() = "classroom-";
        ProgramRoad::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(SetUserLanguage(1));
    }
    const char* UserName() const override { return "RoadClasse"; }
};

TEST_F(ClassRoomRoadTest, FromTheLobbyThroughEveryActivityOfTheClassRoom) {
    std::map<std::string, std::string> tutorials = ArchiveItems(m_Dist, kTutorialsSet);
    std::map<std::string, std::string> exercises = ArchiveItems(m_Dist, kExercisesSet);
    ASSERT_FALSE(tutorials.empty()) << "the tutorials data set";
    ASSERT_FALSE(exercises.empty()) << "the exercises data set";
    StartDisplay();
    Program program;
    SetMessageBoxObserver(NoteBoxTexts);

    // ---- The lobby, then the class room's first page.
    ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    ClickWindow(FirstButton(GetLobbyDialog(), kLobbyClassButtons, std::size(kLobbyClassButtons)));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomClass && GetRoomButton(1) != nullptr; }));
    Settle();
    EXPECT_TRUE(IsWindowVisible(g_hBoardWnd));
    for (int place : {1, 2, 3, 5}) EXPECT_TRUE(IsWindowVisible(GetRoomButton(place))) << place;
    EXPECT_EQ(GetMainMenu(), nullptr) << "no menu bar";
    SavePng("01-buttons");

    // ---- Tutorial, Règles: the curriculum and the lesson window.
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return GetTutorialPageButton(0) != nullptr; }));
    Settle();
    SavePng("02-tutorial-page");
    OpenActivity(0);
    ASSERT_TRUE(
        WaitUntil([] { return GetCurriculumWindow() != nullptr && GetPaneWindow(PANE_LESSON) != nullptr; }));
    Settle();
    HWND lesson = GetPaneWindow(PANE_LESSON);
    EXPECT_TRUE(IsWindowVisible(GetCurriculumWindow()));
    EXPECT_TRUE(IsWindowVisible(lesson));
    SavePng("03-rules");

    // "Suivant >" through the first tutorial: each chapter's page and board as its moves give it.
    HWND next = GetDlgItem(lesson, kLessonNextButton);
    int chapters = 0;
    std::string tutorial;
    while (SelectedNodeType() != kNodeQuiz) {
        ClickWindow(next);
        ASSERT_TRUE(AdvanceUntil(
            [] { return GetLessonRecord(kRoomClass) == nullptr || GetLessonRecord(kRoomClass)->pageReady; },
            5));
        Settle();
        int type = SelectedNodeType();
        if (type == kNodeTutorial) {
            if (!tutorial.empty()) break;
            tutorial = SelectedNodeName();
        }
        if (type != kNodeChapter) continue;
        LessonRecord* shown = GetLessonRecord(kRoomClass);
        ASSERT_NE(shown, nullptr) << SelectedNodeName();
        std::string file = tutorial + kLessonExtension;
        ASSERT_TRUE(tutorials.count(file)) << file;
        std::vector<std::string> pages = PagesOf(tutorials[file]);
        int page = GetSelectedCurriculumNode(GetCurriculumWindow())->firstNumber - 1;
        ASSERT_GE(page, 0);
        ASSERT_LT(page, static_cast<int>(pages.size()));
        EXPECT_EQ(ControlText(lesson, kLessonPageLabel),
                  "Page " + std::to_string(page + 1) + " sur " + std::to_string(pages.size()));
        if (pages[static_cast<size_t>(page)].find("{MOVES") != std::string::npos) {
            EXPECT_EQ(ShownBoard(), BoardOfMoves(pages[static_cast<size_t>(page)])) << "page " << page + 1;
        }
        if (chapters++ < 2) SavePng("04-lesson-page-" + std::to_string(page + 1));
    }
    EXPECT_GE(chapters, 2) << "a whole tutorial";
    // On through the quiz lesson and past its end into the next node.
    while (SelectedNodeType() != kNodeQuiz && SelectedNodeType() != kNodeMasters) {
        ClickWindow(next);
        Settle();
    }
    ASSERT_TRUE(AdvanceUntil(
        [] { return GetLessonRecord(kRoomClass) && GetLessonRecord(kRoomClass)->pageReady; }, 5));
    Settle();
    EXPECT_EQ(GetLessonRecord(kRoomClass)->quiz, 1);
    EXPECT_EQ(GetLessonRecord(kRoomClass)->currentPage, 0) << "a quiz lesson starts at its first page";
    SavePng("05-quiz-lesson");
    std::string quizLesson = SelectedNodeName();
    ClickWindow(next);
    ASSERT_TRUE(AdvanceUntil([&] { return SelectedNodeName() != quizLesson; }, 5));
    Settle();
    HWND menu = EscapeToMenu("Règles");
    ASSERT_NE(menu, nullptr) << "Escape still opens the in-game menu";
    SavePng("06-menu-after-the-quiz-lesson");
    ClickWindow(ChildWithText(menu, "REPRENDRE"));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Règles") == nullptr; }));
    Settle();

    // A treatise: its box with its title, then the curriculum again.
    std::string treatise;
    for (int step = 0; step < 64 && SelectedNodeType() != kNodeTreatise; ++step) {
        if (!IsWindowEnabled(next)) break;
        ClickWindow(next);
        Settle();
        if (GetOpenMessageBox() == nullptr) {
            HWND active = GetActiveWindow();
            char title[128] = "";
            GetWindowTextA(active, title, sizeof title);
            if (active && GetDlgItem(active, kTreatiseEdit) && active != lesson) {
                treatise = title;
                SavePng("07-treatise");
                EXPECT_EQ(ControlText(active, kTreatiseEdit), "");
                ClickWindow(GetDlgItem(active, IDOK));
                Settle();
                break;
            }
        }
    }
    EXPECT_FALSE(treatise.empty()) << "a treatise's box came up";
    EXPECT_EQ(treatise, SelectedNodeName());
    EXPECT_TRUE(IsWindowVisible(GetCurriculumWindow()));

    // ---- Exercices: an answer dragged from the rack and played, then a wrong one.
    BackToTutorialPage("Règles");
    EXPECT_EQ(GetCurriculumWindow(), nullptr) << "Rules closed";
    OpenActivity(2);
    ASSERT_TRUE(
        WaitUntil([] { return GetPaneWindow(PANE_EXERCISES_LIST) != nullptr && GetExerciseCount() > 0; }));
    Settle();
    HWND list = GetDlgItem(GetPaneWindow(PANE_EXERCISES_LIST), kExerciseList);
    SavePng("08-exercises");
    // The first exercise whose answer needs no blank: its word and square from its file.
    int chosen = -1;
    std::string word, square;
    for (int i = 0; i < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) && chosen < 0; ++i) {
        // The list names the files in order: exercise i is the list's line i.
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(kExerciseList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        Settle();
        const ExerciseRecord* exercise = GetCurrentExercise(GetRoomContext(kRoomClass));
        ASSERT_NE(exercise, nullptr);
        for (const auto& [name, text] : exercises) {
            if (!exercise->question || text.find(exercise->question) == std::string::npos) continue;
            size_t at = text.find("{ANSWER");
            if (at == std::string::npos) continue;
            std::string answer = text.substr(at + 7, text.find('}', at) - at - 7);
            char w[32] = "", s[8] = "";
            if (sscanf(answer.c_str(), " %31s %7s", w, s) != 2 || strchr(w, '(')) continue;
            word = w;
            square = s;
            chosen = i;
        }
    }
    ASSERT_GE(chosen, 0) << "an exercise answered without a blank";
    int column, row;
    bool down;
    ASSERT_TRUE(ReadSquare(square, &column, &row, &down));
    std::vector<uint8_t> board = ShownBoard();
    CTileGrid3D* boardGrid = Room()->boardGrid;
    CTileGrid3D* rackGrid = Room()->rackGrid;
    auto lay = [&](int c0, int r0, bool downward) {
        for (size_t i = 0; i < word.size(); ++i) {
            int c = downward ? c0 : c0 + static_cast<int>(i), r = downward ? r0 + static_cast<int>(i) : r0;
            if (board[static_cast<size_t>(r * 16 + c)]) continue;
            char letter = static_cast<char>(tolower(static_cast<unsigned char>(word[i])));
            size_t from = RackLetters().find(letter);
            ASSERT_NE(from, std::string::npos) << letter << " on the rack " << RackLetters();
            DragTo(ScreenOfCell(rackGrid, 0, static_cast<int>(from)), ScreenOfCell(boardGrid, r, c));
        }
    };
    lay(column, row, down);
    SavePng("09-exercise-answer-placed");
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
    Settle();
    EXPECT_EQ(LastBoxText().substr(0, 15), Utf8ToCp1252("FÉLICITATIONS !").substr(0, 15));
    SavePng("10-exercise-right");
    ASSERT_TRUE(AnswerBox("&OK"));
    // The answer taken back and laid one square further along its line: not the best answer.
    ClickAt(ScreenOfButton(kSlotCancel));
    Settle();
    board = ShownBoard();
    int shift = (down ? row : column) + static_cast<int>(word.size()) < 15 ? 1 : -1;
    lay(down ? column : column + shift, down ? row + shift : row, down);
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
    Settle();
    EXPECT_EQ(LastBoxText(), Utf8ToCp1252("Ce n'est pas la meilleure réponse."));
    SavePng("11-exercise-wrong");
    ASSERT_TRUE(AnswerBox("&OK"));

    // ---- Conseils: a tip with its board and rack.
    BackToTutorialPage("Exercices");
    OpenActivity(1);
    ASSERT_TRUE(WaitUntil([] { return GetPaneWindow(PANE_HINTS_LIST) != nullptr && GetTipCount() > 0; }));
    Settle();
    HWND tips = GetDlgItem(GetPaneWindow(PANE_HINTS_LIST), kTipList);
    bool tipWithBoard = false;
    for (int i = 0; i < GetTipCount() && !tipWithBoard; ++i) {
        SendMessageA(tips, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        PostMessageA(GetParent(tips), WM_COMMAND, MAKEWPARAM(kTipList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(tips));
        Settle();
        std::vector<uint8_t> shown = ShownBoard();
        tipWithBoard = shown != std::vector<uint8_t>(kPositionBoardCells, 0) &&
                       RackLetters().find_first_not_of('_') != std::string::npos;
    }
    EXPECT_TRUE(tipWithBoard) << "a tip shows a board and a rack";
    EXPECT_FALSE(ControlText(GetPaneWindow(PANE_HINT), kTipTextEdit).empty());
    SavePng("12-tip");

    // ---- Parties commentées: a game stepped with its comments.
    BackToTutorialPage("Conseils");
    OpenActivity(3);
    ASSERT_TRUE(WaitUntil([] { return GetPaneWindow(PANE_COMMENTED_GAMES_LIST) != nullptr; }));
    Settle();
    HWND games = GetDlgItem(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), kGameListBox);
    ASSERT_GT(SendMessageA(games, LB_GETCOUNT, 0, 0), 0);
    SavePng("13-commented-games");
    int gameLine = FrenchGameLine(games, ArchiveItemList(m_Dist, kCommentedGamesSet));
    ASSERT_GE(gameLine, 0) << "a commented game in French";
    SendMessageA(games, LB_SETCURSEL, static_cast<WPARAM>(gameLine), 0);
    PostMessageA(GetParent(games), WM_COMMAND, MAKEWPARAM(kGameListBox, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(games));
    ASSERT_TRUE(WaitUntil([] { return GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS) != nullptr; }));
    Settle();
    CGame* classGame = GetGameOfRoom(kRoomClass);
    HWND moves = GetPaneWindow(PANE_MOVE_LIST);
    ASSERT_NE(moves, nullptr);
    SavePng("14-commented-game");
    // The move list's "|>" steps through the game; from the first move on each position shows
    // its move's comment.
    std::vector<std::string> comments;
    for (int step = 0; step < 4 && GetHistoryPosition(classGame) + 1 < GetHistoryCount(classGame); ++step) {
        int before = GetHistoryPosition(classGame);
        ClickWindow(GetDlgItem(moves, kMoveListForwardButton));
        ASSERT_TRUE(AdvanceUntil([&] { return GetHistoryPosition(classGame) > before; }, 250));
        Settle();
        if (GetHistoryPosition(classGame) < 2) continue;
        comments.push_back(ControlText(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), kCommentEdit));
        EXPECT_FALSE(comments.back().empty()) << "position " << GetHistoryPosition(classGame);
        if (comments.size() == 1) SavePng("15-commented-game-step");
    }
    ASSERT_GE(comments.size(), 2u);
    EXPECT_NE(comments[0], comments[1]) << "each move its own comment";

    // ---- The library: its menu, a game, "Load game", "Quit".
    HWND gamesMenu = EscapeToMenu("Parties Commentées");
    ASSERT_NE(gamesMenu, nullptr);
    ClickWindow(ChildWithText(gamesMenu, "RETOUR"));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([] { return GetTutorialPageButton(4) != nullptr; }));
    Settle();
    ClickWindow(GetTutorialPageButton(4));
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(2) != nullptr && IsWindowVisible(GetRoomButton(2)); }));
    Settle();
    ClickWindow(GetRoomButton(2));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return GetPaneWindow(PANE_COMMENTED_GAMES_LIST) != nullptr; }));
    Settle();
    EXPECT_EQ(GetMainMenu(), GetLibraryMenu());
    ASSERT_NE(GetMainMenu(), nullptr) << "menu 1870 over the library";
    SavePng("16-library");
    HWND library = GetDlgItem(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), kGameListBox);
    ASSERT_GT(SendMessageA(library, LB_GETCOUNT, 0, 0), 0);
    int libraryLine = FrenchGameLine(library, ArchiveItemList(m_Dist, kLibrarySet));
    ASSERT_GE(libraryLine, 0) << "a library game in French";
    SendMessageA(library, LB_SETCURSEL, static_cast<WPARAM>(libraryLine), 0);
    PostMessageA(GetParent(library), WM_COMMAND, MAKEWPARAM(kGameListBox, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(library));
    ASSERT_TRUE(WaitUntil([] { return !IsWindowVisible(GetPaneWindow(PANE_COMMENTED_GAMES_LIST)); }));
    Settle();
    SavePng("17-library-game");
    PostMessageA(cwGetAppMainWindow(), WM_COMMAND, kClassRoomLoadGameCommand, 0);
    ASSERT_TRUE(WaitUntil([] { return IsWindowVisible(GetPaneWindow(PANE_COMMENTED_GAMES_LIST)); }))
        << "Load game: the list again";
    Settle();
    PostMessageA(cwGetAppMainWindow(), WM_COMMAND, kClassRoomQuitCommand, 0);
    ASSERT_TRUE(WaitUntil(
        [] { return GetPaneWindow(PANE_COMMENTED_GAMES_LIST) == nullptr && GetRoomButton(1) != nullptr; }));
    Settle();
    EXPECT_EQ(GetMainMenu(), nullptr) << "Quit: the menu goes with the library";
    EXPECT_EQ(GetMenuButton(), nullptr) << "nothing left to resume";
    SavePng("18-library-quit");

    // ---- The quiz, sent command 4 of the first page: five verdicts, closed from the in-game menu.
    PostMessageA(g_hBoardWnd, WM_COMMAND, 4, 0);
    ASSERT_TRUE(WaitUntil([] { return GetQuizWindow() != nullptr && GetCurrentQuizItem() >= 0; }));
    Settle();
    SavePng("19-quiz");
    HWND quiz = GetQuizWindow();
    int verdicts = 0;
    for (int i = 0; i < 5; ++i) {
        int item = GetCurrentQuizItem();
        int answer = GetQuizItems()[item].answer;
        // The first question answered wrong once, then every question right.
        int j = i == 0 ? answer % 3 : answer - 1;
        RECT r = GetQuizChoiceRect(j);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(quiz, &p);
        ClickAt(p);
        ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
        Settle();
        EXPECT_EQ(LastBoxText(),
                  Utf8ToCp1252(i == 0 ? "Ce n'est pas la bonne réponse." : "C'est la bonne réponse."));
        if (i < 2) SavePng(i == 0 ? "20-quiz-wrong" : "21-quiz-right");
        ASSERT_TRUE(AnswerBox("&OK"));
        ++verdicts;
    }
    EXPECT_EQ(verdicts, 5);
    HWND quizMenu = EscapeToMenu("Quiz");
    ASSERT_NE(quizMenu, nullptr);
    ClickWindow(ChildWithText(quizMenu, "RETOUR"));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(WaitUntil([] { return GetQuizWindow() == nullptr && GetRoomButton(1) != nullptr; }));
    Settle();
    SavePng("22-quiz-closed");
    SetMessageBoxObserver(nullptr);
}

} // namespace
