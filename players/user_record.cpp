// The user record: the profile file read and written field by field, the head-to-head records
// and the connected user's record.
#include "players/user_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/byte_fields.h"
#include "platform/win32/kernel_file.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/window_helpers.h"

// Turns a player's profile into a flat byte image and back, builds the path the image is kept
// under, and keeps win, loss and draw counts per opponent. Writing goes from the record's name to
// a checked path, then a full image, then one whole-file write. Reading runs the other way and
// replaces the caller's record only after size, opponent count and name have been accepted. The
// connected user's record is shared state reached through GetCurrentUserRecord, and it takes
// precedence over the file when that player is read.
PlayRecord& PlayRecordSlot(UserRecord& record, int slot) {
    // Slots run on across two arrays: slot 5 is playRecords[5], slot 6 is laterPlayRecords[0]. The
    // slot is not range-checked, so callers keep it from 0 to kPlayRecordSlots - 1.
    return slot < 6 ? record.playRecords[slot] : record.laterPlayRecords[slot - 6];
}

const PlayRecord& PlayRecordSlot(const UserRecord& record, int slot) {
    return slot < 6 ? record.playRecords[slot] : record.laterPlayRecords[slot - 6];
}

// ---- The file image

namespace {

// A fixed text field is stored whole, bytes after its terminator included.
void PutField(ByteWriter& out, const char* field, size_t size) {
    out.Bytes(field, size);
}

// The order and width of these writes are the file format. GetPlayRecord must read the same fields
// in the same order, or every later field shifts.
void PutPlayRecord(ByteWriter& out, const PlayRecord& r) {
    out.I32(r.rating);
    out.I32(r.bestRating);
    PutField(out, r.bestRatingDate, sizeof r.bestRatingDate);
    out.I32(r.bestScore);
    PutField(out, r.bestScoreDate, sizeof r.bestScoreDate);
    PutField(out, r.bestWord, sizeof r.bestWord);
    out.I32(r.bestWordScore);
    PutField(out, r.bestWordDate, sizeof r.bestWordDate);
    out.I32(r.wins);
    out.I32(r.losses);
    out.I32(r.draws);
    out.I32(r.games);
    out.I32(r.ratedGames);
    out.I32(r.reserved);
}

// Reads a fixed text field whole; a field without a terminator gets one in its last byte.
void GetField(ByteReader& in, char* field, size_t size) {
    in.Bytes(field, size);
    // The file may hold a field filled to its last byte. Without this, later string calls would
    // run past the array; the cost is that field's last character.
    if (!std::memchr(field, 0, size)) field[size - 1] = 0;
}

void GetPlayRecord(ByteReader& in, PlayRecord& r) {
    r.rating = in.I32();
    r.bestRating = in.I32();
    GetField(in, r.bestRatingDate, sizeof r.bestRatingDate);
    r.bestScore = in.I32();
    GetField(in, r.bestScoreDate, sizeof r.bestScoreDate);
    GetField(in, r.bestWord, sizeof r.bestWord);
    r.bestWordScore = in.I32();
    GetField(in, r.bestWordDate, sizeof r.bestWordDate);
    r.wins = in.I32();
    r.losses = in.I32();
    r.draws = in.I32();
    r.games = in.I32();
    r.ratedGames = in.I32();
    r.reserved = in.I32();
}

} // namespace

// Replaces whatever the vector held. The layout is a fixed part ending in the opponent count, then
// one equal-sized entry per opponent, and ParseUserRecordImage depends on exactly that. filePath
// is not part of the image.
void BuildUserRecordImage(const UserRecord& record, std::vector<uint8_t>* image) {
    image->clear();
    image->reserve(kUserFileFixedSize + kUserFileOpponentSize * record.opponents.size());
    ByteWriter out(*image);
    PutField(out, record.name, sizeof record.name);
    PutField(out, record.displayName, sizeof record.displayName);
    PutField(out, record.about, sizeof record.about);
    out.I32(record.language);
    out.I32(record.age);
    out.I32(record.sex);
    out.I32(record.level);
    out.I32(record.playerKind);
    for (int32_t v : record.reservedTable) out.I32(v);
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) PutPlayRecord(out, PlayRecordSlot(record, slot));
    for (const auto& pair : record.reservedPairs) {
        out.I32(pair[0]);
        out.I32(pair[1]);
    }
    for (int32_t v : record.reservedCounters) out.I32(v);
    out.I32(static_cast<int32_t>(record.opponents.size()));
    for (const OpponentRecord& o : record.opponents) {
        PutField(out, o.name, sizeof o.name);
        out.I32(o.wins);
        out.I32(o.losses);
        out.I32(o.draws);
    }
}

