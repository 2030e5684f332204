// The score sheet printed at the end of a game: the players and their scores, then one line per
// move (one per round in Duplicate) with the player, the rack, the word, the square, the score and
// the comment cut into pieces.
#pragma once

#include <string>

class CGame;

// A comment is printed in pieces of this many characters.
constexpr int kScoreSheetCommentPiece = 24;

// The sheet of a game. The history cursor ends on the last record printed.
std::string BuildScoreSheet(CGame* game);
// Prints the current game's sheet as plain text (the first print of a run is preceded by an
// empty job, which readies the printer); true.
bool PrintScoreSheet();
