// Opening a saved game into a new game record, with the checks against the connected profile.
#include "core/open_game.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/byte_fields.h"
#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/room_grids.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/tile_grid.h"
#include "view/view_services.h"

namespace {

// How reading a whole file ended.
enum class ReadResult { Done, CannotOpen, Short, NoMemory };

// On any result but Done the data is left empty, so a caller never sees part of a file. An empty
// file counts as Done with no bytes; judging that is left to the caller.
ReadResult ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
    data.clear();
    if (!path) return ReadResult::CannotOpen;
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ReadResult::CannotOpen;
    DWORD size = GetFileSize(file, nullptr);
    ReadResult result = ReadResult::Done;
    if (size == INVALID_FILE_SIZE) {
        result = ReadResult::Short;
    } else {
        // The exception is turned into a result here so that control still reaches CloseHandle;
        // once the file is open there is no early return.
        try {
            data.assign(size, 0);
        } catch (const std::bad_alloc&) {
            result = ReadResult::NoMemory;
        }
    }
    if (result == ReadResult::Done && size > 0) {
        DWORD read = 0;
        // ReadFile can succeed with fewer bytes than asked for, so the count is compared as well.
        if (!ReadFile(file, data.data(), size, &read, nullptr) || read != size) result = ReadResult::Short;
    }
    CloseHandle(file);
    if (result != ReadResult::Done) data.clear();
    return result;
}

// Builds the text, a space, the path and a full stop; anything beyond 1023 characters is cut off.
void ShowFileMessage(const char* text, const char* path) {
    char message[1024];
    std::snprintf(message, sizeof message, "%s %s.", text, PathAsShown(path).c_str());
    ShowMessageBox(message, MB_OK);
}

// The messages of a file that was opened but not read whole.
void ShowReadFailure(ReadResult result, const char* path) {
    if (result == ReadResult::Short) ShowFileMessage(CLoadedText(kTextDamagedFile), path);
    if (result == ReadResult::NoMemory) ShowFileMessage(CLoadedText(kTextMemoryFailed), path);
}

// Folds only the ASCII letters A to Z, whatever the locale; other bytes must match exactly. The
// end is tested after equality, so both names must end together: Ann against Anna fails on 0
// against 97. Neither pointer may be null.
bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

} // namespace

// A file that cannot be opened is refused without a message; one that is short, damaged or too
// large for memory is reported first.
bool LoadSavedGameFile(const char* path, CGame* game) {
    if (!game) return false;
    std::vector<uint8_t> data;
    ReadResult result = ReadWholeFile(path, data);
    if (result == ReadResult::CannotOpen) return false;
    if (result != ReadResult::Done) {
        ShowReadFailure(result, path);
        return false;
    }
    // The reader checks the image whole before it changes the record: a damaged or short file
    // is refused with the game as it was.
    if (ReadSavedGame(game, data.data(), data.size()) < 0) {
        ShowFileMessage(CLoadedText(kTextDamagedFile), path);
        return false;
    }
    // Leaves the history at position 0; LoadSavedGame moves on to the last record when it rebuilds
    // the game.
    GoToHistoryRecord(game, 0);
    return true;
}

// The kind is the little-endian number in bytes 1 to 4, after one leading byte, hence the minimum
// of five bytes: 02 00 00 00 there gives 2. A file that cannot be opened returns its own value
// silently, while a short read or lack of memory shows a message and returns the damaged value.
int32_t ReadSavedGameKind(const char* path) {
    std::vector<uint8_t> data;
    ReadResult result = ReadWholeFile(path, data);
    if (result == ReadResult::CannotOpen) return kSavedGameKindUnreadable;
    if (result == ReadResult::Done && data.size() < 5) result = ReadResult::Short;
    if (result != ReadResult::Done) {
        ShowReadFailure(result, path);
        return kSavedGameKindDamaged;
    }
    return GetLe32(data.data() + 1);
}

