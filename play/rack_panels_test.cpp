// The exchange dialog on its template, opened by the game's Exchange command: "Tous", tiles taken
// back, the exchange of three tiles that passes the turn, each refusal with its own reason, Cancel;
// the opponent's rack panel and the players' racks panel.
#include "play/rack_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/display/screen.h"
#include "platform/pixandor/pixandor.h"
#include "play/in_game_tools.h"
#include "play/play_test_support.h"
#include "shell/pane_registry.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

using namespace play_test;

namespace {

// These tests drive the real dialog and panel procedures with window messages and read the outcome
// from the grids, the player, the bag and the screen. One fixture builds a two-player classic game
// whose first player holds "abcdefg", and the panel tests inherit it. Message boxes are scripted:
// services::g_Answers supplies the replies and services::g_Shown records the texts. Rack tiles are
// chosen by a helper that moves them between the grids directly, without a click on the board
// window.
const TileSetDescriptor kLetters = {"letters", "letters_uk.bmp", 22, 22};

// A plain picture of a size, in one colour.
BITMAPINFO* Picture(int width, int height, BYTE grey) {
    BITMAPINFO* dib = dibCreate(width, height, 24, nullptr, 0);
    // Rows of a 24-bit picture are padded to four bytes, so the stride is used rather than width
    // times 3. One byte value for all three channels gives a grey.
    std::memset(dibBits(dib), grey, static_cast<size_t>(dibStride(dib)) * static_cast<size_t>(height));
    return dib;
}

// The fixture for both the dialog and the panels. TearDown also runs after a SetUp that stopped at
// its assertion, so it checks each window and the game before letting go of them.
class ExchangeDialog : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        BITMAPINFO* sheet = dibReadFile((std::string(LEXADORE_BINARY_DIR) + "/dist/letters_uk.bmp").c_str());
        ASSERT_NE(sheet, nullptr) << "the letter sheets are made by the build";
        services::AddArchivePicture("letters_uk.bmp", sheet);
        dibFree(sheet);
        BITMAPINFO* bag = Picture(280, 290, 0x9C);
        // "SAC" is the picture name OpenExchange asks for; without it the dialog would show its
        // missing-picture message.
        services::AddSkinPicture("SAC", bag);
        dibFree(bag);
        // OpenExchange loads the dialog's own pictures from this shared descriptor, so it is
        // filled in before any dialog opens.
        GetTileImageSet()->m_Descriptor = kLetters;
        g_GameRules.SetUp(kLanguageEnglish, 7);
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        game = new CGame();
        // The identifier is all zero but for one field, so it is the same on each run; TearDown
        // unregisters the game by it.
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 83;
        game->m_nGameType = kGameClassic;
        game->m_nState = kGamePlaying;
        game->m_nPlayerCount = 2;
        // Players are numbered from 1, matching m_nPlayerToMove and PlayerAt.
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        game->m_nPlayerToMove = 1;
        game->m_Bag.FillAndShuffle(game);
        RegisterGame(game, kRoomPlay);
        SetCurrentGame(game);
        player = game->PlayerAt(1);
        player->SetRack("abcdefg");
        // The rack was set by hand, so the same letters are taken out of the bag; otherwise they
        // would exist twice and the bag's count would be wrong.
        game->m_Bag.TakeTiles("abcdefg", 7, game);
        rack = GetRoomContext(kRoomPlay)->rackGrid;
        // The grid is filled from the player's rack, so the two agree when a test starts.
        FillRackGrid(rack, player->m_Rack);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        board = CreateWindowExA(0, "STATIC", "board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                nullptr, nullptr);
        // The main window takes the first slot and the remaining 35 are null.
        HWND panes[36] = {main};
        services::RegisterPaneWindows(panes);
        g_hBoardWnd = board;
    }
    void TearDown() override {
        // A dialog that a test left open goes first: its WM_DESTROY frees the bag grid and turns
        // the main window's input back on, which needs the windows and room grids below.
        if (g_BoardInput.exchangeDialog) DestroyWindow(g_BoardInput.exchangeDialog);
        g_hBoardWnd = nullptr;
        if (board) DestroyWindow(board);
        if (main) DestroyWindow(main);
        if (game) {
            // The identifier is read from the game, so this comes before the delete.
            UnregisterGame(&game->m_Guid);
            delete game;
        }
        GetTileImageSet()->Release();
        GetTileImageSet()->m_Descriptor = {};
        services::ClearPictures();
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        PlayTest::TearDown();
    }
    HWND Open() {
        // EXPECT is used because the fatal ASSERT macros can't stand in a function that returns a
        // value.
        EXPECT_TRUE(StartExchange(game));
        HWND dialog = g_BoardInput.exchangeDialog;
        EXPECT_NE(dialog, nullptr);
        EXPECT_NE(GetExchangeGrid(), nullptr);
        return dialog;
    }
    // The message is sent, not posted, so the command has run to its end on return, and the dialog
    // may already be destroyed.
    void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    std::string Letters(CTileGrid* grid) const {
        std::string text;
        for (int i = 0; i < grid->Columns(); ++i) {
            uint8_t letter = grid->GetCells()[i].letter;
            // An empty cell reads as an underscore, so a comparison checks places as well as
            // letters: "a_cd_f_" has gaps at 1 and 4.
            text += CellHoldsTile(letter) ? static_cast<char>(letter) : '_';
        }
        return text;
    }
    // A rack tile clicked on the board window while the dialog is open.
    void ChooseRackTile(int index) {
        TileCell copy = rack->GetCells()[index];
        // The same steps as ExchangeAll: copy, stash, then place the copy only if the stash took
        // the tile.
        if (rack->StashTile(&rack->GetCells()[index])) GetExchangeGrid()->PlaceInFirstFreeCell(&copy);
    }
    // Takes its argument by value, so the caller's string keeps its order.
    static std::string Sorted(std::string s) {
        std::sort(s.begin(), s.end());
        return s;
    }

