// The move text of the move list, the score sheet and the round summaries: "[square] word score".
#pragma once

#include "core/move_record.h"

class CGame;

// Appends "[", the square in the language's notation, "] ", the word, " " and (except in
// CrossAgrams) the score to text of size bytes. English: column letter, row number, "a" or "d";
// French: across row letter and column number, down column number and row letter.
void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game);
// Room for a square: a letter, two digits, the direction letter.
constexpr int kMoveSquareSize = 8;
// The square alone in the language's notation, into text of size bytes (at least 8). Its letters
// are capitals when asked (the panels' "H8a", "8H"); the direction letter stays small.
void FormatMoveSquare(int column, int row, int direction, int language, char* text, int size, bool capitals = false);