// Returns a new record that the caller then owns, or null when the dialog is cancelled or the file
// is refused. It registers nothing and leaves the running game alone, so a refusal costs the
// caller nothing.
CGame* OpenGameFile(const char* given, HWND parent) {
    char path[kGamePathSize] = "";
    int dialogType = kGameFileDialogType, subType = 0;
    if (given) {
        // With a given path the dialog type keeps its initial value, so the kind stored in the
        // file decides how it is loaded.
        std::snprintf(path, sizeof path, "%s", given);
    } else if (!RunFileDialog(GetProgramInstance(), parent, path, nullptr, 0, kGameFileDialogType, 1, &dialogType,
                              &subType, nullptr)) {
        return nullptr;
    }
    // From here on this function owns the record: each later exit either hands it to the caller or
    // destroys it.
    CGame* game = CreateGameRecord();
    if (!game) return nullptr;
    int32_t kind = ReadSavedGameKind(path);
    bool loaded = false, crossAgrams = false;
    char player[kPlayerNameSize] = "";
    int32_t language = -1;
    if (dialogType == 0 || dialogType == 3 || dialogType == 9 || dialogType == 10) {
        // For these dialog types the sub-type decides, and the kind read from the file is not
        // consulted.
        if (subType == kGameFileDialogType) loaded = LoadSavedGameFile(path, game);
    } else if (dialogType == kGameFileDialogType && (kind == kGameClassic || kind == kGameDuplicate)) {
        loaded = LoadSavedGameFile(path, game);
    } else if (dialogType == kGameFileDialogType && kind == kGameCrossAgrams) {
        // A CrossAgrams file is checked by its language and player before it is read whole.
        char code[4];
        crossAgrams = true;
        loaded = ReadCrossAgramsLanguage(path, code) && ReadCrossAgramsPlayerName(path, player);
        // The four bytes have no terminator; they are read as one little-endian number so that
        // they can be compared with the user's language.
        language = static_cast<int32_t>(GetLe32(reinterpret_cast<const uint8_t*>(code)));
    }
    if (loaded && !crossAgrams) {
        // Player slots count from 1, and the first one stands for the profile the game belongs to.
        // Without a player there the language is set to -1.
        const CPlayer* first = game->m_pPlayers[1];
        std::snprintf(player, sizeof player, "%s", first ? first->m_szName : "");
        language = first ? game->m_nLanguage : -1;
    }
    if (loaded) {
        // The name is checked before the language, so a file that fails both shows only the first
        // message.
        if (!SameNameIgnoringCase(player, GetCurrentUserName())) {
            ShowMessageBox(CLoadedText(kTextOtherProfile), MB_OK);
        } else if (language != GetCurrentUserLanguage()) {
            ShowMessageBox(CLoadedText(kTextOtherLanguage), MB_OK);
        } else if (!crossAgrams) {
            return game;
        } else if (ReadCrossAgramsFile(path, game)) {
            return game;
        } else {
            // A damaged file changes nothing and says so.
            ShowFileMessage(CLoadedText(kTextDamagedFile), path);
        }
    }
    // Reached by a failed load and by each refusal above, so no half-opened record is left behind.
    DestroyGameRecord(game);
    return nullptr;
}

// ---- Opening into the play room

namespace {

// A CrossAgrams game opened: the board and working-area cells its file kept go onto the grids
// (each cell's letter, state and place; the grids own them), the selected word's cell becomes the
// typing position and the list of anagrams is shown.
void RestoreCrossAgramsGrids() {
    std::vector<TileCell> board, work;
    if (!TakeLoadedCrossAgramsCells(&board, &work)) return;
    RoomContext* room = CurrentRoomGrids();
    // Shown before the room is checked, so the list appears even when there are no grids to fill.
    PaneCommand(PANE_SHOW, PANE_CROSSAGRAMS_LIST, PANE_SHOW_SHOW);
    if (!room) return;
    const struct {
        CTileGrid3D* grid;
        const std::vector<TileCell>* cells;
    } kGrids[] = {{room->boardGrid, &board}, {room->workGrid, &work}};
    for (const auto& g : kGrids) {
        if (!g.grid) continue;
        // Empty cells are skipped in the loop below, so without clearing first, letters of an
        // earlier game would stay on the grid.
        g.grid->Clear();
        int cells = g.grid->Rows() * g.grid->Columns();
        // Bounded by the grid and by the kept cells, since the two may differ in size: a 15 by 15
        // grid has 225 cells, but with 200 kept the loop stops after index 199.
        for (int i = 0; i < cells && i < static_cast<int>(g.cells->size()); ++i) {
            const TileCell& kept = (*g.cells)[i];
            if (kept.letter == kCellEmpty) continue;
            g.grid->SetCell(kept.letter, i);
            // SetCell is given only the letter and the index, so the direction is written into the
            // cell separately, before the grid is refreshed.
            g.grid->GetCells()[i].direction = kept.direction;
        }
        g.grid->Refresh(1);
    }
    // The position comes from the file, so it must lie on this grid before CellAt is asked for it;
    // a saved cell without a letter means no selection to restore.
    if (g_pCrossAgrams && room->boardGrid && room->boardGrid->Contains(g_pCrossAgrams->m_SavedCell.position) &&
        g_pCrossAgrams->m_SavedCell.letter != kCellEmpty)
        SetBoardEntryCell(room->boardGrid->CellAt(g_pCrossAgrams->m_SavedCell.position));
}

} // namespace

