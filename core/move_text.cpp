// The move text.
#include "core/move_text.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"

// Turns a zero-based square into its written form, which FormatMoveText puts in brackets. Column
// 7, row 7 across is "h8a", or "h8" with language 1; down it is "h8d" or "8h". In language 1 the
// order of letter and number alone shows the direction.
void FormatMoveSquare(int column, int row, int direction, int language, char* text, int size, bool capitals) {
    if (!text || size <= 0) return;
    char first = capitals ? 'A' : 'a';
    char columnLetter = static_cast<char>(first + column), rowLetter = static_cast<char>(first + row);
    if (language == 1) {
        if (direction == kDown)
            std::snprintf(text, static_cast<size_t>(size), "%d%c", column + 1, rowLetter);
        else
            std::snprintf(text, static_cast<size_t>(size), "%c%d", rowLetter, column + 1);
    } else {
        std::snprintf(text, static_cast<size_t>(size), "%c%d%c", columnLetter, row + 1,
                      direction == kDown ? 'd' : 'a');
    }
}

void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game) {
    if (!move || !text || size <= 0) return;
    char square[8];
    FormatMoveSquare(move->m_nColumn, move->m_nRow, move->m_nDirection, language, square, sizeof square);
    // The text is appended, so the caller must pass a terminated string, empty at first. A buffer
    // without a terminator within size is left alone.
    size_t used = strnlen(text, static_cast<size_t>(size));
    if (used >= static_cast<size_t>(size)) return;
    // The zeroed local copy takes at most 19 characters, so the word ends properly even if the
    // record's field has no terminator. Output that does not fit is cut by snprintf.
    char word[kMoveWordSize] = {};
    std::memcpy(word, move->m_szWord, strnlen(move->m_szWord, kMoveWordSize - 1));
    if (game && game->m_nGameType == kGameCrossAgrams)
        std::snprintf(text + used, static_cast<size_t>(size) - used, "[%s] %s ", square, word);
    else
        std::snprintf(text + used, static_cast<size_t>(size) - used, "[%s] %s %d", square, word,
                      move->m_nScore);
}
