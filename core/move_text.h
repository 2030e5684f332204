// The move text of the move list, the score sheet and the round summaries: "[square] word score".
#pragma once

#include "core/move_record.h"

class CGame;

// Appends "[", the square in the language's notation, "] ", the word, " " and (except in
// CrossAgrams) the score to text of size bytes. English: column letter, row number, "a" or "d";
// French: across row letter and column number, down column number and row letter.
void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game);
// The square alone in the language's notation, into text of size bytes (at least 8).
void FormatMoveSquare(int column, int row, int direction, int language, char* text, int size);
