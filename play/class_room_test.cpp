// The class room on the program's windows: entering, leaving and releasing the room, the table of
// its activities, the library menu and its Quit, the curriculum tree walked by its own keys, the
// lesson window, exercises judged by the real move entry, the tips, the quiz and the rating
// table of quiz lessons. The data sets are small fixtures packed into the program folder.
#include "play/class_room.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/move_entry.h"
#include "core/move_history.h"
#include "platform/packlore/packlore.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/path_map.h"
#include "play/class_room_data.h"
#include "play/commented_games.h"
#include "play/curriculum_window.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/lesson_window.h"
#include "play/quiz_window.h"
#include "play/tips_panel.h"
#include "shell/archives.h"
#include "shell/loop_state.h"
#include "shell/room_record.h"
#include "view/room_test_support.h"

namespace {

using room_test::Pump;

std::string Text(int id) {
    return LoadText2(id);
}

// The course: every kind of node the tests open, in file order.
const char kCurriculum[] = "Le cours\r\n{\r\n"
                           "Les regles,HEADER\r\n{\r\n"
                           "Tutoriel,TUTORIAL\r\n{\r\n"
                           "Premiere page,CHAPTER,1,0\r\n"
                           "Troisieme page,CHAPTER,3,0\r\n"
                           "}\r\n"
                           "Quiz un,QUIZ\r\n"
                           "Traite du jeu,TREATISE\r\n"
                           "Voix,RAFE\r\n"
                           "}\r\n"
                           "Pratique,HEADER\r\n{\r\n"
                           "Exercice,EXERCISE,1,2\r\n"
                           "}\r\n"
                           "}\r\n";
// The labels in file order, and where the tree lets the lesson window's buttons go from each.
struct NodeCase {
    // Also the key for the tree walk: the selected node's name is compared with this text, so it
    // must match the label in kCurriculum letter for letter.
    const char* label;
    // The table expects Back to be off at both root items, although "Pratique" has a node before
    // it, and Next to be off at the last node alone. "Tutoriel", a first child, may go back to its
    // parent.
    bool back, next;
};
// The order matters: the walk test presses Next once per entry and compares the selection with the
// entry of the same index. The size matters too, since it is compared with the tree's item count.
// "Le cours" has no entry because the course title is not a tree item.
const NodeCase kNodes[] = {
    {"Les regles", false, true},    {"Tutoriel", true, true},  {"Premiere page", true, true},
    {"Troisieme page", true, true}, {"Quiz un", true, true},   {"Traite du jeu", true, true},
    {"Voix", true, true},           {"Pratique", false, true}, {"Exercice", true, false},
};

// Three pages; the first and third with a position, the second with text only.
const char kTutorial[] =
    "@Bonjour.\r\n[Premiere page du tutoriel.{MOVES\r\n1. aeimnos maison H4 20 20\r\n}]"
    "[Deuxieme page.]"
    "[Troisieme page.{MOVES\r\n1. aeimnos maison H4 20 20\r\n1. ehlortu hotel 7D 18 38\r\n}]";
// Two pages without any position. The archive item that holds them is named after the node "Quiz
// un", which is how choosing that node finds this lesson.
const char kQuizLesson[] = "[Question du quiz.][Fin du quiz.]";

// Exercise 0: "maison" across at H4 (row 7 from column 3) on an empty board; its answer makes
// "mou" down from the M (column 4, row H).
const char kExerciseOne[] = "{MOVES\r\n1. maison H4\r\n}\r\n{QUESTION\r\nOu placer OU ?\r\n}\r\n"
                            "{RACK\r\nouxyzab}\r\n{ANSWER\r\nmou 4H\r\n}";
// Has no MOVES block, so it starts from an empty board. No test selects it from the list; it is
// there to make the count two, and its answer is laid once while no exercise is chosen.
const char kExerciseTwo[] = "{QUESTION\r\nLe centre.\r\n}\r\n{RACK\r\ncab}\r\n{ANSWER\r\ncab H8\r\n}";

// Five quiz items, answers over 1 to 3.
std::string QuizItem(int n, int answer) {
    // The answer is written 1-based, as the choices are numbered, while the quiz window's choice
    // commands count from 0. Tests therefore send answer - 1 for the right choice.
    return "[QUESTION\r\nQuestion " + std::to_string(n) +
           " ?\r\n][CHOICES\r\n1. Premier\r\n2. Deuxieme\r\n3. "
           "Troisieme\r\n][ANSWER\r\n" +
           std::to_string(answer) + "\r\n]";
}

// Packs the data sets, drives the room through its command routine and window messages, and reads
// results back from the controls and grids. A test that needs other data packs the same archive
// name again before it opens the activity, as the broken course and the empty quiz do.
class ClassRoomTest : public room_test::RoomFixture {
protected:
    // The manual clock makes lesson timers depend on Run rather than on real time, and the
    // automatic IDOK keeps message boxes from waiting for a person. TearDown switches both back.
    void SetUp() override {
        RoomFixture::SetUp();
        ClockSetManual(TRUE);
        // Expected strings such as "Page 3 sur 3" are written in French, so the language has to be
        // set before any window is opened.
        GetCurrentUserRecord()->language = kLanguageFrench;
        MessageBoxSetAutoAnswer(IDOK);
        Pack("curriculum", {{"curriculum.txt", kCurriculum}});
        // Item names are the labels of the lesson nodes in kCurriculum. A chapter is looked up
        // under its parent's label: "Premiere page" opens page 1 of "Tutoriel".
        Pack("tutorials", {{"Tutoriel.TUT", kTutorial}, {"Quiz un.TUT", kQuizLesson}});
        // The names that end the list lines, e0.txt and e1.txt, must match the items packed into
        // "exercises" just below. The tips' list and texts are paired in the same way.
        Pack("exerciseslist", {{"list.txt", "{\r\nPremier&),%e0.txt\r\nSecond&),%e1.txt\r\n}"}});
        Pack("exercises", {{"e0.txt", kExerciseOne}, {"e1.txt", kExerciseTwo}});
        Pack("hintslist", {{"list.txt", "{\r\nCentre&),%t0.txt\r\nCasse&),%t1.txt\r\n}"}});
        // The first tip can be replayed. The second has the square Z4, whose row letter lies
        // beyond the board, so that its moves cannot be read while its text still can.
        Pack("hints",
             {{"t0.txt", "Jouez au centre.{MOVES\r\n1. aeimnos maison H4 20 20\r\n}{RACK\r\neai}"},
              {"t1.txt", "Une position fausse.{MOVES\r\n1. aeimnos maison Z4 20 20\r\n}{RACK\r\neai}"}});
        std::vector<std::pair<std::string, std::string>> quiz;
        // i % 3 + 1 gives the answers 1, 2, 3, 1, 2 for items 0 to 4, so each of the three choices
        // is right at least once.
        for (int i = 0; i < 5; ++i)
            quiz.push_back({"q" + std::to_string(i) + ".txt", QuizItem(i, i % 3 + 1)});
        Pack("quizzes", quiz);
        Pack("library",
             {{"g0.txt",
               "{NAME\r\nPartie\r\n}{MODE\r\nstandard\r\n}{LANGUAGE\r\nfr\r\n}{PLAYER\r\n1- Anne\r\n}"
               "{MOVES\r\n1. aeimnos maison H4 20 20\r\n}"}});
        Pack("cgames", {{"g0.txt", "{NAME\r\nCommentee\r\n}{MODE\r\nstandard\r\n}{LANGUAGE\r\nfr\r\n}"}});
    }
    // The quiz is closed whatever the room; the other activities are closed here only while the
    // class room is still current, because some tests end in the lobby.
    void TearDown() override {
        CloseQuiz();
        if (GetCurrentRoom() == kRoomClass) {
            CloseRules();
            CloseTips();
            CloseExercises();
            CloseCommentedGames();
        }
        // The activity is a global that outlives the test. Main menu, for one, leaves it at
        // kActivityMainMenu, and a value left over would make the next test start as if something
        // had been chosen.
        g_nClassRoomActivity = kActivityNone;
        // Relies on the slot constants being consecutive: it closes the whole range, both ends
        // included, so no data set stays open into the next test's packing.
        for (int slot = kCommentedGamesSlot; slot <= kRafeVoiceSlot; ++slot) CloseArchiveSlot(slot);
        // Automatic answers stay on until the closing calls above have run, so a message box
        // raised while closing would not block the run.
        MessageBoxSetAutoAnswer(0);
        ClockSetManual(FALSE);
        RoomFixture::TearDown();
    }
    // Writes name.idx and name.dat as a pair. The assertion returns from this helper alone, so
    // after a failed write the test is marked failed but its body goes on.
    void Pack(const char* name, const std::vector<std::pair<std::string, std::string>>& texts) {
        std::vector<DatWriteItem> items;
        for (const auto& [item, text] : texts) {
            DatWriteItem d;
            d.name = item;
            // The kind is a field of four characters with no terminator, hence memcpy of exactly 4
            // bytes and not a string copy.
            memcpy(d.kind, "0000", 4);
            d.extra = 0;
            d.bytes.assign(text.begin(), text.end());
            items.push_back(d);
        }
        // The program folder is a path in the program's own form; the archive writer is given the
        // mapped host path instead.
        std::string folder;
        MapPathToHost(GetProgramFolder(), &folder);
        std::string error;
        ASSERT_TRUE(
            datWriteArchive(folder + "/" + name + ".idx", folder + "/" + name + ".dat", items, &error))
            << error;
    }
    // Button creation follows the switch because the buttons are put on the board window of the
    // room just entered. As in Pack, a failed assertion leaves this helper only.
    void EnterRoom() {
        ASSERT_TRUE(SwitchRoom(kRoomClass));
        CreateClassRoomButtons(g_hBoardWnd, 0);
    }
    // Calls the room's routine directly instead of posting a message, so its effects can be
    // checked on the next line. The result is dropped; tests that need it call the routine
    // themselves.
    void Command(int id) { ClassRoomCommand(main, static_cast<WPARAM>(id), 0); }
    // The driven clock moved on in steps of the lesson's timers, every message handled after each.
    void Run(int milliseconds) {
        // Time is rounded up to whole steps of 5: Run(40) makes 8 steps, and Run(12) would make 3
        // and advance 15. Small steps let a timer set by one message come due within the same
        // call.
        for (int t = 0; t < milliseconds; t += 5) {
            ClockAdvance(5);
            Pump();
        }
    }
    // Looked up at each call instead of being kept, since closing and reopening the rules makes a
    // new window and an old handle would be stale.
    HWND Tree() { return GetDlgItem(GetPaneWindow(PANE_CURRICULUM), kCurriculumTree); }
    HTREEITEM Item(HTREEITEM from, UINT relation) {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(Tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
    }
    // With no selection this gives an empty string, so a comparison fails with a readable message
    // instead of reading through a null node.
    std::string SelectedLabel() {
        CurriculumNode* node = GetSelectedCurriculumNode(GetCurriculumWindow());
        return node ? node->name : "";
    }
    HWND Lesson() { return GetPaneWindow(PANE_LESSON); }
    // With id 0 it reads the window's own title, otherwise the text of that child control. Text
    // beyond 1023 characters is cut by the buffer.
    std::string TextOf(HWND window, int id = 0) {
        char text[1024] = "";
        if (id)
            GetDlgItemTextA(window, id, text, sizeof text);
        else
            GetWindowTextA(window, text, sizeof text);
        return text;
    }
    bool Enabled(HWND window, int id) { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; }
    // Selects the item of that label, as a click does (the selection change opens the node).
    void Choose(const char* label) {
        // TVGN_NEXTVISIBLE steps through expanded branches only, so a label under a collapsed
        // parent would end in the failure below. With equal labels the first from the top is
        // taken.
        for (HTREEITEM item = Item(nullptr, TVGN_ROOT); item; item = Item(item, TVGN_NEXTVISIBLE)) {
            TVITEMA data = {};
            char text[64] = "";
            data.mask = TVIF_TEXT | TVIF_HANDLE;
            data.hItem = item;
            data.pszText = text;
            data.cchTextMax = sizeof text;
            SendMessageA(Tree(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
            if (std::string(text) == label) {
                // The tree control reports a selection change only when the selection really
                // moves, so choosing the node already selected would open nothing. The run that
                // follows gives the lesson's timers time to show the page.
                SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                Run(40);
                return;
            }
        }
        ADD_FAILURE() << "no node " << label;
    }
    CGame* ClassGame() { return GetGameOfRoom(kRoomClass); }
    // The letters of the class room's board grid as a 16 x 16 board of the committed layout.
    std::vector<uint8_t> ShownBoard() {
        // Starts from zeros, where 0 is an empty square. The size must equal that of the boards
        // built with Put, since the tests compare whole vectors.
        std::vector<uint8_t> letters(kPositionBoardCells, 0);
        ReadBoardGridLetters(Board(), letters.data());
        return letters;
    }
    // A position written independently of the readers: words placed square by square.
    static void Put(std::vector<uint8_t>& board, int column, int row, bool down, const char* word) {
        for (int i = 0; word[i]; ++i) {
            // Squares are numbered row by row. On the side of 16, column 3 and row 7 give 7 * 16 +
            // 3 = 115, so "maison" across fills 115 to 120. Going down, the index grows by 16 per
            // letter.
            size_t at = static_cast<size_t>((down ? row + i : row) * kPositionBoardSide +
                                            (down ? column : column + i));
            // A square already taken keeps its letter, so the order of calls counts. On the
            // tutorial's third page "hotel" runs down column 6 from row 3 and its fifth letter
            // falls on 118, where the "s" of "maison" stands; the "s" stays.
            if (!board[at]) board[at] = static_cast<uint8_t>(word[i]);
        }
    }
    // Letters from left to right with empty cells left out, so a gap in the rack does not show in
    // the result and an empty rack gives "".
    std::string RackLetters() {
        std::string s;
        for (int k = 0; k < Rack()->Columns(); ++k) {
            uint8_t l = Rack()->GetCells()[k].letter;
            if (l) s += static_cast<char>(l);
        }
        return s;
    }
    // Tiles taken from the rack grid and laid on the board grid, as a drag does.
    void LayFromRack(int column, int row, bool down, const char* word) {
        // The rack must already be filled in the grid, not just in the player. If a letter is
        // missing, the assertion leaves the helper with the earlier letters already on the board.
        for (int i = 0; word[i]; ++i) {
            int k = 0;
            // The bound is tested first, so the cell past the end is not read. The first matching
            // cell from the left is taken.
            while (k < Rack()->Columns() && Rack()->GetCells()[k].letter != static_cast<uint8_t>(word[i]))
                ++k;
            ASSERT_LT(k, Rack()->Columns()) << "no " << word[i] << " on the rack";
            Rack()->PickUpTile(PackCellPosition(0, k));
            // This helper takes column before row, while PackCellPosition takes row first;
            // swapping them would lay the word mirrored about the diagonal.
            uint16_t square = down ? PackCellPosition(row + i, column) : PackCellPosition(row, column + i);
            ASSERT_TRUE(Board()->PlaceTile(word[i], square, 0));
            // Owner and home record the rack and the cell the tile came from. They are set after
            // PlaceTile, on the cell that now holds the tile.
            Board()->CellAt(square)->owner = Rack();
            Board()->CellAt(square)->home = PackCellPosition(0, k);
        }
    }
};

// ---- The room

TEST_F(ClassRoomTest, EnteringSetsTheRoomUpOnceAndLeavingUndoesTheEntry) {
    EnterRoom();
    RoomContext* context = GetRoomContext(kRoomClass);
    EXPECT_EQ(context->initialised, 1);
    EXPECT_EQ(context->releaseRoutine, DestroyClassRoomState);
    EXPECT_EQ(context->commandRoutine, reinterpret_cast<void*>(ClassRoomCommand));
    EXPECT_NE(context->accelerators, nullptr);
    ASSERT_NE(ClassGame(), nullptr);
    EXPECT_EQ(GetCurrentGame(), ClassGame());
    EXPECT_NE(GetClassRoomState(), nullptr);
    EXPECT_EQ(GetMainMenu(), nullptr) << "no menu bar in the class room";
    EXPECT_NE(GetTutorialFont(), nullptr);
    // The buttons stand on the room's own view.
    ASSERT_NE(Board(), nullptr);
    EXPECT_TRUE(IsWindowVisible(g_hBoardWnd));
    EXPECT_NE(GetRoomButton(1), nullptr);
    // Either player slot may be empty, so only the players present are checked for being human.
    for (CPlayer* player : {ClassGame()->m_pPlayers[1], ClassGame()->m_pPlayers[2]})
        if (player) {
            EXPECT_EQ(player->m_nKind, kPlayerHuman);
        }
    EXPECT_EQ(ClassGame()->m_nPlayerToMove, 1);

    // Kept to compare after the second entry: the same pointer shows that coming back did not
    // build another game.
    CGame* first = ClassGame();
    // Any value other than 0 would do. It is planted so that the 0 found after the switch can only
    // come from leaving the room.
    context->menu = 1853;
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    EXPECT_EQ(context->menu, 0) << "leaving clears the selection kept in the menu field";
    EXPECT_EQ(GetTutorialFont(), nullptr);
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    EXPECT_NE(GetTutorialFont(), nullptr) << "the font is made again";
    EXPECT_EQ(ClassGame(), first) << "the room is set up once";
}

TEST_F(ClassRoomTest, ReleasingTheRoomFreesItsStateAndTheLibraryMenu) {
    // A null context is answered with 0 and touches nothing, whereas a release with a context
    // returns 1.
    EXPECT_EQ(DestroyClassRoomState(nullptr, 0), 0);
    EnterRoom();
    RoomContext* context = GetRoomContext(kRoomClass);
    SetClassRoomMenu(kLibraryMenuKind);
    ASSERT_NE(GetLibraryMenu(), nullptr);
    context->menu = 2;
    // The second argument decides about the selection: 1 keeps context->menu at 2, 0 clears it.
    // The second call below finds the state already released and still returns 1, so releasing
    // twice is allowed.
    EXPECT_EQ(DestroyClassRoomState(context, 1), 1);
    EXPECT_EQ(context->state, nullptr);
    EXPECT_EQ(context->menu, 2) << "the current room keeps its selection";
    EXPECT_EQ(GetLibraryMenu(), nullptr);
    EXPECT_EQ(DestroyClassRoomState(context, 0), 1);
    EXPECT_EQ(context->menu, 0);
    // The library menu has just been released, so the window is left without a mode menu before
    // TearDown runs.
    SetModeMenu(nullptr, ClassRoomCommand);
}

TEST_F(ClassRoomTest, ResetRoomPlayersMakesEveryPlayerAHumanWithNoHistory) {
    EnterRoom();
    CGame* game = ClassGame();
    ASSERT_NE(game->m_pPlayers[2], nullptr);
    // The player's kind, the turn and the history are disturbed first, so that the checks after
    // the reset look at values that had to be put back.
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    game->SetPlayerToMove(2);
    RecordPlayedMove(game, nullptr, nullptr);
    ResetRoomPlayers(kRoomClass);
    EXPECT_EQ(game->m_pPlayers[2]->m_nKind, kPlayerHuman);
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    EXPECT_EQ(game->CurrentPlayer(), game->m_pPlayers[1]);
    EXPECT_EQ(GetHistoryPosition(game), 0);
}

// ---- The activities

TEST_F(ClassRoomTest, EachActivityOpensOnceAndClosesTheOthers) {
    EnterRoom();
    // One row per choice: the command, the panes it must show and the game type it must set. Rules
    // stands first and last, which also covers opening an activity again after others have closed
    // it.
    struct Case {
        int command;
        std::vector<int> panes;
        int gameType;
    } const cases[] = {
        {kActivityRules, {PANE_CURRICULUM, PANE_LESSON}, kGameRules},
        {kActivityTips, {PANE_HINTS_LIST, PANE_HINT}, kGameHints},
        {kActivityExercises, {PANE_EXERCISES_LIST, PANE_EXERCISE_QUESTION}, kGameExercises},
        {kActivityCommentedGames, {PANE_COMMENTED_GAMES_LIST}, kGameTypeNone},
        {kActivityRules, {PANE_CURRICULUM, PANE_LESSON}, kGameRules},
    };
    std::vector<int> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Command(c.command);
        EXPECT_EQ(g_nClassRoomActivity, c.command);
        EXPECT_EQ(ClassGame()->m_nGameType, c.gameType);
        std::vector<HWND> windows;
        for (int pane : c.panes) {
            windows.push_back(GetPaneWindow(pane));
            EXPECT_NE(windows.back(), nullptr) << pane;
            EXPECT_TRUE(IsPaneVisible(pane)) << pane;
        }
        // Panes that the new activity uses too are left out of the check, since they are rightly
        // open. On the first row the list is empty and nothing is checked.
        for (int pane : previous)
            if (std::find(c.panes.begin(), c.panes.end(), pane) == c.panes.end()) {
                EXPECT_EQ(GetPaneWindow(pane), nullptr) << "the activity before is closed: " << pane;
            }
        // The activity in progress chosen again changes nothing.
        Command(c.command);
        // Equal window handles show that the windows were left alone, not closed and made again.
        for (size_t i = 0; i < c.panes.size(); ++i) EXPECT_EQ(GetPaneWindow(c.panes[i]), windows[i]);
        previous = c.panes;
    }
    // Main menu closes the activity and goes to the lobby.
    Command(kActivityMainMenu);
    // After leaving, the activity stays at kActivityMainMenu and does not fall back to
    // kActivityNone, which is what Quit gives in the library.
    EXPECT_EQ(g_nClassRoomActivity, kActivityMainMenu);
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    for (int pane : previous) EXPECT_EQ(GetPaneWindow(pane), nullptr);
}

TEST_F(ClassRoomTest, MainMenuWithNothingOpenGoesToTheLobby) {
    EnterRoom();
    Command(kActivityMainMenu);
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    EXPECT_EQ(g_nClassRoomActivity, kActivityMainMenu);
}

TEST_F(ClassRoomTest, TheLibraryMenuIsLoadedOnceAndQuitTakesItAwayWithTheLibrary) {
    EnterRoom();
    SetClassRoomMenu(1);
    EXPECT_EQ(GetMainMenu(), nullptr) << "no other kind of menu";
    SetClassRoomMenu(kLibraryMenuKind);
    HMENU menu = GetLibraryMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMainMenu(), menu);
    EnterLibrary();
    EXPECT_EQ(g_nClassRoomActivity, kActivityLibrary);
    ASSERT_NE(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), nullptr);
    // The library and the commented games share one list pane, so an open pane alone would not
    // tell them apart; the list kind does.
    EXPECT_EQ(ClassGame()->m_nListKind, kListLibrary);
    EXPECT_EQ(ClassRoomLibraryCommand(main, kClassRoomLoadGameCommand, 0), TRUE);
    EXPECT_TRUE(IsPaneVisible(PANE_COMMENTED_GAMES_LIST)) << "Load game goes back to the list";
    EXPECT_EQ(ClassRoomCommand(main, CMD_IN_GAME_MENU, 0), FALSE) << "Escape is the main window's";
    // Quit: the library closes and the first page of buttons comes back with no menu bar, although
    // the class room is already the current room.
    Command(kClassRoomQuitCommand);
    EXPECT_EQ(GetMainMenu(), nullptr);
    EXPECT_EQ(g_nClassRoomActivity, kActivityNone);
    EXPECT_EQ(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), nullptr);
    EXPECT_NE(GetRoomButton(1), nullptr);
    EXPECT_EQ(GetRoomContext(kRoomClass)->menu, -1) << "the first page's marker";
    // Opening the library again installs the same menu.
    SetClassRoomMenu(kLibraryMenuKind);
    // The same handle shows that Quit takes the menu off the window but keeps it loaded, unlike
    // releasing the room, which frees it.
    EXPECT_EQ(GetLibraryMenu(), menu);
    EXPECT_EQ(GetMainMenu(), menu);
}

