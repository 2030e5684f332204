// The CrossAgrams game file's bytes: written and read field by field, little-endian, with the
// pointer slots of its cells and entry cursor stored as zero and never read back as pointers.
#include <cstring>

#include "core/byte_fields.h"
#include "core/crossagrams.h"
#include "core/game.h"

// Turns a CrossAgramsFileImage into the bytes of the game file and back. Both directions follow
// one order: header, board cells, working-area cells, saved cell, entry cursor, word count, words;
// a field added on one side has to be added on the other and in the size sums. WriteStoredCell and
// ReadStoredCell hold the cell format and also serve the cursor's start cell. Parsing fills a
// local image and hands it over after the last check, so a failed read leaves the caller's image
// as it was.
static_assert(kCrossAgramsHeaderSize == 1 + 4 * 7 + kPlayerNameSize + kCrossAgramsOwnerSize + kAIProfileSize);

namespace {

// Offsets of a stored cell (the layout of the 32-bit record, pointers as zero slots).
constexpr int kCellLetter = 0;
constexpr int kCellSpriteImage = 4;
constexpr int kCellSprite = 8;
constexpr int kCellDirection = 12;
constexpr int kCellObjectSlot = 16;
// Three floats of 4 bytes each, at 20, 24 and 28, which is why the next field starts at 32.
constexpr int kCellPosition3D = 20;
constexpr int kCellScreenX = 32;
constexpr int kCellScreenY = 36;
constexpr int kCellPosition = 40;
constexpr int kCellOwnerSlot = 44;
// Position and home take 2 bytes each and are followed by 2 bytes of padding, so the record ends
// at 48 + 2 + 2 = 52, the value of kStoredCellSize.
constexpr int kCellHome = 48;
// Offsets of the stored entry cursor.
constexpr int kCursorCellSlot = 0;
constexpr int kCursorStartCell = 4;
// The start cell fills 52 bytes from offset 4, so the one-byte fields begin at 56. Byte 59 is
// padding up to the 60 of kStoredEntryCursorSize.
constexpr int kCursorDirection = 56;
constexpr int kCursorTyping = 57;
constexpr int kCursorArrowActive = 58;

// Shifting the value out byte by byte gives the same file on a host of either byte order: 0x1234
// is stored as 34 12.
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t GetLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void PutFloat(uint8_t* p, float f) {
    uint32_t u;
    // The bits are copied rather than converted, so the value comes back exactly; a pointer cast
    // here would break the aliasing rules.
    std::memcpy(&u, &f, 4);
    PutLe32(p, static_cast<int32_t>(u));
}

// One byte outside this set, such as '#', makes the whole file refused, so a new cell code has to
// be added here before saved games can hold it.
bool IsCellCode(uint8_t c) {
    return c == kCellEmpty || c == kCellArrowAcross || c == kCellArrowDown || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z') || c == kCellOpenBlank || c == kCellWhiteSquare || c == kCellBlackSquare;
}

// A position inside the largest grid (16 x 16).
bool IsGridPosition(uint16_t p) {
    // The limit is 16 and not the side of the board, because a side of 15 is stored with one more
    // row and column.
    return CellRow(p) < 16 && CellColumn(p) < 16;
}

// Narrower than IsCellCode: the markers a grid square may hold are refused inside a word.
bool IsWordLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The cells are the board with its extra row and column, one working-area row and the saved cell.
// For side 15 that is 256 + 16 + 1 = 273 cells, so 205 + 14196 + 60 + 4 = 14465 bytes without
// words and 14519 with three.
size_t ImageSize(int side, size_t words) {
    size_t cells = static_cast<size_t>(side + 1) * (side + 1) + (side + 1) + 1;
    return kCrossAgramsHeaderSize + kStoredCellSize * cells + kStoredEntryCursorSize + 4 +
           kStoredWordSize * words;
}

// A fixed text field: its terminator must lie inside it.
bool ReadText(ByteReader& r, char* out, size_t size) {
    if (!r.Bytes(out, size)) return false;
    return std::memchr(out, 0, size) != nullptr;
}

} // namespace

