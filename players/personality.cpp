// Computer personalities: the .ZVP file field by field, the displayed rating, the list and the
// chooser's filter.
#include "players/personality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/byte_fields.h"
#include "core/player.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/string_helpers.h"
#include "shell/window_helpers.h"

// The file names whose ratings are never corrected.
constexpr char kUncorrectedFilePart[] = "Rafe - ";
// Looked for in the display name as well as the file name, so a member of this family keeps its
// stored rating even when its file is named differently.
constexpr char kAgeFamilyPart[] = " - Age ";

// Zeroing stops at aiProfile, which then takes its own defaults. Every text therefore starts empty
// and storedRating starts at 0, values that show through whenever a later read fails.
PersonalityRecord::PersonalityRecord() {
    std::memset(static_cast<void*>(this), 0, offsetof(PersonalityRecord, aiProfile));
    aiProfile = AIProfile();
}

// ---- The file

namespace {

void PutBytes(ByteWriter& out, const void* field, size_t size) {
    out.Bytes(field, size);
}

// A text that fills its field loses its last character to the terminator: 30 bytes without a zero
// in fileName leave 29 characters. String functions can then run on the field without leaving it.
void GetText(ByteReader& in, char* field, size_t size) {
    in.Bytes(field, size);
    if (!std::memchr(field, 0, size)) field[size - 1] = 0;
}

} // namespace

// Writes the fields in exactly the order ParsePersonalityImage reads them, so a change to one
// needs the same change to the other. The reserved bytes are written back too, which lets content
// this code does not interpret survive a read and a write.
void BuildPersonalityImage(const PersonalityRecord& r, std::vector<uint8_t>* image) {
    image->clear();
    image->reserve(kPersonalityFileSize);
    ByteWriter out(*image);
    PutBytes(out, r.reserved0, sizeof r.reserved0);
    out.I32(r.formatNumber);
    out.I32(r.kind);
    PutBytes(out, r.reserved44, sizeof r.reserved44);
    out.I32(r.storedRating);
    out.I32(r.speedBase);
    PutBytes(out, r.reserved64, sizeof r.reserved64);
    out.I32(r.ratingMode);
    PutBytes(out, r.reserved84, sizeof r.reserved84);
    out.I32(r.gender);
    out.I32(r.ageBands);
    out.I32(r.age);
    PutBytes(out, r.reserved196, sizeof r.reserved196);
    PutBytes(out, r.fileName, sizeof r.fileName);
    PutBytes(out, r.shortDescription, sizeof r.shortDescription);
    PutBytes(out, r.longDescription, sizeof r.longDescription);
    PutBytes(out, r.ratingText, sizeof r.ratingText);
    PutBytes(out, r.reserved2586, sizeof r.reserved2586);
    PutBytes(out, r.displayName, sizeof r.displayName);
    PutBytes(out, r.nickname, sizeof r.nickname);
    PutBytes(out, r.padding, sizeof r.padding);
    uint8_t profile[kAIProfileSize];
    // The profile goes through its own byte form rather than a copy of the struct. The fields
    // before it take 3168 bytes, which leaves 80 of the 3248.
    WriteAIProfile(r.aiProfile, profile);
    out.Bytes(profile, sizeof profile);
}

