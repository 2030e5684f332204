// The road of the game panels, end to end: a classic game against the computer with the bag,
// players, clock, move list and comment panels beside the board, each saved as a PNG; the move
// list stepped back and forward; the game saved through the file dialog, the program quit and
// started again, the game opened from the lobby and played on; then played to its end and the
// score sheet printed from the end-of-game dialog, to a PDF file without a printer.
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "core/crossagrams.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/zvprn/zvprn.h"
#include "play/game_settings.h"
#include "play/in_game_menu.h"
#include "play/new_game_dialog.h"
#include "play/options_dialog.h"
#include "shell/file_dialog.h"
#include "shell/pane_registry.h"
#include "testing/test_support.h"
#include "view/clock_panel.h"
#include "view/game_panels.h"
#include "view/move_list_panel.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

constexpr int kLobbyLoadButtons[] = {1165, 1168, 1170};
const char kSaveName[] = "Partie du road";

// The panels a classic game shows beside the board.
struct PanelCase {
    int slot;
    const char* name;
};
constexpr PanelCase kGamePanels[] = {
    {PANE_BAG, "bag"},     {PANE_PLAYER_1, "player-1"},   {PANE_PLAYER_1 + 1, "player-2"},
    {PANE_CLOCK, "clock"}, {PANE_MOVE_LIST, "move-list"}, {PANE_USER_COMMENT, "comment"},
};

// Saves each panel of the game that is shown. The default layout lets fixed-size panels stand
// over one another on a screen of 1024 x 768, so each is raised for its picture.
void SavePanelPngs(const std::string& step) {
    for (const PanelCase& panel : kGamePanels) {
        HWND window = GetPaneWindow(panel.slot);
        if (window == nullptr || !IsWindowVisible(window)) continue;
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Settle();
        SaveWindowPng(step + "-panel-" + panel.name, window);
    }
}

// The text of the open message box.
std::string BoxText() {
    char text[1024] = "";
    GetDlgItemTextA(GetOpenMessageBox(), BOX_TEXT_CONTROL, text, sizeof text);
    return text;
}

// The tiles of the committed board.
std::array<uint8_t, sizeof(CGame::m_Board)> BoardOf(CGame* game) {
    std::array<uint8_t, sizeof(CGame::m_Board)> b;
    std::memcpy(b.data(), game->m_Board, b.size());
    return b;
}

int TilesOf(const std::array<uint8_t, sizeof(CGame::m_Board)>& board) {
    int n = 0;
    for (uint8_t l : board) n += l != 0;
    return n;
}

// Types a name into a file dialog's name edit, the edit cleared first.
void TypeFileName(HWND dialog, const char* name) {
    HWND edit = GetDlgItem(dialog, IDC_FILE_NAME);
    ClickWindow(edit);
    SetWindowTextA(edit, "");
    for (const char* c = name; *c; ++c) {
        char ch = *c;
        UINT vk = ch >= 'a' && ch <= 'z' ? static_cast<UINT>(ch - 'a' + 'A') : static_cast<UINT>(ch);
        TypeKey(vk, static_cast<BYTE>(ch));
    }
}

// A program's standard output, run without a shell: "" when it fails.
// Clicks the list row whose text ends with the name: true when there is one.
bool ClickListRow(HWND list, const std::string& name) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH + 2] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof text))
            continue;
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        std::string row = text;
        if (row.size() < name.size() || row.compare(row.size() - name.size(), name.size(), name) != 0)
            continue;
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        ClickAt(p);
        return true;
    }
    return false;
}

// The composed screen's pixels under a window, row by row.
std::vector<DWORD> ScreenOfWindow(HWND window) {
    UserComposeScreen();
    RECT r;
    GetWindowRect(window, &r);
    std::vector<DWORD> pixels;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kScreenHeight); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, kScreenWidth); ++x)
            pixels.push_back(ScreenPixels()[y * kScreenWidth + x] & 0xFFFFFF);
    return pixels;
}

