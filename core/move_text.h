// The move text of the move list, the score sheet and the round summaries: "[square] word score",
// and the square of a move in the notation of the game's language.
#pragma once

#include "core/move_record.h"

class CGame;

// Room for a square: a letter, two digits and the direction letter.
constexpr int kMoveSquareSize = 8;

// The square of a move: English the column letter, the row number and "a" (across) or "d"
// (down); French across the row letter and the column number, down the column number and the
// row letter. The letters of the square are capitals when asked (the panels' "H8a", "8H"), the
// direction letter stays small.
void FormatMoveSquare(const MoveRecord* move, int language, bool capitals, char* square, int size);

// Appends "[", the square (small letters), "] ", the word, " " and (except in CrossAgrams) the
// score to text of size bytes.
void FormatMoveText(const MoveRecord* move, char* text, int size, int language, const CGame* game);