bool ParsePersonalityImage(const uint8_t* data, size_t size, PersonalityRecord* record) {
    if (!data || size != kPersonalityFileSize || !record) return false;
    // Decoding goes into a local record, copied out only at the end, so no failure leaves the
    // caller with a half-filled one.
    PersonalityRecord r;
    ByteReader in(data, size);
    in.Bytes(r.reserved0, sizeof r.reserved0);
    r.formatNumber = in.I32();
    r.kind = in.I32();
    in.Bytes(r.reserved44, sizeof r.reserved44);
    r.storedRating = in.I32();
    r.speedBase = in.I32();
    in.Bytes(r.reserved64, sizeof r.reserved64);
    r.ratingMode = in.I32();
    in.Bytes(r.reserved84, sizeof r.reserved84);
    r.gender = in.I32();
    r.ageBands = in.I32();
    r.age = in.I32();
    in.Bytes(r.reserved196, sizeof r.reserved196);
    GetText(in, r.fileName, sizeof r.fileName);
    GetText(in, r.shortDescription, sizeof r.shortDescription);
    GetText(in, r.longDescription, sizeof r.longDescription);
    GetText(in, r.ratingText, sizeof r.ratingText);
    in.Bytes(r.reserved2586, sizeof r.reserved2586);
    GetText(in, r.displayName, sizeof r.displayName);
    GetText(in, r.nickname, sizeof r.nickname);
    in.Bytes(r.padding, sizeof r.padding);
    uint8_t profile[kAIProfileSize];
    in.Bytes(profile, sizeof profile);
    // The size was already checked, so this test fails only when the fields read above do not add
    // up to the whole file.
    if (!in.Ok() || in.Left() != 0) return false;
    ReadAIProfile(profile, r.aiProfile);
    *record = r;
    return true;
}

// Read beside other readers: every program run from the folder shares its personalities.
static bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes, size_t largest) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr);
    // An oversized file is refused here, before any buffer is made for it.
    bool ok = size != INVALID_FILE_SIZE && size <= largest;
    if (ok) {
        bytes->resize(size);
        DWORD got = 0;
        // An empty file counts as read, with no bytes; ParsePersonalityImage then refuses it by
        // its size. A short read fails.
        ok = size == 0 || (ReadFile(file, bytes->data(), size, &got, nullptr) && got == size);
    }
    CloseHandle(file);
    return ok;
}

// A file no larger than the record, plus one byte to see a longer one.
bool ReadPersonalityPath(const char* path, PersonalityRecord* record) {
    std::vector<uint8_t> bytes;
    // A file of 3249 bytes is read and then refused by the parser's exact size test; one of 3250
    // is refused before reading.
    return ReadWholeFile(path, &bytes, kPersonalityFileSize + 1) &&
           ParsePersonalityImage(bytes.data(), bytes.size(), record);
}

// Only the part before the first full stop survives, so "Anna.b.bmp" gives "Anna.ZVP". A leading
// full stop is refused because it would leave nothing before the extension.
bool PersonalityFileName(const char* name, char* fileName, size_t size) {
    if (!name || !name[0] || name[0] == '.' || !IsValidFileName(name)) return false;
    const char* dot = std::strchr(name, '.');
    size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    int n = std::snprintf(fileName, size, "%.*s.ZVP", static_cast<int>(stem), name);
    // snprintf returns the length the text needed, so n at or above size means the name was cut,
    // and a cut name could point to another file.
    return n > 0 && static_cast<size_t>(n) < size;
}

bool ReadPersonality(const char* name, PersonalityRecord* record) {
    char file[MAX_PATH], path[MAX_PATH];
    LPCSTR folder = GetPersonalitiesFolder();
    if (!record || !folder || !PersonalityFileName(name, file, sizeof file)) return false;
    int n = std::snprintf(path, sizeof path, "%s\\%s", folder, file);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    PersonalityRecord read;
    if (!ReadPersonalityPath(path, &read)) return false;
    // Done only on this path: ReadPersonalityPath, and so the list, gets the setting as the file
    // has it.
    if (read.aiProfile.m_bDynamicRackLeave) read.aiProfile.m_bRackLeave = 1;
    *record = read;
    return true;
}

// ---- Ratings

int PersonalityRating(const PersonalityRecord* record) {
    if (!record) return -1;
    if (record->kind == kPersonalityFixed) return record->storedRating;
    double correction = 0;
    if (record->ratingMode >= kRatingModeBenchmarked) {
        // Without a positive speed base the logarithm below has no meaning. The 0 returned makes
        // ListedPersonalityRating fall back on the stored rating.
        if (record->speedBase <= 0) return 0;
        const unsigned benchmark = GetCpuBenchmark();
        if (benchmark > 0)
            correction =
                std::trunc(kPointsPerSpeedDoubling * std::log2(double(benchmark) / record->speedBase));
    }
    // Weaker personalities move less. With a stored rating of 1250 on a machine four times the
    // speed base, the correction is 50 * 2 = 100, the factor 0.5 and the result 1300. On a slower
    // machine the logarithm is negative and the rating drops.
    const double factor = std::min(record->storedRating / kFullCorrectionRating, 1.0);
    return record->storedRating + static_cast<int>(std::trunc(correction * factor));
}