// No visible top-level window above this one covers any of it.
bool NothingOver(HWND window) {
    RECT mine;
    GetWindowRect(window, &mine);
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT theirs, both;
        GetWindowRect(above, &theirs);
        if (IsWindowVisible(above) && IntersectRect(&both, &mine, &theirs)) return false;
    }
    return true;
}

// The page a dialog shows under the middle of its tabs: the window there, or the parent of the
// control there.
HWND ShownPage(HWND tabs, int control) {
    RECT area;
    GetWindowRect(tabs, &area);
    HWND under = WindowFromPoint(POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    return GetDlgItem(under, control) ? under : GetParent(under);
}

// The bag is off by default: the options dialog's graphics page puts it beside the board.
void ShowTheBag(const std::string& png) {
    HWND menu = OpenInGameMenu();
    ASSERT_NE(menu, nullptr);
    ClickWindow(GetDlgItem(menu, kMenuOptions));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Options") != nullptr; }));
    Settle();
    HWND options = VisibleWindow("Options");
    HWND tabs = GetDlgItem(options, kOptionsTabs);
    RECT tab;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab)));
    POINT at = {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ClientToScreen(tabs, &at);
    ClickAt(at);
    HWND page = ShownPage(tabs, kBagBox);
    HWND bag = GetDlgItem(page, kBagBox);
    ASSERT_NE(bag, nullptr) << "the graphics page";
    ASSERT_EQ(IsDlgButtonChecked(page, kBagBox), BST_UNCHECKED);
    ClickWindow(bag);
    EXPECT_EQ(IsDlgButtonChecked(page, kBagBox), BST_CHECKED);
    SavePng(png);
    ClickWindow(GetDlgItem(options, IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Options") == nullptr; }));
    // The change is for this game: the profile keeps its own.
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the profile question";
    Settle();
    ASSERT_TRUE(AnswerBox("&Non"));
    Settle();
    if (HWND still = VisibleWindow("Lexadore: Mode Standard")) {
        ClickWindow(GetDlgItem(still, kMenuResume));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lexadore: Mode Standard") == nullptr; }));
    }
    Settle();
}


class PanelsRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        ProgramRoad::SetUp();
        PngPrefix() = "panels-";
        m_Out = m_Runtime / "printed";
        fs::create_directories(m_Out);
        // No printer: the score sheet is kept as a PDF file.
        const char* cups = getenv("CUPS_SERVER");
        m_HadCups = cups != nullptr;
        if (cups) m_Cups = cups;
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    }
    void TearDown() override {
        if (m_HadCups)
            setenv("CUPS_SERVER", m_Cups.c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        if (!m_Saved.empty()) fs::remove(m_Saved);
        PngPrefix() = "road-";
        ProgramRoad::TearDown();
    }
    fs::path m_Out, m_Saved;
    bool m_HadCups = false;
    std::string m_Cups;
};

TEST_F(PanelsRoadTest, PanelsMoveListSaveReopenAndPrintedScoreSheet) {
    StartDisplay();
    std::string human, computer;
    std::array<uint8_t, sizeof(CGame::m_Board)> savedBoard{};
    int savedRecords = 0, savedHumanTotal = 0, savedComputerTotal = 0;
    {
        Program program;
        CGame* game = StartStandardGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(HumanToMove(game));
        ASSERT_EQ(game->m_nPlayerCount, 2);
        human = Human(game)->m_szName;
        computer = game->PlayerAt(2)->m_szName;
        SavePng("01-game-screen");
        // The file the save will write, none before it.
        std::string host;
        ASSERT_TRUE(MapPathToHost((std::string(GetUserFolder()) + "\\" + kSaveName + ".LXB").c_str(), &host));
        m_Saved = host;
        fs::remove(m_Saved);

        // The panels beside the board.
        ShowTheBag("02-options");
        SavePng("02-bag-shown");
        for (const PanelCase& panel : kGamePanels) {
            HWND window = GetPaneWindow(panel.slot);
            ASSERT_NE(window, nullptr) << panel.name;
            EXPECT_TRUE(IsWindowVisible(window)) << panel.name;
        }
        SavePanelPngs("02");

        // Two moves and the computer's replies; the board after each record.
        std::vector<std::array<uint8_t, sizeof(CGame::m_Board)>> positions{BoardOf(game)};
        for (int m = 0; m < 2; ++m) {
            PlayAMove(game);
            positions.push_back(BoardOf(game));
            SavePng("03-after-move-" + std::to_string(m + 1));
        }
        SavePanelPngs("04");
        HWND moveList = GetPaneWindow(PANE_MOVE_LIST);
        HWND list = GetDlgItem(moveList, kMoveListControl);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), GetHistoryCount(game)) << "one row a record";

        // The move list stepped back to the position before the computer's last reply, then
        // forward to the latest.
        std::array<uint8_t, sizeof(CGame::m_Board)> latest = BoardOf(game);
        int records = GetHistoryCount(game);
        ClickWindow(GetDlgItem(moveList, kMoveListBackButton));
        ASSERT_TRUE(WaitUntil([&] { return GetHistoryPosition(game) == records - 1; }));
        Settle();
        EXPECT_LT(TilesOf(BoardOf(game)), TilesOf(latest)) << "the earlier position";
        EXPECT_LT(Room()->boardGrid->CountTiles(), TilesOf(latest)) << "the board shows the earlier position";
        SavePng("05-move-list-back");
        ClickWindow(GetDlgItem(moveList, kMoveListForwardButton));
        ASSERT_TRUE(WaitUntil([&] { return GetHistoryPosition(game) == records; }));
        Settle();
        EXPECT_EQ(BoardOf(game), latest) << "the latest position again";
        EXPECT_EQ(Room()->boardGrid->CountTiles(), TilesOf(latest));
        SavePng("06-move-list-forward");

        // Saved from the in-game menu through the file dialog, a name typed.
        HWND menu = OpenInGameMenu();
        ASSERT_NE(menu, nullptr);
        SavePng("07-in-game-menu");
        ClickWindow(GetDlgItem(menu, kMenuSave));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sauvegarder un fichier") != nullptr; }));
        Settle();
        HWND dialog = VisibleWindow("Sauvegarder un fichier");
        char proposed[64] = "";
        GetDlgItemTextA(dialog, IDC_FILE_NAME, proposed, sizeof proposed);
        EXPECT_STREQ(proposed, "Lexadore 31-12-2004") << "the mode and the driven date";
        TypeFileName(dialog, kSaveName);
        SavePng("08-save-dialog");
        ClickWindow(GetDlgItem(dialog, IDC_FILE_SAVE));
        ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the saved message";
        Settle();
        SavePng("09-saved");
        ASSERT_TRUE(AnswerBox("OK") || AnswerBox("&OK"));
        Settle();

        ASSERT_TRUE(fs::exists(m_Saved)) << m_Saved;
        std::ifstream in(m_Saved, std::ios::binary);
        std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CGame* read = CreateGameRecord();
        ASSERT_NE(read, nullptr);
        EXPECT_GE(ReadSavedGame(read, image.data(), image.size()), 0) << "the core's reader takes the file";
        EXPECT_EQ(GetHistoryCount(read), records);
        EXPECT_STREQ(read->PlayerAt(1)->m_szName, human.c_str());
        EXPECT_STREQ(read->PlayerAt(2)->m_szName, computer.c_str());
        DestroyGameRecord(read);

        savedBoard = latest;
        savedRecords = records;
        savedHumanTotal = Human(game)->m_nTotal;
        savedComputerTotal = game->PlayerAt(2)->m_nTotal;
        EXPECT_EQ(program.Quit(), 0);
    }

    // The program again: the saved game opened from the lobby.
    Program program;
    ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    ClickWindow(FirstButton(GetLobbyDialog(), kLobbyLoadButtons, std::size(kLobbyLoadButtons)));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Charger un fichier") != nullptr; }));
    Settle();
    HWND dialog = VisibleWindow("Charger un fichier");
    const std::vector<DWORD> loneList = ScreenOfWindow(GetDlgItem(dialog, IDC_FILE_LIST));
    // The saved game chosen in the list puts its name in the edit.
    ASSERT_TRUE(ClickListRow(GetDlgItem(dialog, IDC_FILE_LIST), std::string(kSaveName) + ".LXB"));
    char chosen[64] = "";
    GetDlgItemTextA(dialog, IDC_FILE_NAME, chosen, sizeof chosen);
    EXPECT_EQ(std::string(chosen), std::string(kSaveName) + ".LXB");
    SavePng("10-open-dialog");
    ClickWindow(GetDlgItem(dialog, IDC_FILE_LOAD));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Charger un fichier") == nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetCurrentGame() != nullptr; }));
    CGame* game = GetCurrentGame();
    ASSERT_TRUE(AdvanceUntil([&] { return HumanToMove(game); }, 20)) << "the human to move, as saved";
    Settle();
    SavePng("11-reopened");
    EXPECT_EQ(BoardOf(game), savedBoard) << "the position saved";
    EXPECT_EQ(Room()->boardGrid->CountTiles(), TilesOf(savedBoard)) << "the board shows it";
    EXPECT_EQ(GetHistoryCount(game), savedRecords);
    EXPECT_EQ(std::string(Human(game)->m_szName), human);
    EXPECT_EQ(std::string(game->PlayerAt(2)->m_szName), computer);
    EXPECT_EQ(Human(game)->m_nTotal, savedHumanTotal);
    EXPECT_EQ(game->PlayerAt(2)->m_nTotal, savedComputerTotal);
    for (const PanelCase& panel : kGamePanels) {
        HWND window = GetPaneWindow(panel.slot);
        if (panel.slot == PANE_BAG) continue;
        EXPECT_TRUE(window != nullptr && IsWindowVisible(window)) << panel.name << " after the opening";
    }

    // The in-game menu's Charger: the menu goes, and the file dialog stands alone on top, its list
    // drawn as the lobby's dialog drew it; cancelled, the game goes on.
    {
        HWND menu = OpenInGameMenu();
        ASSERT_NE(menu, nullptr);
        ClickWindow(GetDlgItem(menu, kMenuLoad));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Charger un fichier") != nullptr; }));
        Settle();
        HWND fromMenu = VisibleWindow("Charger un fichier");
        EXPECT_FALSE(IsWindow(menu) && IsWindowVisible(menu)) << "the menu window stays over the dialog";
        EXPECT_TRUE(NothingOver(fromMenu)) << "the file dialog is top-most";
        EXPECT_EQ(ScreenOfWindow(GetDlgItem(fromMenu, IDC_FILE_LIST)), loneList)
            << "the list is drawn as a lone file dialog draws it";
        SavePng("11b-load-from-menu");
        ClickWindow(GetDlgItem(fromMenu, IDCANCEL));
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Charger un fichier") == nullptr; }));
        Settle();
        EXPECT_EQ(GetCurrentGame(), game) << "the game goes on";
    }

    // Played on, the bag shown again (the profile kept its own options).
    ShowTheBag("12-options-again");
    PlayAMove(game);
    SavePng("13-played-on");

    // Passes to the end, then the score sheet printed from the end-of-game dialog.
    ZvprnSetFallbackFolder(m_Out.string());
    for (int turn = 0; turn < 60 && game->m_nState == kGamePlaying; ++turn) {
        if (HumanToMove(game)) {
            ClickAt(ScreenOfButton(kSlotPass));
            if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
        }
        AdvanceUntil(
            [&] {
                return game->m_nState != kGamePlaying || HumanToMove(game) ||
                       GetOpenMessageBox() != nullptr || VisibleWindow("Fin de partie");
            },
            50);
        if (GetOpenMessageBox() != nullptr && game->m_nState != kGamePlaying) break;
        // The computer's pass or exchange is told in a box of its own.
        if (GetOpenMessageBox() != nullptr && !HumanToMove(game)) AnswerBox("&OK");
    }
    ASSERT_NE(game->m_nState, kGamePlaying) << "the game ends";
    for (int i = 0; i < 4 && !VisibleWindow("Fin de partie"); ++i) {
        if (!WaitUntil([] { return GetOpenMessageBox() != nullptr || VisibleWindow("Fin de partie"); }))
            break;
        if (GetOpenMessageBox() != nullptr) {
            Settle();
            DisplayInjectKey(VK_RETURN, '\r');
            WaitUntil([] { return GetOpenMessageBox() == nullptr; });
        }
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") != nullptr; }));
    ASSERT_TRUE(WaitForTheTimedNoticeToGo());
    Settle();
    SavePng("14-end-of-game");
    SavePanelPngs("15");
    int humanFinal = Human(game)->m_nTotal, computerFinal = game->PlayerAt(2)->m_nTotal;
    ClickWindow(GetDlgItem(VisibleWindow("Fin de partie"), kEndOfGamePrint));
    if (WaitUntil([] { return GetOpenMessageBox() != nullptr || !ZvprnLastFile().empty(); }) &&
        GetOpenMessageBox() != nullptr) {
        Settle();
        SavePng("16-no-printer");
        // The question names the buttons it stands over.
        std::string question = BoxText();
        EXPECT_NE(question.find("cliquez sur Oui"), std::string::npos) << question;
        EXPECT_NE(question.find("cliquez sur Non"), std::string::npos) << question;
        EXPECT_EQ(question.find("OK"), std::string::npos) << question;
        ASSERT_TRUE(AnswerBox("&Oui"));
    }
    ASSERT_TRUE(WaitUntil([] { return !ZvprnLastFile().empty(); })) << ZvprnLastError();
    fs::path pdf = ZvprnLastFile();
    EXPECT_EQ(pdf.parent_path(), m_Out);
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    // Where the sheet went is said.
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the file named";
    Settle();
    SavePng("17-sheet-kept");
    EXPECT_NE(BoxText().find(Utf8ToCp1252(pdf.string())), std::string::npos) << BoxText();
    ASSERT_TRUE(AnswerBox("OK") || AnswerBox("&OK"));
    Settle();
    std::string text = test_support::ProgramOutput({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_NE(text.find("Passe"), std::string::npos) << "the passes say what they were:\n" << text;
    // The names are the game's (Windows-1252); pdftotext writes UTF-8.
    EXPECT_NE(text.find(Cp1252ToUtf8(human)), std::string::npos) << text;
    EXPECT_NE(text.find(Cp1252ToUtf8(computer)), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(humanFinal)), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(computerFinal)), std::string::npos) << text;
    ASSERT_TRUE(VisibleWindow("Fin de partie") != nullptr) << "the dialog stays after printing";
    Settle();
    ClickWindow(GetDlgItem(VisibleWindow("Fin de partie"), kEndOfGameBack));
    if (!WaitUntil([] { return VisibleWindow("Fin de partie") == nullptr; })) {
        SavePng("18-end-of-game-stays");
        ADD_FAILURE() << "the end-of-game dialog stays; box: " << (GetOpenMessageBox() ? BoxText() : "none");
        return;
    }
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

// The game screen on each screen size a new profile's layout is made for: every panel a game of
// the play room can show (those this game hides too, placed by the layout all the same) stands
// inside the room window, off the board, its frame, the rack and their buttons and the Menu
// button, and no two over each other, the players list of Duplicate taking the player panels'
// place. The players' racks panel fits beside the board on the largest screen only.
TEST_F(PanelsRoadTest, EachScreenSizesLayoutKeepsThePanelsApartAndOffTheBoard) {
    struct ScreenSize {
        int width, height;
        bool racksPanel; // the layout finds the players' racks panel a place
    };
    const ScreenSize sizes[] = {{800, 600, false}, {1024, 768, false}, {1280, 1024, false}, {1600, 1200, true}};
    const int gamePanels[] = {6,  7,  8,  11, PANE_PLAYERS_RACKS,    PANE_CLOCK,        20,
                              21, 22, 23, 24, PANE_CROSSAGRAMS_LIST, PANE_PLAYERS_LIST, PANE_USER_COMMENT};
    struct Area {
        std::string what;
        RECT r;
        int slot;
    };
    auto text = [](const Area& a) {
        return a.what + " (" + std::to_string(a.r.left) + ", " + std::to_string(a.r.top) + ")-(" +
               std::to_string(a.r.right) + ", " + std::to_string(a.r.bottom) + ")";
    };
    auto overlap = [](const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    auto takesPlayersPlace = [](int a, int b) {
        return (a == PANE_PLAYERS_LIST && b >= PANE_PLAYER_1 && b < PANE_PLAYER_1 + 4) ||
               (b == PANE_PLAYERS_LIST && a >= PANE_PLAYER_1 && a < PANE_PLAYER_1 + 4);
    };
    for (const ScreenSize& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = size.width;
        options.height = size.height;
        ASSERT_TRUE(DisplayStart(&options));
        // A profile made on this screen takes the layout made for it.
        program_user::Prepared user;
        program_user::Prepare(m_Dist, ("Ecran" + name).c_str(), &user);
        {
            Program program;
            CGame* game = StartStandardGame();
            ASSERT_NE(game, nullptr);
            ShowTheBag("30-options-" + name);
            SavePng("31-game-screen-" + name);
            RECT room;
            ASSERT_TRUE(GetWindowRect(GetPaneWindow(PANE_ROOM_WINDOW), &room));
            std::vector<Area> board;
            for (int slot : {kSlotBoardFrame, kSlotRackFrame, kSlotShuffle, kSlotExchange, kSlotPass, kSlotCancel,
                             kSlotEvaluate, kSlotPlay})
                board.push_back({"scene object " + std::to_string(slot), ScreenRectOfObject(slot), slot});
            RECT menu;
            ASSERT_TRUE(GetMenuButton() != nullptr && GetWindowRect(GetMenuButton(), &menu));
            board.push_back({"the Menu button", menu, -1});
            std::vector<Area> panels;
            int shown = 0;
            for (int slot : gamePanels) {
                if (slot == PANE_PLAYERS_RACKS && !size.racksPanel) continue;
                HWND window = GetPaneWindow(slot);
                ASSERT_NE(window, nullptr) << slot;
                RECT r;
                GetWindowRect(window, &r);
                char caption[64] = "";
                GetWindowTextA(window, caption, sizeof caption);
                panels.push_back({"slot " + std::to_string(slot) + " " + caption, r, slot});
                shown += IsWindowVisible(window) ? 1 : 0;
            }
            EXPECT_GE(shown, 6) << "the players, the clock, the bag, the move list, the comments, the mentor";
            for (size_t i = 0; i < panels.size(); ++i) {
                const RECT& r = panels[i].r;
                EXPECT_TRUE(r.left >= room.left && r.top >= room.top && r.right <= room.right && r.bottom <= room.bottom)
                    << text(panels[i]) << " inside the room window";
                // The CrossAgrams list shows on the CrossAgrams screen only, without the others.
                if (panels[i].slot == PANE_CROSSAGRAMS_LIST) continue;
                for (const Area& b : board) EXPECT_FALSE(overlap(r, b.r)) << text(panels[i]) << " over " << text(b);
                for (size_t j = i + 1; j < panels.size(); ++j) {
                    if (takesPlayersPlace(panels[i].slot, panels[j].slot) ||
                        panels[j].slot == PANE_CROSSAGRAMS_LIST)
                        continue;
                    EXPECT_FALSE(overlap(r, panels[j].r)) << text(panels[i]) << " over " << text(panels[j]);
                }
            }
            EXPECT_EQ(program.Quit(), 0);
        }
        DisplayStop();
        program_user::Forget(user);
    }
}

// A game timed by the move: the human's clock runs out on the driven clock, the turn goes to the
// computer without a move of the human's, and the next turn starts the human's clock afresh.
TEST_F(PanelsRoadTest, AMoveClockRunningOutLosesTheTurn) {
    StartDisplay();
    Program program;
    CGame* game = StartStandardGame([&](HWND dialog) {
        HWND page = ShownPage(GetDlgItem(dialog, kNewGameTabs), kPageTimedBox);
        ASSERT_NE(GetDlgItem(page, kPageTimedBox), nullptr) << "the general page";
        ClickWindow(GetDlgItem(page, kPageTimedBox));
        ClickWindow(GetDlgItem(page, kPagePerMoveRadio));
        ASSERT_EQ(IsDlgButtonChecked(page, kPageTimedBox), BST_CHECKED);
        ASSERT_EQ(IsDlgButtonChecked(page, kPagePerMoveRadio), BST_CHECKED);
        SavePng("20-timed-game");
    });
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->m_bTimed);
    int32_t allowance = game->m_nTurnTime;
    ASSERT_GT(allowance, 0);
    ASSERT_TRUE(HumanToMove(game));
    HWND clock = GetPaneWindow(PANE_CLOCK);
    ASSERT_TRUE(clock != nullptr && IsWindowVisible(clock));
    SaveWindowPng("21-panel-clock-running", clock);

    int humanTotal = Human(game)->m_nTotal;
    std::string rack = Human(game)->m_Rack;
    // The driven clock moves on a timer period at a time, each step once the move clock shows it:
    // the panel's timer comes only when the program has nothing else to do, so a slow program
    // (under the sanitizers) would otherwise see many periods at once.
    DWORD start = GetTickCount();
    bool lost = false;
    for (int32_t step = 0; !lost && step < allowance / static_cast<int32_t>(kClockTimerPeriod) + 20; ++step) {
        ClockAdvance(kClockTimerPeriod);
        const int32_t shown = allowance - static_cast<int32_t>(GetTickCount() - start) + static_cast<int32_t>(kClockTimerPeriod);
        ASSERT_TRUE(WaitUntil([&] { return !HumanToMove(game) || Human(game)->m_nClock <= shown; }))
            << "the move clock follows the time";
        lost = !HumanToMove(game);
    }
    ASSERT_TRUE(lost) << "the turn is lost";
    DWORD took = GetTickCount() - start;
    EXPECT_GE(took, static_cast<DWORD>(allowance)) << "not before the clock ran out";
    EXPECT_LT(took, static_cast<DWORD>(allowance) + 2000) << "as soon as it ran out";
    Settle();
    SavePng("22-time-out");
    ASSERT_NE(GetOpenMessageBox(), nullptr) << "the lost turn is told";
    DisplayInjectKey(VK_RETURN, '\r');
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() == nullptr; }));
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(Human(game)->m_nTotal, humanTotal) << "nothing scored";
    EXPECT_EQ(std::string(Human(game)->m_Rack), rack) << "the rack kept";
    EXPECT_FALSE(Human(game)->m_bClockExpired) << "a move clock does not end the game";

    // The computer moves; the human's clock starts again with the whole allowance.
    ASSERT_TRUE(AdvanceUntil([&] { return game->CurrentPlayer() != Human(game); }, 50)) << "the turn passes";
    AwaitComputerTurn(game);
    ASSERT_TRUE(HumanToMove(game));
    EXPECT_GT(Human(game)->m_nClock, allowance - 1000);
    SaveWindowPng("23-panel-clock-next-turn", clock);
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