void WriteStoredCell(const TileCell& cell, uint8_t* b) {
    // Clearing first gives the padding a fixed value, so equal cells produce equal bytes.
    std::memset(b, 0, kStoredCellSize);
    b[kCellLetter] = cell.letter;
    PutLe32(b + kCellSpriteImage, cell.spriteImage);
    PutLe32(b + kCellSprite, cell.sprite);
    PutLe32(b + kCellDirection, cell.direction);
    PutLe32(b + kCellObjectSlot, 0);
    for (int i = 0; i < 3; ++i) PutFloat(b + kCellPosition3D + 4 * i, cell.position3D[i]);
    PutLe32(b + kCellScreenX, cell.screenX);
    PutLe32(b + kCellScreenY, cell.screenY);
    PutLe16(b + kCellPosition, cell.position);
    PutLe32(b + kCellOwnerSlot, 0);
    PutLe16(b + kCellHome, cell.home);
}

bool ReadStoredCell(const uint8_t* b, TileCell* cell) {
    uint8_t letter = b[kCellLetter];
    int32_t direction = GetLe32(b + kCellDirection);
    uint16_t position = GetLe16(b + kCellPosition), home = GetLe16(b + kCellHome);
    // All checks come before the first write to the cell, so a refused record leaves it unchanged.
    if (!IsCellCode(letter) || (direction != 0 && direction != 1) || !IsGridPosition(position) ||
        !IsGridPosition(home))
        return false;
    // The object and owner slots are never read: a cell read has neither.
    *cell = TileCell{};
    cell->letter = letter;
    cell->spriteImage = GetLe32(b + kCellSpriteImage);
    cell->sprite = GetLe32(b + kCellSprite);
    cell->direction = direction;
    for (int i = 0; i < 3; ++i) {
        uint32_t u = static_cast<uint32_t>(GetLe32(b + kCellPosition3D + 4 * i));
        std::memcpy(&cell->position3D[i], &u, 4);
    }
    cell->screenX = GetLe32(b + kCellScreenX);
    cell->screenY = GetLe32(b + kCellScreenY);
    cell->position = position;
    cell->home = home;
    return true;
}

// Writes as many cells as the vectors hold, without checking them against halfBoardSize. The
// caller must supply (side + 1) squared board cells and side + 1 working cells, or the parser will
// refuse the result.
std::vector<uint8_t> EncodeCrossAgramsImage(const CrossAgramsFileImage& image) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U8(kCrossAgramsFileFormat);
    w.I32(image.gameType);
    w.Bytes(image.guidStart, 4);
    w.I32(image.flags);
    w.Bytes(image.headerStart, 4);
    w.I32(image.halfBoardSize);
    w.I32(image.language);
    w.I32(image.playerIndex);
    w.Text(image.playerName, kPlayerNameSize);
    w.Text(image.ownerName, kCrossAgramsOwnerSize);
    uint8_t profile[kAIProfileSize];
    WriteAIProfile(image.profile, profile);
    w.Bytes(profile, sizeof profile);
    uint8_t cell[kStoredCellSize];
    for (const TileCell& c : image.boardCells) {
        WriteStoredCell(c, cell);
        w.Bytes(cell, sizeof cell);
    }
    for (const TileCell& c : image.workCells) {
        WriteStoredCell(c, cell);
        w.Bytes(cell, sizeof cell);
    }
    WriteStoredCell(image.savedCell, cell);
    w.Bytes(cell, sizeof cell);
    uint8_t cursor[kStoredEntryCursorSize] = {};
    PutLe32(cursor + kCursorCellSlot, 0);
    WriteStoredCell(image.cursor.startCell, cursor + kCursorStartCell);
    cursor[kCursorDirection] = image.cursor.direction;
    cursor[kCursorTyping] = image.cursor.typing;
    cursor[kCursorArrowActive] = image.cursor.arrowActive;
    w.Bytes(cursor, sizeof cursor);
    w.I32(static_cast<int32_t>(image.words.size()));
    for (const MoveRecord& word : image.words) {
        char letters[kStoredWordLetters] = {};
        // Copies at most 14 letters and leaves the rest zero. A word of 14 or more fills the
        // field, so no terminator is stored; its length travels in the packed position.
        std::memcpy(letters, word.m_szWord, strnlen(word.m_szWord, kStoredWordLetters));
        w.Bytes(letters, sizeof letters);
        w.I32(static_cast<int32_t>(GetPackedPosition(word)));
    }
    return out;
}