int ListedPersonalityRating(const PersonalityRecord& record, const char* fileName) {
    if (record.kind == kPersonalityFixed) return record.storedRating;
    // The match is case-sensitive and may lie anywhere in the name. A null fileName leaves only
    // the display name to test.
    if ((fileName &&
         (std::strstr(fileName, kUncorrectedFilePart) || std::strstr(fileName, kAgeFamilyPart))) ||
        std::strstr(record.displayName, kAgeFamilyPart))
        return record.storedRating;
    int rating = PersonalityRating(&record);
    return rating > 0 ? rating : record.storedRating;
}

// ---- The personality list

static std::vector<PersonalityEntry> s_List;
// Counted apart from s_List because a count-only load raises it while the list stays empty.
static int s_nCount = 0;
static PersonalityListFilter s_Filter;

// The limits are exclusive: 18 gives 1, 19 gives 2, 25 gives 3 and 41 gives 4. An age of 0 falls
// into group 1.
int AgeGroupOfAge(int age) {
    return age < 19 ? 1 : age < 25 ? 2 : age < 41 ? 3 : 4;
}

PersonalityListFilter& GetPersonalityListFilter() {
    return s_Filter;
}

// A record must satisfy every switch that is on, so engines together with fixedRating lets nothing
// through.
static bool PassesSwitches(const PersonalityRecord& r) {
    if (s_Filter.engines && (r.kind == kPersonalityEngine || r.kind == kPersonalityFixed)) return false;
    // One of the four bits is enough.
    if (s_Filter.youngerPlayers &&
        (r.kind != kPersonalityListed ||
         !(r.ageBands & (kAgeBand6To8 | kAgeBand9To11 | kAgeBand12To14 | kAgeBand15To18))))
        return false;
    if (s_Filter.fixedRating && r.kind != kPersonalityFixed) return false;
    return true;
}

// The file's name without its folder.
static const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

static void CopyText(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%s", from);
}

bool ReadPersonalityEntry(const char* path, bool countOnly) {
    if (!path || s_nCount >= kMaxPersonalities) return false;
    PersonalityRecord r;
    if (!ReadPersonalityPath(path, &r) || !PassesSwitches(r)) return false;
    // The name tested is the one on disk, not the fileName stored inside the record.
    const int rating = ListedPersonalityRating(r, BaseName(path));
    if (rating > kMaxPersonalityRating) return false;
    if (!countOnly) {
        PersonalityEntry e{};
        CopyText(e.displayName, sizeof e.displayName, r.displayName);
        // Trailing blanks go because FindPersonalityEntry trims only the name it is given, not the
        // entries. A name of blanks alone ends up empty.
        for (size_t n = std::strlen(e.displayName); n && e.displayName[n - 1] == ' ';) e.displayName[--n] = 0;
        e.kind = r.kind;
        e.rating = rating;
        e.gender = r.gender;
        e.ageGroup = AgeGroupOfAge(r.age);
        CopyText(e.fileName, sizeof e.fileName, r.fileName);
        CopyText(e.shortDescription, sizeof e.shortDescription, r.shortDescription);
        CopyText(e.longDescription, sizeof e.longDescription, r.longDescription);
        CopyText(e.ratingText, sizeof e.ratingText, r.ratingText);
        s_List.push_back(e);
    }
    ++s_nCount;
    return true;
}