TEST_F(ClassRoomTest, TheLibraryButtonInstallsTheLibraryMenuBeforeTheLibrary) {
    EnterRoom();
    // The button is reached through the room's routine table, the way the shell would call it, so
    // the order of menu and library is the routine's own and not the test's.
    const RoomRoutines& routines = GetRoomRoutines(kRoomClass);
    ASSERT_NE(routines.buttonCommand, nullptr);
    // The library's first-time box is answered when it comes up.
    room_test::WhenDialogShows([](HWND box) { SendMessageA(box, WM_COMMAND, IDOK, 0); });
    // The watch above has to be set before this call: the box would hold the call until it is
    // answered. The result of stopping the watch is ignored, so the test passes whether or not the
    // box came up.
    routines.buttonCommand(g_hBoardWnd, 2);
    room_test::StopDialogWatch();
    ASSERT_NE(GetLibraryMenu(), nullptr);
    EXPECT_EQ(GetMainMenu(), GetLibraryMenu());
    EXPECT_EQ(g_nClassRoomActivity, kActivityLibrary);
    EXPECT_NE(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), nullptr);
}

// ---- The curriculum

TEST_F(ClassRoomTest, TheTreeHoldsTheCourseAndItsButtonsFollowTheTree) {
    EnterRoom();
    Command(kActivityRules);
    ASSERT_NE(GetCurriculumWindow(), nullptr);
    ASSERT_NE(Lesson(), nullptr);
    EXPECT_EQ(TextOf(GetCurriculumWindow()), Text(kTextCurriculumTitle));
    EXPECT_EQ(TextOf(Lesson()), Utf8ToCp1252("Règle"));
    // Nine items, headers and leaves alike; the braces and the course title add none.
    EXPECT_EQ(SendMessageA(Tree(), TVM_GETCOUNT, 0, 0), static_cast<LRESULT>(std::size(kNodes)));
    EXPECT_EQ(SelectedLabel(), kNodes[0].label) << "the first root item, opened by nothing";
    EXPECT_EQ(GetLessonRecord(kRoomClass), nullptr);
    // "Suivant >" walks the whole course in file order by the tree's keys; each node's buttons as
    // the tree allows. The treatise's box comes up on the way: its title alone over an empty text;
    // the RAFE node opens nothing without its voice set.
    std::string title = "unseen", body = "unseen";
    // Iteration i checks node i and then moves to i + 1, so nine nodes take eight presses, and the
    // last round breaks before pressing.
    for (size_t i = 0; i < std::size(kNodes); ++i) {
        SCOPED_TRACE(kNodes[i].label);
        EXPECT_EQ(SelectedLabel(), kNodes[i].label);
        // Called here so that the buttons are brought up to date with the current selection before
        // they are read.
        UpdateLessonNavButtons();
        EXPECT_EQ(Enabled(Lesson(), kLessonBackButton), kNodes[i].back);
        EXPECT_EQ(Enabled(Lesson(), kLessonNextButton), kNodes[i].next);
        if (i + 1 == std::size(kNodes)) break;
        // Looks one node ahead: the box comes up while the press for that node is being handled,
        // so the watch must be in place before the button message is sent.
        if (std::string(kNodes[i + 1].label) == "Traite du jeu")
            room_test::WhenDialogShows([&](HWND box) {
                title = TextOf(box);
                body = TextOf(box, kTreatiseEdit);
                SendMessageA(box, WM_COMMAND, IDOK, 0);
            });
        SendMessageA(Lesson(), WM_COMMAND, kLessonNextButton, 0);
        Run(40);
    }
    EXPECT_FALSE(room_test::StopDialogWatch()) << "the treatise's box came up";
    EXPECT_EQ(title, "Traite du jeu");
    // The variable began as "unseen", so an empty string here means the box was read and its edit
    // really was empty.
    EXPECT_EQ(body, "");
    EXPECT_TRUE(IsWindowVisible(GetCurriculumWindow())) << "the curriculum window comes back";
    EXPECT_FALSE(IsArchiveSlotOpen(kRafeVoiceSlot));
    // "< Retour" steps up.
    SendMessageA(Lesson(), WM_COMMAND, kLessonBackButton, 0);
    Run(20);
    EXPECT_EQ(SelectedLabel(), "Pratique");
}

