// The score sheet: built as text from the history, then printed as plain text.
#include "core/score_sheet.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/history_record.h"
#include "core/move_history.h"
#include "core/move_text.h"
#include "core/tile_codes.h"
#include "platform/win32/clock.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/window_helpers.h"

namespace {

constexpr int kSheetRackLetters = 20;
// The widths of the sheet's columns, in characters, so that each stands under its heading:
// the player, the rack, the word (or "Échange : " and its tiles), the square, the score.
constexpr char kSheetColumnStops[] = "8 12 20 6 8";
constexpr char kRule[] = "__________________________________________________________";

const char* ModeWord(const CGame* game) {
    if (game->m_nGameType == kGameClassic) return "LEXADORE";
    if (game->m_nGameType == kGameDuplicate) return "DUPLICATE";
    return "";
}

// A rack as printed: at most 20 characters, the blank as "?".
std::string RackText(const char* rack) {
    std::string text;
    for (int i = 0; i < kSheetRackLetters && rack[i]; ++i) text += rack[i] == kBlankTile ? '?' : rack[i];
    return text;
}

// The comment after the move: its line feeds and tabs as blanks, cut into pieces of 24 (the last
// takes the rest), a hyphen after a piece cut inside a word; a tab first and each piece followed
// by a line feed and five tabs.
std::string CommentText(const char* comment) {
    std::string flat(comment);
    for (char& c : flat)
        if (c == '\n' || c == '\t') c = ' ';
    std::string text = "\t";
    size_t at = 0;
    while (flat.size() - at > static_cast<size_t>(kScoreSheetCommentPiece)) {
        size_t cut = at + kScoreSheetCommentPiece;
        text += flat.substr(at, kScoreSheetCommentPiece);
        if (flat[cut - 1] != ' ' && flat[cut] != ' ') text += '-';
        text += "\n\t\t\t\t\t";
        at = cut;
    }
    text += flat.substr(at);
    text += "\n\t\t\t\t\t";
    return text;
}

// The word column of a turn without a word: what it was, an exchange with its tiles.
std::string TurnText(const HistoryRecord& r) {
    switch (r.m_nKind) {
    case kHistoryKindExchange: {
        std::string tiles(r.m_Move.m_szWord + 1, strnlen(r.m_Move.m_szWord + 1, kMoveWordSize - 1));
        char text[kLoadedTextSize + kMoveWordSize];
        std::snprintf(text, sizeof text, CLoadedText(kTextSheetExchange), RackText(tiles.c_str()).c_str());
        return text;
    }
    case kHistoryKindPass: return CLoadedText(kTextTurnPassed).Get();
    case kHistoryKindLostTurn: return CLoadedText(kTextTurnLost).Get();
    default: return "";
    }
}

// One move line: the player's number, its rack when it moved, the word (or what the turn was),
// the square (none without a word), the score, the comment.
std::string MoveLine(const CGame* game, const HistoryRecord& r, int player, int rackSlot) {
    std::string line = std::to_string(player) + "\t" + RackText(r.m_Racks[rackSlot]) + "\t";
    char word[kMoveWordSize] = {};
    std::snprintf(word, sizeof word, "%s", r.m_Move.m_szWord);
    line += word[0] ? std::string(word) : TurnText(r);
    line += "\t";
    if (word[0]) {
        char square[kMoveSquareSize];
        FormatMoveSquare(r.m_Move.m_nColumn, r.m_Move.m_nRow, r.m_Move.m_nDirection, game->m_nLanguage, square, sizeof square);
        line += square;
    }
    line += "\t" + std::to_string(r.m_Move.m_nScore);
    if (r.m_pComment && r.m_pComment[0]) line += CommentText(r.m_pComment);
    return line + "\n";
}

} // namespace

std::string BuildScoreSheet(CGame* game) {
    if (!game) return "";
    SYSTEMTIME now;
    GetLocalTime(&now);
    char header[256];
    std::snprintf(header, sizeof header, "\n\n\tDATE:%d-%d-%4d    MODE: %s    LANGUE: %s\n", now.wMonth, now.wDay,
                  now.wYear, ModeWord(game), game->m_nLanguage == 1 ? "FRANCAIS" : "ANGLAIS");
    std::string sheet = header;
    sheet += std::string(kRule) + "\n";
    sheet += "Joueurs:\t\t\t\t\t\t\t\t\t\t          \n";
    for (int i = 1, n = 1; i <= kMaxPlayerSlots; ++i) {
        const CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        char line[kPlayerNameSize + 32];
        std::snprintf(line, sizeof line, "%d - %s: %d\n", n++, p->m_szName, p->m_nTotal);
        sheet += line;
    }
    sheet += "\n\t" + std::string(kRule) + "\n\n\n";
    sheet += "JOUEUR\tRACK\tCOUP\tPOS\tSCORE\tCOMMENTAIRE\n";
    // Record 1 is the opening position; each later record is one move (one round in Duplicate),
    // printed under the player who made it.
    bool duplicate = game->m_nGameType == kGameDuplicate;
    int count = GetHistoryCount(game);
    for (int n = 2; n <= count; ++n) {
        HistoryRecord* r = GoToHistoryRecord(game, n);
        if (!r) break;
        int player = duplicate ? n - 1 : HistoryRecordPlayer(game, n);
        int rackSlot = duplicate ? 0 : player - 1;
        if (rackSlot < 0 || rackSlot >= kHistoryPlayerSlots) continue;
        sheet += MoveLine(game, *r, player, rackSlot);
    }
    return sheet;
}

bool PrintScoreSheet() {
    static bool s_bPrintedBefore = false;
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    if (!s_bPrintedBefore) {
        s_bPrintedBefore = true;
        PrintPlainText(main, "");
    }
    std::string sheet = BuildScoreSheet(GetCurrentGame());
    PrintTabbedText(main, sheet.c_str(), kSheetColumnStops);
    return true;
}