int LoadPersonalityList(bool countOnly) {
    // Emptied first, so a load that finds no folder leaves an empty list. Indexes and entry
    // references from an earlier load are no longer valid.
    FreePersonalityList();
    LPCSTR personalities = GetPersonalitiesFolder();
    if (!personalities) return 0;
    const std::string folder = personalities;
    char search[MAX_PATH];
    int n = std::snprintf(search, sizeof search, "%s\\*.ZVP", folder.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof search)) return 0;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop continue goes to the condition, so the search still moves on to
            // the next file.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            char path[MAX_PATH];
            n = std::snprintf(path, sizeof path, "%s\\%s", folder.c_str(), found.cFileName);
            if (n > 0 && n < static_cast<int>(sizeof path)) ReadPersonalityEntry(path, countOnly);
        } while (s_nCount < kMaxPersonalities && FindNextFile(find, &found));
        FindClose(find);
    }
    // Sorting comes after the limit of 100, so in a fuller folder the order of discovery, not the
    // rating, decides which files get in. Names compare by byte, which puts "Z" before "a";
    // complete ties keep their discovery order.
    if (!countOnly)
        std::stable_sort(s_List.begin(), s_List.end(),
                         [](const PersonalityEntry& a, const PersonalityEntry& b) {
                             if (a.rating != b.rating) return a.rating > b.rating;
                             return std::strcmp(a.displayName, b.displayName) < 0;
                         });
    return s_nCount;
}

void FreePersonalityList() {
    s_List.clear();
    s_nCount = 0;
}

int GetPersonalityCount() {
    return s_nCount;
}

// Refers to the live list, which the next load or free changes; copy an entry to keep it longer.
const std::vector<PersonalityEntry>& GetPersonalityList() {
    return s_List;
}

int FindPersonalityEntry(const char* name) {
    if (!name) return -1;
    std::string wanted = name;
    // For a name of blanks alone the search returns npos and everything is erased. On the next
    // line npos + 1 wraps to 0, which is harmless on the empty string.
    wanted.erase(0, wanted.find_first_not_of(' '));
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    for (size_t i = 0; i < s_List.size(); ++i)
        if (CompareNoCase1252(s_List[i].displayName, wanted) == 0) return static_cast<int>(i);
    return -1;
}

// Rebuilds the shared list under the current switches, replacing any list loaded before. The
// player must not be null.
int PlayerPersonalityRating(CPlayer* player) {
    LoadPersonalityList(false);
    int entry = FindPersonalityEntry(player->m_szName);
    if (entry >= 0)
        std::snprintf(player->m_szPersonalityFile, sizeof player->m_szPersonalityFile, "%s",
                      GetPersonalityList()[entry].fileName);
    PersonalityRecord record;
    // When the read fails the record stays as constructed and the result is 0.
    ReadPersonality(player->m_szPersonalityFile, &record);
    return record.storedRating;
}

// ---- The chooser's check boxes

int RatingBandOfRating(int rating) {
    if (rating <= 0) return 0;
    // Subtracting 1 puts each round limit in the lower band: 500 gives 499 / 500 = 0 and 501 gives
    // 1. The cap at 2400 gives 2399 / 500 = 4, so no rating indexes past the five bands.
    return (std::min(rating, 2400) - 1) / 500;
}

bool ChooserKeeps(const PersonalityEntry& e, const ChooserFilter& filter) {
    if (e.kind == kPersonalityByName || e.kind == kPersonalityEngine || e.kind == kPersonalityFixed)
        return false;
    // A gender other than 0 or 1 passes whatever the two boxes say.
    if ((e.gender == 0 && !filter.female) || (e.gender == 1 && !filter.male)) return false;
    if (!filter.ratingBands[RatingBandOfRating(e.rating)]) return false;
    // The range test guards the array index; an entry outside the four groups is kept.
    if (e.ageGroup >= 1 && e.ageGroup <= kAgeGroups && !filter.ageGroups[e.ageGroup - 1]) return false;
    return true;
}

// The results index the list passed in and lose their meaning once that list is rebuilt.
std::vector<int> ChooserKeptEntries(const std::vector<PersonalityEntry>& list, const ChooserFilter& filter) {
    std::vector<int> kept;
    for (size_t i = 0; i < list.size(); ++i)
        if (ChooserKeeps(list[i], filter)) kept.push_back(static_cast<int>(i));
    return kept;
}