// Accepts an image only if its length matches its own count exactly. The record must not be null,
// since its filePath is carried over. On failure it is left unchanged, because the fields are read
// into a local first.
bool ParseUserRecordImage(const uint8_t* data, size_t size, UserRecord* record) {
    if (!data || size < kUserFileFixedSize) return false;
    // The count is the last four bytes of the fixed part, so it can be checked before anything is
    // parsed or allocated.
    const int32_t count = GetLe32(data + kUserFileFixedSize - 4);
    if (count < 0 || count > kMaxOpponentRecords) return false;
    // With a count of 2, the image must be the fixed size plus two opponent entries, not a byte
    // more or less. The range check above comes first so that a negative count never reaches the
    // cast to size_t.
    if (size != kUserFileFixedSize + kUserFileOpponentSize * static_cast<size_t>(count)) return false;
    // An unterminated name is refused here, because GetField would otherwise shorten it silently
    // into a different name.
    if (!std::memchr(data, 0, kUserNameSize)) return false;

    UserRecord r;
    ByteReader in(data, size);
    GetField(in, r.name, sizeof r.name);
    GetField(in, r.displayName, sizeof r.displayName);
    GetField(in, r.about, sizeof r.about);
    r.language = in.I32();
    r.age = in.I32();
    r.sex = in.I32();
    r.level = in.I32();
    r.playerKind = in.I32();
    for (int32_t& v : r.reservedTable) v = in.I32();
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) GetPlayRecord(in, PlayRecordSlot(r, slot));
    for (auto& pair : r.reservedPairs) {
        pair[0] = in.I32();
        pair[1] = in.I32();
    }
    for (int32_t& v : r.reservedCounters) v = in.I32();
    in.I32(); // the count, checked above
    r.opponents.resize(static_cast<size_t>(count));
    for (OpponentRecord& o : r.opponents) {
        GetField(in, o.name, sizeof o.name);
        o.wins = in.I32();
        o.losses = in.I32();
        o.draws = in.I32();
    }
    // Every byte must have been consumed, so a field added to the reader without a matching size
    // constant makes the parse fail.
    if (!in.Ok() || in.Left() != 0) return false;
    // The path belongs to the connection, never to the file.
    std::memcpy(r.filePath, record->filePath, sizeof r.filePath);
    *record = std::move(r);
    return true;
}

// Adds the name check to the parse. It works on a local copy seeded with the caller's filePath, so
// a mismatch leaves the caller's record as it was.
bool ReadUserRecordImage(const uint8_t* data, size_t size, const char* name, UserRecord* record) {
    if (!name || !record) return false;
    UserRecord read;
    std::memcpy(read.filePath, record->filePath, sizeof read.filePath);
    if (!ParseUserRecordImage(data, size, &read)) return false;
    // The name field is the profile's, byte for byte: a profile name is safe, so a record that
    // reads never names a file that cannot be written, nor another player's.
    if (std::strncmp(read.name, name, sizeof read.name) != 0) return false;
    *record = std::move(read);
    return true;
}

// ---- Names

int ValidateUserName(const char* name) {
    if (!name) return kTextNameMissing;
    if (std::strpbrk(name, "\\/:*?\"<>|")) return kTextNameForbiddenCharacter;
    size_t length = std::strlen(name);
    if (name[0] == '.') return kTextNameBad;
    if (length && name[length - 1] == '.') return kTextNameTrailingDot;
    if (IsReservedDeviceName(name)) return kTextNameReserved;
    return 0;
}

// The length limit leaves room for the terminator in a field of kUserNameSize bytes.
bool IsSafeProfileName(const char* name) {
    if (!name || !name[0] || std::strlen(name) >= static_cast<size_t>(kUserNameSize)) return false;
    return ValidateUserName(name) == 0;
}

// ---- Reading and writing the file

bool FormatUserRecordPath(const char* users, const char* name, char* path) {
    // Cleared first, so that after any failure the caller holds an empty path, not a stale or cut
    // one.
    path[0] = 0;
    if (!users || !IsSafeProfileName(name)) return false;
    // For users folder "U" and name "Ann" this gives U\Ann\Ann.usr.
    int n = std::snprintf(path, kUserFilePathSize, "%s\\%s\\%s.usr", users, name, name);
    // snprintf returns the length it needed, so a result equal to the buffer size already means
    // the last character was lost.
    if (n < 0 || n >= kUserFilePathSize) {
        path[0] = 0;
        return false;
    }
    return true;
}

// Unlike FormatUserRecordPath, a refused name returns before the path is touched, so callers must
// test the result before using it.
bool GetUserRecordPath(const char* name, char* path) {
    if (!IsSafeProfileName(name)) return false;
    return FormatUserRecordPath(GetUsersFolder(), name, path);
}