TEST_F(ClassRoomTest, ABrokenCourseShowsItsErrorAndALessonMissingLeavesNoneOpen) {
    // A node line without its comma: text 2442, and the curriculum window goes unregistered.
    Pack("curriculum", {{"curriculum.txt", "{\r\nLes regles,HEADER\r\nSans virgule\r\n}\r\n"}});
    EnterRoom();
    // The list of shown messages is cleared just before the command, so comparing with a vector of
    // one proves that the error came up exactly once.
    services::g_Shown.clear();
    Command(kActivityRules);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>(1, Text(kTextCurriculumError)));
    EXPECT_EQ(GetCurriculumWindow(), nullptr);
    EXPECT_NE(GetPaneWindow(PANE_LESSON), nullptr);
    // Needed before the next course is tried: choosing the activity already in progress does
    // nothing, so the new data would not be read.
    CloseRules();
    // A course without "{": the same text over an empty tree.
    Pack("curriculum", {{"curriculum.txt", "Pas de cours ici."}});
    services::g_Shown.clear();
    Command(kActivityRules);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>(1, Text(kTextCurriculumError)));
    ASSERT_NE(GetCurriculumWindow(), nullptr);
    EXPECT_EQ(SendMessageA(Tree(), TVM_GETCOUNT, 0, 0), 0);
    CloseRules();
    // A chapter of a tutorial whose lesson is not in the data set opens nothing.
    Pack("curriculum", {{"curriculum.txt", "{\r\nAbsent,TUTORIAL\r\n{\r\nPage,CHAPTER,1,0\r\n}\r\n}\r\n"}});
    Command(kActivityRules);
    Choose("Page");
    EXPECT_EQ(GetLessonRecord(kRoomClass), nullptr);
    // With no lesson loaded the room's own accelerators must still be the current ones.
    EXPECT_EQ(GetCurrentAccelerators(), GetRoomContext(kRoomClass)->accelerators);
}

