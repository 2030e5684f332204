// How tiles are written: on the board and in words a tile is its lower-case letter and a blank
// the upper-case letter it stands for; on racks, in the bag's letters and among a move's placed
// tiles a blank is kBlankTile. Both cases of a letter share its letter code, 1 to 26; the blank's
// own code is 0.
#pragma once

constexpr char kBlankTile = '`';
// A place of a rack without a tile.
constexpr char kRackEmptyPlace = '_';
// The bonus of a move that places every tile of the rack (seven of the eight in "7 sur 8").
constexpr int kBingoBonus = 50;

// The letter code of a letter of either case (of a blank on the board, its letter's code); 0 for
// kBlankTile.
constexpr int LetterCode(int letter) {
    return letter & 0x1F;
}
// Whether a letter on the board or in a word is a blank.
constexpr bool IsBlankTile(int letter) {
    return letter >= 'A' && letter <= 'Z';
}
// The blank standing for a letter, and the lower-case letter a tile or a blank shows, in the
// type they are given in.
template <typename Letter>
constexpr Letter BlankFor(Letter letter) {
    return static_cast<Letter>(letter & ~0x20);
}
template <typename Letter>
constexpr Letter LetterOf(Letter tile) {
    return static_cast<Letter>(tile | 0x20);
}
// The lower-case and upper-case (blank) letters of a letter code.
constexpr char LowerLetter(int code) {
    return static_cast<char>('a' + code - 1);
}
constexpr char UpperLetter(int code) {
    return static_cast<char>('A' + code - 1);
}
// Whether a square of the board or a letter of a word holds a tile: a letter of either case.
constexpr bool IsBoardTile(int c) {
    return (c >= 'a' && c <= 'z') || IsBlankTile(c);
}
// The tile a placed letter takes from the rack: itself, or kBlankTile for a blank.
constexpr char RackTileFor(int letter) {
    return IsBlankTile(letter) ? kBlankTile : static_cast<char>(letter);
}