bool ParseCrossAgramsImage(const uint8_t* data, size_t size, CrossAgramsFileImage* image) {
    // With at least 205 bytes present, the fixed header fields below can be read without testing
    // each one.
    if (!data || !image || size < kCrossAgramsHeaderSize) return false;
    CrossAgramsFileImage in;
    ByteReader r(data, size);
    if (r.U8() != kCrossAgramsFileFormat) return false;
    in.gameType = r.I32();
    r.Bytes(in.guidStart, 4);
    in.flags = r.I32();
    r.Bytes(in.headerStart, 4);
    in.halfBoardSize = r.I32();
    in.language = r.I32();
    in.playerIndex = r.I32();
    if (!ReadText(r, in.playerName, kPlayerNameSize) || !ReadText(r, in.ownerName, kCrossAgramsOwnerSize))
        return false;
    uint8_t profile[kAIProfileSize];
    if (!r.Bytes(profile, sizeof profile) || !r.Ok()) return false;
    ReadAIProfile(profile, in.profile);
    // These ranges must hold before the sizes are worked out: a half size of 3 to 7 gives a side
    // of 7 to 15, which bounds the cell vectors allocated later.
    if (in.gameType != 3 || in.halfBoardSize < 3 || in.halfBoardSize > 7 ||
        (in.language != 0 && in.language != 1) || in.playerIndex < 0 || in.playerIndex > kMaxPlayerSlots ||
        in.profile.m_nDictionaryLevel < 1 || in.profile.m_nDictionaryLevel > 10)
        return false;
    int side = 2 * in.halfBoardSize + 1;
    // The word count is the only count: the file's size must then be exactly right.
    size_t fixed = ImageSize(side, 0);
    if (size < fixed) return false;
    // The count is the last 4 bytes of the fixed part, read ahead of its turn so that the total
    // size is settled before any cell is allocated.
    int32_t count = GetLe32(data + fixed - 4);
    if (count < 0 || count > kCrossAgramsMaxWords || size != ImageSize(side, static_cast<size_t>(count)))
        return false;
    auto readCells = [&](std::vector<TileCell>* cells, size_t n) {
        cells->resize(n);
        for (TileCell& c : *cells) {
            const uint8_t* b = r.Peek(kStoredCellSize);
            if (!b || !ReadStoredCell(b, &c)) return false;
            r.Skip(kStoredCellSize);
        }
        return true;
    };
    if (!readCells(&in.boardCells, static_cast<size_t>(side + 1) * (side + 1)) ||
        !readCells(&in.workCells, static_cast<size_t>(side + 1)))
        return false;
    const uint8_t* saved = r.Peek(kStoredCellSize);
    if (!saved || !ReadStoredCell(saved, &in.savedCell)) return false;
    r.Skip(kStoredCellSize);
    const uint8_t* cursor = r.Peek(kStoredEntryCursorSize);
    if (!cursor) return false;
    in.cursor = EntryCursor{};
    if (!ReadStoredCell(cursor + kCursorStartCell, &in.cursor.startCell)) return false;
    in.cursor.direction = cursor[kCursorDirection];
    in.cursor.typing = cursor[kCursorTyping];
    in.cursor.arrowActive = cursor[kCursorArrowActive];
    if (in.cursor.direction > 2 || in.cursor.typing > 1 || in.cursor.arrowActive > 1) return false;
    r.Skip(kStoredEntryCursorSize);
    // Steps over the word count, which was already taken from its known place above.
    r.Skip(4);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t letters[kStoredWordLetters];
        r.Bytes(letters, sizeof letters);
        uint32_t packed = static_cast<uint32_t>(r.I32());
        if (!r.Ok()) return false;
        // Zeroing the record supplies the terminator that a full 14-letter field lacks.
        MoveRecord word = {};
        SetPackedPosition(word, packed);
        // A word of 14 letters fills its field without a terminator.
        size_t n = strnlen(reinterpret_cast<const char*>(letters), kStoredWordLetters);
        for (size_t k = 0; k < n; ++k)
            if (!IsWordLetter(letters[k])) return false;
        for (size_t k = n; k < kStoredWordLetters; ++k)
            if (letters[k]) return false;
        // One past the word's last square, along its direction. Column 13 with length 4 across
        // gives 17, which is over a side of 15; a word ending on the last square gives exactly 15.
        int end = (word.m_nDirection ? word.m_nRow : word.m_nColumn) + word.m_nLength;
        // The packed length must equal the letters found, except when the field is full: a word of
        // 15 squares has just 14 letters stored, so there the length may be larger.
        if (n < 2 || word.m_nDirection > 1 || word.m_nColumn >= side || word.m_nRow >= side ||
            word.m_nLength < n || word.m_nLength > side || end > side ||
            (word.m_nLength != n && n != kStoredWordLetters))
            return false;
        std::memcpy(word.m_szWord, letters, n);
        in.words.push_back(word);
    }
    if (!r.Ok() || r.Left() != 0) return false;
    *image = std::move(in);
    return true;
}