TEST_F(ClassRoomTest, AChapterShowsItsPageWithItsPositionAndAQuizStartsAtItsFirstPage) {
    EnterRoom();
    Command(kActivityRules);
    Choose("Troisieme page");
    LessonRecord* lesson = GetLessonRecord(kRoomClass);
    ASSERT_NE(lesson, nullptr);
    EXPECT_STREQ(lesson->name, "Tutoriel");
    EXPECT_EQ(TextOf(Lesson()), "Tutoriel");
    // The course file counts pages from 1 and the record from 0: CHAPTER,3 becomes currentPage 2,
    // and the label shows it as 3 again.
    EXPECT_EQ(lesson->currentPage, 2);
    EXPECT_EQ(TextOf(Lesson(), kLessonPageLabel), "Page 3 sur 3");
    EXPECT_EQ(TextOf(Lesson(), kLessonText), "Troisieme page.");
    std::vector<uint8_t> expected(kPositionBoardCells, 0);
    Put(expected, 3, 7, false, "maison");
    Put(expected, 6, 3, true, "hotel");
    EXPECT_EQ(ShownBoard(), expected);
    EXPECT_EQ(ClassGame()->m_nFlags, kLessonGameFlags);
    EXPECT_EQ(Enabled(Lesson(), kLessonNextButton), false) << "the last page";

    // The same lesson at another page: no reload.
    Choose("Premiere page");
    // The same record pointer as before shows that only the page changed.
    EXPECT_EQ(GetLessonRecord(kRoomClass), lesson);
    EXPECT_EQ(TextOf(Lesson(), kLessonPageLabel), "Page 1 sur 3");
    // The first page has one move, so "hotel" must be gone: a page's position replaces the one
    // before and is not added to it.
    expected.assign(kPositionBoardCells, 0);
    Put(expected, 3, 7, false, "maison");
    EXPECT_EQ(ShownBoard(), expected);

    // A quiz lesson asks for page -1 and starts at its first page.
    Choose("Quiz un");
    lesson = GetLessonRecord(kRoomClass);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->quiz, 1);
    EXPECT_EQ(lesson->currentPage, 0);
    EXPECT_EQ(TextOf(Lesson(), kLessonPageLabel), "Page 1 sur 2");
    EXPECT_EQ(TextOf(Lesson(), kLessonText), "Question du quiz.");
    // The button is judged only once the page is ready; before that either state is accepted.
    EXPECT_FALSE(Enabled(Lesson(), kLessonBackButton) && lesson->pageReady) << "a quiz has no way back";

    // A header empties the lesson window.
    Choose("Pratique");
    EXPECT_EQ(TextOf(Lesson(), kLessonText), "");
    EXPECT_EQ(TextOf(Lesson(), kLessonPageLabel), "");
    EXPECT_EQ(GetCurrentAccelerators(), GetRoomContext(kRoomClass)->accelerators);
}

