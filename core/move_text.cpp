// The move text and the square of a move.
#include "core/move_text.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"

void FormatMoveSquare(const MoveRecord* move, int language, bool capitals, char* square, int size) {
    if (!square || size <= 0) return;
    square[0] = 0;
    if (!move) return;
    char first = capitals ? 'A' : 'a';
    char column = static_cast<char>(first + move->m_nColumn), row = static_cast<char>(first + move->m_nRow);
    if (language == 1) {
        if (move->m_nDirection == kDown)
            std::snprintf(square, static_cast<size_t>(size), "%d%c", move->m_nColumn + 1, row);
        else
            std::snprintf(square, static_cast<size_t>(size), "%c%d", row, move->m_nColumn + 1);
    } else {
        std::snprintf(square, static_cast<size_t>(size), "%c%d%c", column, move->m_nRow + 1,
                      move->m_nDirection == kDown ? 'd' : 'a');
    }
}

void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game) {
    if (!move || !text || size <= 0) return;
    char square[kMoveSquareSize];
    FormatMoveSquare(move, language, false, square, sizeof square);
    size_t used = strnlen(text, static_cast<size_t>(size));
    if (used >= static_cast<size_t>(size)) return;
    char word[kMoveWordSize] = {};
    std::memcpy(word, move->m_szWord, strnlen(move->m_szWord, kMoveWordSize - 1));
    if (game && game->m_nGameType == kGameCrossAgrams)
        std::snprintf(text + used, static_cast<size_t>(size) - used, "[%s] %s ", square, word);
    else
        std::snprintf(text + used, static_cast<size_t>(size) - used, "[%s] %s %d", square, word,
                      move->m_nScore);
}