// Returns 1 when the game is in the play room and -1 when none was opened. The file is opened and
// checked before anything of the running game is touched, so after -1 that game goes on as it was.
// A null path brings up the file dialog.
int LoadSavedGame(const char* path) {
    CGame* game = OpenGameFile(path, nullptr);
    if (!game) return -1;
    CGame* old = GetGameOfRoom(kRoomPlay);
    if (old) {
        // The order matters: unregistering reads the identifier inside the old record, so the
        // record may be destroyed only afterwards.
        EndGame(old);
        UnregisterGame(&old->m_Guid);
        DestroyGameRecord(old);
    }
    RegisterGame(game, kRoomPlay);
    SetCurrentGame(game);
    SwitchRoom(kRoomPlay);
    SetUpBoardView(GetRoomContext(kRoomPlay), 0);
    game->m_bClockStopped = 0;
    // CrossAgrams ends here: its state comes from the kept cells, and the dictionary, replay, rack
    // and engine steps below are for classic and duplicate games.
    if (game->m_nGameType == kGameCrossAgrams) {
        RestoreCrossAgramsGrids();
        return 1;
    }

    bool duplicate = game->m_nGameType == kGameDuplicate;
    HWND mentor = GetPaneWindow(PANE_MENTOR);
    EnableWindow(GetDlgItem(mentor, kMentorButton), duplicate ? FALSE : TRUE);
    EnableWindow(GetDlgItem(mentor, kAdviceButton), duplicate ? FALSE : TRUE);
    // Posted rather than sent, so the pane takes it from its message queue and not in the middle
    // of this rebuild.
    if (mentor) PostMessage(mentor, kMentorRefreshMessage, 0, 0);

    // The rules and the dictionary of the game's language and size come first: the replay and
    // the engines read them.
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    CDictionary* dictionary = GetCurrentDictionary();
    // The dictionary is changed only when there is none or its language differs.
    if (!dictionary || dictionary->m_nLanguage != game->m_nLanguage) SelectDictionary(game->m_nLanguage);

    // Null when the history has no records; the replay below is then skipped.
    HistoryRecord* last = GoToLastHistoryRecord(game);
    int count = GetHistoryCount(game);
    if (game->m_nGameType == kGameClassic) {
        // Takes the last record of each player by going through as many records as there are
        // players, but never record 1. With 20 records and 4 players it covers 17 to 20; with 3
        // records the start works out as 0 and is raised to 2.
        int from = count - game->m_nPlayerCount + 1;
        for (int n = from < 2 ? 2 : from; n <= count; ++n) {
            HistoryRecord* r = GetHistoryRecordAt(game, n);
            CPlayer* p = game->m_pPlayers[HistoryRecordPlayer(game, n)];
            if (r && p) p->SetCurrentMove(r->m_Move);
        }
    }
    if (last) ReplayToMove(game, last, false);
    // Duplicate records are rounds, not one player's moves: only a classic history gives each
    // player its best move.
    if (game->m_nGameType == kGameClassic) CollectBestMoves(game);
    SetUpGameScreen();
    // Done after the replay, so the tile counts describe the racks of the restored position. A
    // count is letters plus blanks: five letters and two blanks give 7. Slots without a player are
    // passed over.
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        CopyRackText(p->m_Rack, p->m_RackAtTurnStart);
        p->m_nTiles = CountRackLetters(p->m_Rack) + CountRackBlanks(p->m_Rack);
    }
    BroadcastToPanes(kGameChangedMessage, kGameChangedRebuilt, reinterpret_cast<LPARAM>(game));
    ReloadBoardGrid(game);
    CPlayer* mover = game->CurrentPlayer();
    ShowRackOnGrid(nullptr);
    // Only a human mover's rack is put on the grid and opened for input; a computer player's
    // letters are not shown there. The mover is dereferenced only after this test.
    if (game->IsHuman(mover)) {
        ShowRackOnGrid(mover->m_Rack);
        RoomContext* room = CurrentRoomGrids();
        if (room && room->rackGrid) EnableWindow(room->rackGrid->GetWindow(), TRUE);
    }
    if (!duplicate) ShowRacksPanel(game);
    if (duplicate) {
        // Copied after the replay so that the duplicate board starts from the restored position.
        // The size is that of the destination, so the game's board must be at least as large.
        std::memcpy(g_DuplicateBoard, game->m_Board, sizeof g_DuplicateBoard);
        game->m_nDuplicatePhase = 0;
    }
    // Comes last because the engine is given the position, which needs the rules, dictionary,
    // board and racks to be in place.
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->IsHuman(game->m_pPlayers[i])) game->m_pPlayers[i]->LoadPositionIntoEngine();
    // A game saved while paused resumes at once; any other state, such as a finished game, is
    // kept.
    if (game->m_nState == kGamePaused) game->m_nState = kGamePlaying;
    // The earlier reset serves the CrossAgrams return; this one makes sure the flag is 0 at the
    // end, whatever the rebuild steps did to it.
    game->m_bClockStopped = 0;
    return 1;
}