    CGame* game = nullptr;
    CPlayer* player = nullptr;
    CTileGrid3D* rack = nullptr;
    HWND main = nullptr, board = nullptr;
};

// The first click moves all seven letters in order. The second must change nothing, which guards
// against duplicates. The cells are then compared with the bag positions one by one.
TEST_F(ExchangeDialog, AllPutsTheRackInTheBagOnceInRackOrder) {
    HWND dialog = Open();
    EXPECT_TRUE(g_BoardInput.exchangeDialogOpen);
    EXPECT_EQ(g_BoardInput.exchangeGrid, GetExchangeGrid()) << "the board window routes rack tiles there";
    EXPECT_EQ(GetExchangeGrid()->Columns(), 7);
    Click(dialog, kExchangeAllButton);
    EXPECT_EQ(Letters(GetExchangeGrid()), "abcdefg");
    EXPECT_EQ(Letters(rack), "_______");
    Click(dialog, kExchangeAllButton);
    EXPECT_EQ(Letters(GetExchangeGrid()), "abcdefg") << "a second Tous finds the rack empty";
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(GetExchangeGrid()->GetCells()[i].screenX, kBagTilePositions[i].x) << i;
        EXPECT_EQ(GetExchangeGrid()->GetCells()[i].screenY, kBagTilePositions[i].y) << i;
    }
    SavePicture("exchange_all.png", dialog);
}

// Tiles 1, 4 and 6 are b, e and g, and they fill the bag from its first cell. Taking back the
// middle one must leave a gap in the bag and return e to its old place on the rack, not to the
// first free one.
TEST_F(ExchangeDialog, ATileClickedInTheBagGoesBackToTheRack) {
    HWND dialog = Open();
    ChooseRackTile(1);
    ChooseRackTile(4);
    ChooseRackTile(6);
    EXPECT_EQ(Letters(GetExchangeGrid()), "beg____");
    EXPECT_EQ(Letters(rack), "a_cd_f_");
    const TileCell& e = GetExchangeGrid()->GetCells()[1];
    // Five pixels in from the corner falls inside a tile of 22 by 22.
    SendMessageA(dialog, WM_LBUTTONDOWN, 0, MAKELPARAM(e.screenX + 5, e.screenY + 5));
    EXPECT_EQ(Letters(GetExchangeGrid()), "b_g____");
    EXPECT_EQ(Letters(rack), "a_cdef_");
    SavePicture("exchange_three_chosen.png", dialog);
}

TEST_F(ExchangeDialog, ThreeTilesExchangedPassTheTurn) {
    HWND dialog = Open();
    // Taken with the dialog open and before the exchange, as the baseline for three out and three
    // in.
    int bag = game->m_Bag.m_nTilesLeft;
    for (int i : {0, 2, 5}) ChooseRackTile(i);
    // A single reply is enough: an accepted exchange shows only the confirmation.
    services::g_Answers = {IDYES};
    services::g_Shown.clear();
    Click(dialog, kExchangeButton);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextConfirmExchange));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(g_BoardInput.exchangeDialogOpen);
    EXPECT_EQ(g_BoardInput.exchangeGrid, nullptr);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, bag) << "three out, three in";
    std::string kept = Sorted(player->m_Rack);
    EXPECT_EQ(kept.size(), 7u);
    // Tiles 0, 2 and 5 are a, c and f, so b, d, e and g must survive. The three drawn letters are
    // random and only the length of the rack is checked for them.
    for (char c : std::string("bdeg")) EXPECT_NE(kept.find(c), std::string::npos) << c;
    EXPECT_EQ(Letters(rack), std::string(player->m_Rack)) << "the rack grid shows the new rack";
    // The turn step takes the exchange as a pass and gives the turn to the next player.
    EXPECT_TRUE(g_bExchangeMarker);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultPass);
    // The exchange only marks the turn; this step is what moves play to the next player and clears
    // the marker.
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 2);
    EXPECT_FALSE(g_bExchangeMarker);
}