// A game timed by the game: the clocks stand still while the in-game menu is open, however
// long the driven clock runs on, and go on from the same time once it is closed.
TEST_F(PanelsRoadTest, TheClocksHoldWhileTheMenuIsOpen) {
    StartDisplay();
    Program program;
    CGame* game = StartStandardGame([&](HWND dialog) {
        HWND page = ShownPage(GetDlgItem(dialog, kNewGameTabs), kPageTimedBox);
        ASSERT_NE(GetDlgItem(page, kPageTimedBox), nullptr) << "the general page";
        ClickWindow(GetDlgItem(page, kPageTimedBox));
        ClickWindow(GetDlgItem(page, kPagePerGameRadio));
        ASSERT_EQ(IsDlgButtonChecked(page, kPagePerGameRadio), BST_CHECKED);
    });
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->m_bTimed);
    ASSERT_EQ(game->m_nTimingMode, kTimingGameTime);
    ASSERT_TRUE(HumanToMove(game));
    HWND clock = GetPaneWindow(PANE_CLOCK);
    ASSERT_TRUE(clock != nullptr && IsWindowVisible(clock));
    SetWindowPos(clock, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The clock runs for a while: a time that is not its allowance.
    DWORD start = GetTickCount();
    ASSERT_TRUE(AdvanceUntil([&] { return GetTickCount() - start >= 37000; }, kClockTimerPeriod));
    Settle();
    ASSERT_STRNE(FormatMoveClock(game).text, "") << "the human's clock";
    int32_t before = Human(game)->m_nClock, totalBefore = game->m_nElapsedTime;
    SaveWindowPng("30-panel-clock-before-menu", clock);

    // The clocks may count the driven time that passes while the menu opens (the clicks and the
    // settles move the clock, the more so the slower the program runs), and one clock period
    // before it, never more.
    DWORD opening = GetTickCount();
    HWND menu = OpenInGameMenu();
    ASSERT_NE(menu, nullptr);
    std::string shown = FormatMoveClock(game).text, total = game->m_szDuration;
    int32_t held = Human(game)->m_nClock;
    const int32_t openingSlack = static_cast<int32_t>(GetTickCount() - opening + kClockTimerPeriod);
    EXPECT_LE(before - held, openingSlack) << "held from the menu's opening";
    DWORD opened = GetTickCount();
    ASSERT_TRUE(AdvanceUntil([&] { return GetTickCount() - opened >= 60000; }, kClockTimerPeriod))
        << "a minute with the menu open";
    SavePng("31-menu-open-a-minute");
    SaveWindowPng("31-panel-clock-menu-open", clock);
    EXPECT_EQ(Human(game)->m_nClock, held) << "the move clock holds";
    EXPECT_EQ(std::string(FormatMoveClock(game).text), shown);
    EXPECT_EQ(std::string(game->m_szDuration), total) << "the total time holds";
    DWORD closing = GetTickCount();
    ClickWindow(GetDlgItem(menu, kMenuResume));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Lexadore: Mode Standard") == nullptr; }));
    Settle();
    SaveWindowPng("32-panel-clock-menu-closed", clock);
    int32_t resumed = Human(game)->m_nClock;
    // Likewise only the driven time that passed while the menu closed, against the minute held.
    const int32_t closingSlack = static_cast<int32_t>(GetTickCount() - closing + kClockTimerPeriod);
    EXPECT_LE(held - resumed, closingSlack) << "the clock goes on from where it stood: the minute is not counted";
    EXPECT_LE(game->m_nElapsedTime - totalBefore, openingSlack + closingSlack)
        << "nor on the total time: the minute is not counted";
    // And it runs again.
    DWORD closed = GetTickCount();
    ASSERT_TRUE(AdvanceUntil([&] { return GetTickCount() - closed >= 5000; }, kClockTimerPeriod));
    EXPECT_NEAR(resumed - Human(game)->m_nClock, 5000, 1000);
    SaveWindowPng("33-panel-clock-running-again", clock);
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

} // namespace