TEST_F(ClassRoomTest, AQuizLessonEndsWithTheMenuAndAcceleratorsStillOn) {
    EnterRoom();
    Command(kActivityRules);
    Choose("Quiz un");
    LessonRecord* lesson = GetLessonRecord(kRoomClass);
    ASSERT_NE(lesson, nullptr);
    // Stepped past its last page, then another lesson: the finished quiz lesson has no report.
    lesson->currentPage = lesson->pageCount;
    SetTimer(Lesson(), kShowPageTimer, 5, nullptr);
    Run(20);
    EXPECT_EQ(lesson->finished, 1);
    services::g_Shown.clear();
    Choose("Premiere page");
    EXPECT_TRUE(services::g_Shown.empty()) << "no quiz number, no report";
    EXPECT_EQ(GetCurrentAccelerators(), GetRoomContext(kRoomClass)->accelerators);
    EXPECT_STREQ(GetLessonRecord(kRoomClass)->name, "Tutoriel");
}

TEST_F(ClassRoomTest, TheLessonWindowLaysItsControlsOutOnItsSize) {
    EnterRoom();
    Command(kActivityRules);
    Choose("Premiere page");
    // 400 by 300 is the outer size. The client area may be smaller, so it is measured afterwards
    // and the expected places are derived from it.
    SetWindowPos(Lesson(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(Lesson(), &client);
    // Window rectangles come in screen coordinates; both corners are converted so they can be
    // compared with the client area.
    auto place = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(Lesson(), id), &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(Lesson(), &tl);
        ScreenToClient(Lesson(), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    };
    RECT label = place(kLessonPageLabel), back = place(kLessonBackButton), next = place(kLessonNextButton),
         text = place(kLessonText);
    int middle = client.right / 2;
    EXPECT_EQ(label.right, client.right - 2);
    EXPECT_EQ(label.top, 2);
    EXPECT_EQ(back.right, middle - 10);
    EXPECT_EQ(next.left, middle + 10);
    EXPECT_EQ(back.bottom, client.bottom - 2);
    EXPECT_EQ(next.bottom, client.bottom - 2);
    EXPECT_EQ(text.left, 2);
    // The text takes the height left between the page label and the buttons. Across, a client area
    // 400 wide would put the end of Back at 190 and the start of Next at 210.
    EXPECT_EQ(text.top, label.bottom + 2);
    EXPECT_EQ(text.bottom, back.top);
}

// ---- Exercises

TEST_F(ClassRoomTest, ExercisesAreJudgedByThePlayOfTheMoveEntry) {
    EnterRoom();
    Command(kActivityExercises);
    ASSERT_EQ(GetExerciseCount(), 2);
    EXPECT_EQ(GetCurrentExercise(GetRoomContext(kRoomClass)), nullptr) << "none before a choice";
    HWND list = GetPaneWindow(PANE_EXERCISES_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendDlgItemMessageA(list, kExerciseList, LB_GETCOUNT, 0, 0), 2);
    CGame* game = GetCurrentGame();
    ASSERT_EQ(game, ClassGame());
    EXPECT_EQ(game->m_nGameType, kGameExercises);

    // Play with no exercise chosen: not the best answer.
    game->CurrentPlayer()->SetRack("cab");
    FillRackGrid(Rack(), game->CurrentPlayer()->m_Rack);
    // Column 7 and row 7 are H8, so this is the second exercise's own answer. It still counts as
    // missed, because no exercise has been chosen to judge it by.
    LayFromRack(7, 7, false, "cab");
    services::g_Shown.clear();
    EXPECT_FALSE(PlayPlacedWord(game));
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), CLoadedText(kTextExerciseMissed).Get());

    // The first exercise: its position, rack and question.
    SendDlgItemMessageA(list, kExerciseList, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the parent window, so the selection change a click would cause
    // is sent by hand.
    SendMessageA(list, WM_COMMAND, MAKEWPARAM(kExerciseList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(list, kExerciseList)));
    ASSERT_NE(GetCurrentExercise(GetRoomContext(kRoomClass)), nullptr);
    std::vector<uint8_t> expected(kPositionBoardCells, 0);
    Put(expected, 3, 7, false, "maison");
    EXPECT_EQ(ShownBoard(), expected);
    EXPECT_EQ(RackLetters(), "ouxyzab");
    EXPECT_EQ(TextOf(GetPaneWindow(PANE_EXERCISE_QUESTION), kExerciseQuestionEdit), "Ou placer OU ?\r\n");

    // The answer "mou 4H" goes down from column index 3, row index 7, where the M already lies.
    // Laying "ou" from row 8 of that column completes it; the other two cases fail by direction or
    // by column. The table reads the current exercise, so it has to come after the choice above.
    struct Case {
        int column, row;
        bool down;
        std::string shown;
    } const cases[] = {
        {3, 8, false, CLoadedText(kTextExerciseMissed).Get()}, // across under the M
        {4, 8, true, CLoadedText(kTextExerciseMissed).Get()},  // down from the A
        {3, 8, true,
         std::string("F\xC9LICITATIONS !\n ") + GetCurrentExercise(GetRoomContext(kRoomClass))->question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column * 100 + c.row);
        // The play commits nothing, so tiles of the case before may still lie on the board. They
        // must go back first, or "o" and "u" would be missing from the rack.
        ResetPlacement(game);
        LayFromRack(c.column, c.row, c.down, "ou");
        services::g_Shown.clear();
        EXPECT_FALSE(PlayPlacedWord(game)) << "an exercise's play commits nothing";
        ASSERT_FALSE(services::g_Shown.empty());
        EXPECT_EQ(services::g_Shown.back(), c.shown);
    }
}

// ---- Tips

TEST_F(ClassRoomTest, ATipShowsItsTextBoardAndRack) {
    EnterRoom();
    Command(kActivityTips);
    ASSERT_EQ(GetTipCount(), 2);
    HWND list = GetPaneWindow(PANE_HINTS_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendDlgItemMessageA(list, kTipList, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ClassGame()->m_nGameType, kGameHints);
    // The second pass shows the same tip over itself: letters or tiles left from the first would
    // change the board or the rack.
    for (int pass = 0; pass < 2; ++pass) {
        ShowTip(0);
        EXPECT_EQ(TextOf(GetPaneWindow(PANE_HINT), kTipTextEdit), "Jouez au centre.");
        std::vector<uint8_t> expected(kPositionBoardCells, 0);
        Put(expected, 3, 7, false, "maison");
        EXPECT_EQ(ShownBoard(), expected) << "the same position each time";
        EXPECT_EQ(RackLetters(), "eai");
    }
    // A tip whose moves cannot be read keeps its text, with an empty board and rack.
    ShowTip(1);
    EXPECT_EQ(TextOf(GetPaneWindow(PANE_HINT), kTipTextEdit), "Une position fausse.");
    EXPECT_EQ(ShownBoard(), std::vector<uint8_t>(kPositionBoardCells, 0));
    EXPECT_EQ(RackLetters(), "");
    CloseTips();
    EXPECT_EQ(GetTipCount(), 0);
    EXPECT_EQ(GetPaneWindow(PANE_HINTS_LIST), nullptr);
    EXPECT_EQ(g_nClassRoomActivity, kActivityNone);
}

// ---- The quiz

TEST_F(ClassRoomTest, TheQuizAsksEveryItemOnceAndGivesItsVerdicts) {
    EnterRoom();
    // A fixed seed makes the order of the questions the same in each run.
    LxSrand(20270101);
    StartQuiz();
    HWND quiz = GetQuizWindow();
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(ClassGame()->m_nGameType, kGameQuiz);
    EXPECT_FALSE(IsPaneVisible(PANE_ROOM_VIEW)) << "the quiz hides the board view";
    ASSERT_EQ(GetQuizItemCount(), 5);
    UpdateWindow(quiz);
    Pump();
    // A wrong answer keeps the question.
    int asked = GetCurrentQuizItem();
    // Answers run from 1 to 3 and choice commands from 0 to 2, so the right offset is answer - 1
    // and answer % 3 is the one after it: 1 gives 1, 2 gives 2, 3 gives 0. It can't hit the right
    // choice.
    int wrong = (GetQuizItems()[asked].answer % 3);
    services::g_Shown.clear();
    SendMessageA(quiz, WM_COMMAND, kQuizFirstChoiceCommand + wrong, 0);
    SendMessageA(quiz, WM_COMMAND, kQuizFirstChoiceCommand + wrong, 0);
    EXPECT_EQ(GetCurrentQuizItem(), asked);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>(2, Text(kTextQuizWrong)));
    // Right answers: every item once before any repeats.
    std::set<int> seen;
    // Starts with the question answered wrongly above, which is still being asked. The item is
    // read before the right answer is sent, because that answer moves the quiz on.
    for (int i = 0; i < 5; ++i) {
        int item = GetCurrentQuizItem();
        EXPECT_TRUE(seen.insert(item).second) << "item " << item << " asked twice";
        services::g_Shown.clear();
        SendMessageA(quiz, WM_COMMAND, kQuizFirstChoiceCommand + GetQuizItems()[item].answer - 1, 0);
        EXPECT_EQ(services::g_Shown, std::vector<std::string>(1, Text(kTextQuizRight)));
    }
    EXPECT_EQ(seen.size(), 5u);
    // A click outside every choice does nothing; on a choice it answers.
    UpdateWindow(quiz);
    Pump();
    services::g_Shown.clear();
    SendMessageA(quiz, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(services::g_Shown.empty());
    RECT choice = GetQuizChoiceRect(0);
    // An empty rectangle would make the click below miss, so the choice must have a width before a
    // point just inside its corner is used.
    ASSERT_GT(choice.right, choice.left);
    SendMessageA(quiz, WM_LBUTTONUP, 0, MAKELPARAM(choice.left + 1, choice.top + 1));
    // One verdict of either kind is enough: whether the first choice is right depends on the item
    // asked at this point.
    EXPECT_EQ(services::g_Shown.size(), 1u);
    // Closed by its own command: the board view and the first page of buttons come back.
    SendMessageA(quiz, WM_COMMAND, kQuizCloseCommand, 0);
    EXPECT_EQ(GetQuizWindow(), nullptr);
    EXPECT_FALSE(IsWindow(quiz));
    EXPECT_TRUE(IsPaneVisible(PANE_ROOM_VIEW));
    EXPECT_NE(GetRoomButton(1), nullptr);
    EXPECT_FALSE(IsArchiveSlotOpen(kQuizzesSlot));
}

TEST_F(ClassRoomTest, TheQuizFollowsTheRoomWindow) {
    EnterRoom();
    StartQuiz();
    HWND quiz = GetQuizWindow();
    ASSERT_NE(quiz, nullptr);
    // The room window resized: its moved routine lays the quiz out over it again.
    SetWindowPos(room, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    RECT client, shown;
    GetClientRect(room, &client);
    GetClientRect(quiz, &shown);
    EXPECT_EQ(shown.right, client.right);
    EXPECT_EQ(shown.bottom, client.bottom);
    // The client area is as wide as the size just set, so the quiz covers the full 900 and not a
    // width reduced by a frame.
    EXPECT_EQ(shown.right, 900);
}

TEST_F(ClassRoomTest, AQuizWithoutItemsIsRefusedBeforeAnyWindow) {
    // An item with a question but neither choices nor answer. It replaces the five good ones, so
    // the data set exists and yet holds nothing usable.
    Pack("quizzes", {{"q0.txt", "[QUESTION\r\nsans choix\r\n]"}});
    EnterRoom();
    services::g_Shown.clear();
    StartQuiz();
    EXPECT_EQ(GetQuizWindow(), nullptr);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>(1, Text(kTextClassRoomDataMissing)));
    // The refusal also closes the data set that had been opened to look for items.
    EXPECT_FALSE(IsArchiveSlotOpen(kQuizzesSlot));
}

TEST_F(ClassRoomTest, TheQuizLayoutFollowsTheRoomWindowsSize) {
    QuizLayout layout = ComputeQuizLayout(1100, 650);
    EXPECT_EQ(layout.layoutSide, 600) << "700 x 700 needs a height of 700";
    EXPECT_EQ(layout.unitWidth, 60);
    EXPECT_EQ(layout.choiceHeight, 18);
    // Whole-number division, so the order of multiplying and dividing matters: 1100 * 140 / 512 is
    // 300, plus 10 makes 310. The top is 650 * 96 / 512 = 121.
    EXPECT_EQ(layout.question.left, 1100 * 140 / 512 + 10);
    EXPECT_EQ(layout.question.top, 650 * 96 / 512);
    // 287 * 650 / 512 is 364, less 10 gives 354, and the first choice stands 100 above it at 254.
    EXPECT_EQ(layout.choices[1].y, 287 * 650 / 512 - 10);
    EXPECT_EQ(layout.choices[0].y, layout.choices[1].y - 100);
    EXPECT_EQ(ComputeQuizLayout(800, 800).layoutSide, 800);
    int question = 0, choice = 0;
    QuizFontHeights(1100, &question, &choice);
    EXPECT_EQ(question, 15);
    EXPECT_EQ(choice, 12);
    // The narrower room window must give the smaller question font: 10 at a width of 1000 against
    // 15 at 1100.
    QuizFontHeights(1000, &question, &choice);
    EXPECT_EQ(question, 10);
}

// The rating of a quiz lesson: the published rows at 0 and 100, and quiz 401 at 50.
TEST(QuizRating, RowsGiveThePublishedRatings) {
    struct Row {
        int quiz, at0, at100;
    } const rows[] = {
        {401, 1176, 1659}, {402, 1210, 1818}, {403, 1379, 1848}, {404, 1079, 1757}, {405, 1222, 1848},
        {406, 1325, 1826}, {407, 1142, 1852}, {408, 1373, 1951}, {409, 1210, 1923}, {410, 1318, 1975},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(QuizRating(r.quiz, 0), r.at0) << r.quiz;
        EXPECT_EQ(QuizRating(r.quiz, 100), r.at100) << r.quiz;
    }
    // Halfway between 1176 and 1659 would be about 1417, so this value shows that the rating does
    // not follow a straight line between the ends of the row.
    EXPECT_EQ(QuizRating(401, 50), 1486);
    EXPECT_EQ(QuizRating(0, 50), -1) << "no row for the quiz lessons of this program";
    // One past the last row, 410: a number outside the table gives -1 just as 0 does, and no
    // neighbouring row is used.
    EXPECT_EQ(QuizRating(411, 50), -1);
}

} // namespace
