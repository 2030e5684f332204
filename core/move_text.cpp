// The move text.
#include "core/move_text.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"

void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game) {
    if (!move || !text || size <= 0) return;
    char square[8];
    char column = static_cast<char>('a' + move->m_nColumn), row = static_cast<char>('a' + move->m_nRow);
    if (language == 1) {
        if (move->m_nDirection == kDown)
            std::snprintf(square, sizeof square, "%d%c", move->m_nColumn + 1, row);
        else
            std::snprintf(square, sizeof square, "%c%d", row, move->m_nColumn + 1);
    } else {
        std::snprintf(square, sizeof square, "%c%d%c", column, move->m_nRow + 1,
                      move->m_nDirection == kDown ? 'd' : 'a');
    }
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