// Each row changes one condition and names the text expected last, with 0 for no text to check.
// Whatever the reason, no move may be recorded and the rack must come back whole.
TEST_F(ExchangeDialog, EachRefusalSaysItsOwnReason) {
    struct Case {
        const char* what;
        int chosen;      // tiles put in the bag
        int answer;      // to text 1998
        int bagLeft;     // -1: as filled
        int scoreless;   // scoreless turns in a row
        int text;        // the refusal's text
        bool staysOpen;
    } cases[] = {
        {"nothing chosen", 0, IDYES, -1, 0, kTextChooseTiles, true},
        {"not confirmed", 2, IDNO, -1, 0, 0, true},
        {"short bag", 2, IDYES, 7, 0, kTextBagTooSmall, false},
        {"five scoreless turns", 2, IDYES, -1, 5, kTextExchangeLimit, false},
    };
    for (const Case& c : cases) {
        game->m_nScorelessTurns = 0;
        HWND dialog = Open();
        for (int i = 0; i < c.chosen; ++i) ChooseRackTile(i);
        // Raised only after the dialog is open, so that the refusal comes from the exchange itself
        // and not from StartExchange. The bag is lowered late for the same reason.
        game->m_nScorelessTurns = c.scoreless;
        int bag = game->m_Bag.m_nTilesLeft;
        if (c.bagLeft >= 0) game->m_Bag.m_nTilesLeft = c.bagLeft;
        // The second reply closes the refusal's own message box in the cases that get past the
        // confirmation.
        services::g_Answers = {c.answer, IDOK};
        services::g_Shown.clear();
        Click(dialog, kExchangeButton);
        if (c.text) {
            ASSERT_FALSE(services::g_Shown.empty()) << c.what;
            EXPECT_EQ(services::g_Shown.back(), Text(c.text)) << c.what;
        }
        EXPECT_EQ(IsWindow(dialog) != FALSE, c.staysOpen) << c.what;
        EXPECT_EQ(player->m_nMoveResult, kMoveResultNone) << c.what;
        EXPECT_FALSE(g_bExchangeMarker) << c.what;
        // Put back before the next row, which opens a new dialog on the same game.
        game->m_Bag.m_nTilesLeft = bag;
        if (c.staysOpen) {
            // A dialog that stays open must keep the tiles already chosen; Cancel then returns
            // them.
            EXPECT_EQ(Letters(GetExchangeGrid()).substr(0, 2), c.chosen ? "ab" : "__") << c.what;
            Click(dialog, kExchangeCancelCommand);
        }
        EXPECT_EQ(Letters(rack), "abcdefg") << c.what << ": the rack is whole again";
        EXPECT_STREQ(player->m_Rack, "abcdefg") << c.what;
        EXPECT_FALSE(g_BoardInput.exchangeDialogOpen) << c.what;
    }
}

TEST_F(ExchangeDialog, CancelPutsTheTilesBackAndGivesTheInputBack) {
    HWND dialog = Open();
    Click(dialog, kExchangeAllButton);
    // Cleared after the first click, so the count covers the Cancel click alone.
    services::ClearSounds();
    Click(dialog, kExchangeCancelCommand);
    EXPECT_EQ(services::CountSounds("SBouFer1.wav"), 1);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Letters(rack), "abcdefg");
    EXPECT_FALSE(g_BoardInput.exchangeDialogOpen);
    EXPECT_EQ(GetExchangeGrid(), nullptr);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
}

// The room's rack grid was made with 7 columns, yet the bag must have 8 places, so the number has
// to come from the rules and not from that grid.
TEST_F(ExchangeDialog, SevenOfEightGivesTheBagEightPlaces) {
    g_GameRules.m_nRackSize = 8;
    player->SetRack("abcdefgh");
    FillRackGrid(rack, player->m_Rack);
    HWND dialog = Open();
    EXPECT_EQ(GetExchangeGrid()->Columns(), 8);
    // Destroyed without a command; WM_DESTROY alone has to free the grid.
    DestroyWindow(dialog);
    // The rules are global, so the rack size is set back for the tests that follow.
    g_GameRules.SetUp(kLanguageEnglish, 7);
}

// ---- The panels

class RackPanels : public ExchangeDialog {};