// The target path comes from the record's name, not from filePath. A record with an empty filePath
// has not been tied to a file and may go to whichever path its name gives.
bool WriteUserRecord(const UserRecord* record) {
    char path[kUserFilePathSize];
    if (!record || !GetUserRecordPath(record->name, path)) return false;
    // A record read from a file is written to that file only.
    if (record->filePath[0] && std::strncmp(record->filePath, path, sizeof path) != 0) return false;
    std::string host;
    if (!MapPathToHost(path, &host)) return false;
    std::vector<uint8_t> image;
    BuildUserRecordImage(*record, &image);
    HWND main = cwGetAppMainWindow();
    SetWindowCursor(main, CURSOR_BUSY);
    // The result is held in a variable so that the arrow cursor comes back after a failed write
    // too.
    const bool written = WriteWholeFileAtomically(
        host, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    SetWindowCursor(main, CURSOR_ARROW);
    return written;
}

// Tells four outcomes apart: connected, read, missing and unreadable. The caller's record changes
// only for the first two.
int ReadUserRecord(const char* name, UserRecord* record) {
    if (!name || !record) return kUserRecordUnreadable;
    const UserRecord* current = GetCurrentUserRecord();
    // The connected player's record is taken from memory and the file is not opened, so changes
    // not yet written are seen. An empty name means nobody is connected.
    if (current && current->name[0] && std::strncmp(current->name, name, kUserNameSize) == 0) {
        if (record != current) *record = *current;
        return kUserRecordConnected;
    }
    char path[kUserFilePathSize];
    if (!GetUserRecordPath(name, path)) return kUserRecordMissing;
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return kUserRecordMissing;
    // Share mode 0 asks for exclusive access, so the open fails while another handle to the file
    // is in use, and that reports unreadable, not missing.
    HANDLE file =
        CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kUserRecordUnreadable;
    // Read one byte more than the largest profile, so a longer file is seen as damaged.
    constexpr size_t kLargest = kUserFileFixedSize + kUserFileOpponentSize * kMaxOpponentRecords;
    std::vector<uint8_t> image(kLargest + 1);
    size_t total = 0;
    bool ok = true;
    // ReadFile may deliver fewer bytes than asked, so reading goes on until it returns zero bytes
    // or the buffer is full. A full buffer is one byte over the largest valid size and fails the
    // size check in the parse.
    while (total < image.size()) {
        DWORD got = 0;
        if (!ReadFile(file, image.data() + total, static_cast<DWORD>(image.size() - total), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        total += got;
    }
    CloseHandle(file);
    UserRecord read;
    if (!ok || !ReadUserRecordImage(image.data(), total, name, &read)) return kUserRecordUnreadable;
    // Ties the record to its file; WriteUserRecord compares against this later.
    std::memcpy(read.filePath, path, sizeof read.filePath);
    *record = std::move(read);
    return kUserRecordRead;
}

// Counts one result against an opponent, adding the entry on first meeting, then writes the whole
// profile. The result is that of the write: on false from a failed write, the new count still
// stands in memory.
bool RecordOpponentResult(UserRecord* record, const char* opponent, int outcome) {
    if (!record || !opponent) return false;
    char name[kOpponentNameSize];
    // The name is cut to the field size before the search, so a long name finds the entry stored
    // under its cut form and adds no second one.
    std::snprintf(name, sizeof name, "%s", opponent);
    OpponentRecord* entry = nullptr;
    for (OpponentRecord& o : record->opponents)
        if (std::strncmp(o.name, name, sizeof o.name) == 0) entry = &o;
    if (!entry) {
        record->opponents.push_back(OpponentRecord{});
        // Taken after push_back, which may move the entries to new storage.
        entry = &record->opponents.back();
        std::memcpy(entry->name, name, sizeof name);
    }
    switch (outcome) {
    case kOutcomeWin: ++entry->wins; break;
    case kOutcomeLoss: ++entry->losses; break;
    case kOutcomeDraw: ++entry->draws; break;
    // An unknown outcome changes no count, but a new opponent's entry stays and the record is
    // still written.
    default: break;
    }
    return WriteUserRecord(record);
}

// ---- The connected user

void SetCurrentUserRecord(const UserRecord* record) {
    // A null record disconnects by emptying the name alone, which is what ReadUserRecord tests;
    // the other fields keep their values.
    UserRecord* current = GetCurrentUserRecord();
    if (!current) return;
    if (!record)
        current->name[0] = 0;
    else if (record != current)
        *current = *record;
}

int GetCurrentUserLanguage() {
    const UserRecord* user = GetCurrentUserRecord();
    // Yields 0 or 1 whatever the file held: a stored 2 gives 0, as does having no current record.
    return user && user->language == 1 ? 1 : 0;
}