TEST_F(RackPanels, TheOpponentsRackTakesARightClickOnlyInTheSolvePosition) {
    // A missing parent is refused before any window is made.
    ASSERT_EQ(CreateOpponentRackPanel(nullptr, GetModuleHandleA(nullptr)), -1);
    ASSERT_EQ(CreateOpponentRackPanel(main, GetModuleHandleA(nullptr)), 0);
    HWND panel = GetPaneWindow(PANE_OPPONENT_RACK);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(IsWindowVisible(panel)) << "made hidden";
    BITMAPINFO* picture = Picture(312, 84, 0x40);
    services::AddSkinPicture("RACK", picture);
    dibFree(picture);
    // Made after the "RACK" picture was added, since its view is checked two lines below.
    CTileGrid2D* grid = EnsureOpponentRackGrid(); // made with its view by the class room's game screen
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetView(), nullptr);
    grid->Clear();
    grid->PlaceTile('q', PackCellPosition(0, 0));
    // Only a tile without an owner can be returned by a right click.
    grid->GetCells()[0].owner = nullptr; // put there by the solve-position panel
    // A reference, so later reads show the grid's present state and not a snapshot.
    const TileCell& cell = grid->GetCells()[0];
    int bag = game->m_Bag.m_nTilesLeft;
    SendMessageA(panel, WM_RBUTTONDOWN, 0, MAKELPARAM(cell.screenX + 3, cell.screenY + 3));
    // The same click is tried in the classic game first, which shows that the game type alone
    // decides.
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, bag) << "a classic game leaves the rack alone";
    EXPECT_EQ(grid->GetCells()[0].letter, 'q');
    game->m_nGameType = kGameSolvePosition;
    game->PlayerAt(2)->SetRack("q______");
    game->m_Bag.m_nTilesLeft -= 1;
    // Letters are counted from 1 for 'a', so q is entry 17. It is emptied and the total lowered by
    // one, as if the q had been drawn for the opponent's rack.
    game->m_Bag.m_Counts['q' - 'a' + 1] = 0;
    bag = game->m_Bag.m_nTilesLeft;
    SendMessageA(panel, WM_RBUTTONDOWN, 0, MAKELPARAM(cell.screenX + 3, cell.screenY + 3));
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, bag + 1) << "the letter goes back to the bag";
    EXPECT_FALSE(CellHoldsTile(grid->GetCells()[0].letter));
    // The player's rack is rebuilt from the emptied grid, so its count falls to 0 as well.
    EXPECT_EQ(game->PlayerAt(2)->m_nTiles, 0);
    // The panel's WM_DESTROY releases the grid, which the next check relies on.
    DestroyWindow(panel);
    EXPECT_EQ(GetOpponentRackGrid(), nullptr) << "the grid is freed with the panel";
}

TEST_F(RackPanels, TheRacksPanelWritesEveryPlayersName) {
    ASSERT_EQ(CreateRacksPanel(main, GetModuleHandleA(nullptr)), 0);
    HWND panel = GetPaneWindow(PANE_PLAYERS_RACKS);
    ASSERT_NE(panel, nullptr);
    // The zero sizes are ignored because of SWP_NOSIZE; only the position changes.
    SetWindowPos(panel, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(panel, SW_SHOW);
    snprintf(game->PlayerAt(1)->m_szName, kPlayerNameSize, "Lucie");
    snprintf(game->PlayerAt(2)->m_szName, kPlayerNameSize, "Anatole");
    // The names' light grey, counted in the panel's part of the screen.
    auto greyPixels = [&] {
        Pump();
        UpdateWindow(panel);
        // Forces a paint at once, so the pixels counted belong to the game's present state.
        RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UserComposeScreen();
        RECT r;
        GetWindowRect(panel, &r);
        int n = 0;
        // The names are written in 200, 200, 200, which is 0xC8C8C8; the mask drops the top byte
        // of each pixel.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += (ScreenPixels()[y * ScreenWidth() + x] & 0xFFFFFF) == 0xC8C8C8;
        return n;
    };
    int withoutGrid = greyPixels();
    EXPECT_EQ(withoutGrid, 0) << "no racks grid, nothing drawn";
    // Two rows of seven empty places. With no tiles in it, the grey pixels counted must come from
    // the names.
    game->m_pRacksGrid = new CTileGrid2D(2, 7);
    EXPECT_GT(greyPixels(), 20) << "both names written, the racks empty";
    SavePicture("racks_panel.png", panel);
    // The panel goes before the grid it paints, and the pointer is cleared before TearDown deletes
    // the game.
    DestroyWindow(panel);
    delete game->m_pRacksGrid;
    game->m_pRacksGrid = nullptr;
}

} // namespace
