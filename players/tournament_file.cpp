// The tournament file: saving and loading the championship room's tournament with its game, and
// the adjourned copies beside a tournament file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_registry.h"
#include "core/move_history.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "players/tournament.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

// Turns a tournament and the game being played into one file image and back, and finds the home
// file that an adjourned copy belongs to. Saving builds the tournament image, appends the saved
// game and writes both to the path kept here, or to a free copy name beside it. Loading parses
// into a scratch tournament, checks owner and home file, reads the game, and only then replaces
// the target, this path and the pairing index. A later save therefore goes to the home file even
// when a copy was loaded. Copy names are built and recognised by a pair of functions that must
// stay in step.
char CurrentTournamentPath[kTournamentPathSize] = {};
// Written into the image on a save and taken from it on a load. It is checked against the pairing
// list before it is used as an index.
int32_t CurrentPairingIndex = 0;

namespace {

// The open and save dialogs' file type of tournament files.
constexpr int kTournamentFileType = 5;
// The flags and first player of a game read from a tournament file.
constexpr int32_t kTournamentGameFlags = 0x50;
// The largest tournament file read: its record, participants, pairings and captions at their
// largest stay far below, the rest is a saved game.
constexpr DWORD kMaxTournamentFileSize = 64u << 20;
// Adjourned copies tried before giving up on a free name.
constexpr int kMaxAdjournedCopies = 9999;

} // namespace

Tournament* GetChampionshipTournament() {
    // Can be null before the room has been entered, so the save and load functions below test for
    // it.
    return static_cast<Tournament*>(GetRoomState(kRoomChampionship));
}

// ---- Paths of the adjourned copies

namespace {

// Index of the first character after the last separator of either kind: 7 for "C:\Cup\A.LXT", and
// 0 for a bare name. An empty name gives the path's length, so substr stays valid.
size_t NameStart(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

// A copy's name: the home name's first ".LXT" (exact case) becomes ".ADT" or " (n).ADT"; a name
// without it gets them appended.
std::string CopyName(const std::string& homeName, int n) {
    // Copy 1 carries no number: "Cup.LXT" gives "Cup.ADT" for 1 and "Cup (2).ADT" for 2.
    const std::string number = n > 1 ? " (" + std::to_string(n) + ")" : "";
    const std::string extension = std::string(".") + kAdjournedTournamentExtension;
    // The search is case-sensitive, so "cup.lxt" is not matched here and its first copy is
    // "cup.lxt.ADT". AdjournedCopyHome has candidates for this form too.
    const size_t at = homeName.find(kTournamentExtension);
    if (at == std::string::npos) return homeName + number + extension;
    return homeName.substr(0, at) + number + extension +
           homeName.substr(at + std::strlen(kTournamentExtension));
}

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase1252(a, b) == 0;
}

// The name must be longer than the extension, so a bare ".LXT" does not count as a tournament
// name.
bool HasTournamentExtension(std::string_view name) {
    const size_t length = std::strlen(kTournamentExtension);
    return name.size() > length && SameNoCase(name.substr(name.size() - length), kTournamentExtension);
}

// The folder as the operating system knows it, for comparing two spellings of one folder.
std::string HostFolder(std::string_view path) {
    std::string folder(path.substr(0, NameStart(path)));
    // A bare file name lies in the current folder, which needs a spelling that can be mapped.
    if (folder.empty()) folder = ".";
    std::string host;
    // An empty result means that the folder could not be mapped. Callers must test for it, or two
    // failures would compare as the same folder.
    if (!MapPathToHost(folder.c_str(), &host)) return std::string();
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return host;
}

// The name of an existing file as it is on disc (the layer matches names without regard to case).
std::string NameOnDisc(const char* path) {
    std::string host;
    if (MapPathToHost(path, &host) && std::filesystem::exists(host)) {
        const std::string windows = HostPathToWindows(host);
        return windows.substr(NameStart(windows));
    }
    const std::string_view given(path);
    return std::string(given.substr(NameStart(given)));
}

// Ignores case and treats both slashes as equal, because the stored path and the path used to open
// the copy may be spelled differently.
bool PathStartsWith(std::string_view path, std::string_view prefix) {
    if (path.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = path[i] == '/' ? '\\' : path[i], b = prefix[i] == '/' ? '\\' : prefix[i];
        if (FoldCase1252(a) != FoldCase1252(b)) return false;
    }
    return true;
}

} // namespace

// The reverse of CopyName: returns the number under which adjournedName is a copy of homeName, or
// 0 when it is not one. Both arguments are names without a folder, and case is ignored.
int AdjournedCopyNumber(const std::string& homeName, const std::string& adjournedName) {
    if (homeName.empty()) return 0;
    if (SameNoCase(adjournedName, CopyName(homeName, 1))) return 1;
    // " (n)" sits just before the copy's extension: compare the text around it.
    const size_t at = homeName.find(kTournamentExtension);
    const std::string extension = std::string(".") + kAdjournedTournamentExtension;
    const std::string before = (at == std::string::npos ? homeName : homeName.substr(0, at)) + " (";
    const std::string after =
        ")" + extension +
        (at == std::string::npos ? "" : homeName.substr(at + std::strlen(kTournamentExtension)));
    const std::string_view name(adjournedName);
    // Requires at least one character between the two parts, which also keeps them from
    // overlapping and makes digits[0] below valid.
    if (name.size() <= before.size() + after.size()) return 0;
    if (!SameNoCase(name.substr(0, before.size()), before) ||
        !SameNoCase(name.substr(name.size() - after.size()), after))
        return 0;
    // For home "Cup.LXT" and name "Cup (12).ADT", the 5 characters "Cup (" and the 5 of ").ADT"
    // leave "12", which the loop turns into 1 and then 12.
    const std::string_view digits = name.substr(before.size(), name.size() - before.size() - after.size());
    // Four digits match the limit of kMaxAdjournedCopies, so raising that limit past 9999 needs a
    // change here too. A leading zero is refused because CopyName never writes one.
    if (digits.size() > 4 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    // "Cup (1).ADT" is not a copy of "Cup.LXT", since copy 1 is written without a number.
    return n >= 2 ? n : 0;
}

// Returns the first copy name not in use, so earlier copies are not overwritten. An empty string
// means no home path or no free name, and WriteTournamentFile reports it as a failure.
std::string AdjournedTournamentPath(const char* homePath) {
    if (!homePath || !homePath[0]) return std::string();
    const std::string home(homePath);
    const size_t start = NameStart(home);
    const std::string folder = home.substr(0, start), name = home.substr(start);
    for (int n = 1; n <= kMaxAdjournedCopies; ++n) {
        const std::string path = folder + CopyName(name, n);
        if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
    }
    return std::string();
}

// Finds the tournament file an adjourned copy must be saved back to, from the path stored in its
// image. On false, homePath is left as it was.
bool AdjournedCopyHome(const char* adtPath, const TournamentImageInfo& info, std::string* homePath) {
    if (!adtPath || !homePath || info.homeField.empty()) return false;
    const std::string_view given(adtPath);
    const std::string adtFolder(given.substr(0, NameStart(given)));
    const std::string adtName = NameOnDisc(adtPath);
    const std::string& field = info.homeField;

    // A field that is not full holds the whole home path. The copy must then carry one of that
    // file's copy names and lie in the same folder, so a copy moved elsewhere or renamed freely is
    // refused.
    if (!info.homeFieldFull) {
        const std::string homeName = field.substr(NameStart(field));
        if (!HasTournamentExtension(homeName) || AdjournedCopyNumber(homeName, adtName) == 0) return false;
        const std::string a = HostFolder(field), b = HostFolder(adtPath);
        if (a.empty() || a != b) return false;
        *homePath = field;
        return true;
    }
    // The home path was longer than its field: its name is the copy's with the extension put back,
    // beside the copy, and the field must be the start of that path.
    std::vector<std::string> candidates;
    const std::string extension = std::string(".") + kAdjournedTournamentExtension;
    // The extension can occur more than once, so each place is tried. For "A.ADT.ADT" the first
    // gives "A.LXT.ADT", which fails the extension test below, and the second gives "A.ADT.LXT".
    for (size_t at = 0; at + extension.size() <= adtName.size(); ++at) {
        if (!SameNoCase(std::string_view(adtName).substr(at, extension.size()), extension)) continue;
        std::string stem = adtName.substr(0, at);
        const std::string post = adtName.substr(at + extension.size());
        // The number may be the copy's or part of the home name. "Cup (2).ADT" yields "Cup
        // (2).LXT" as its first copy and "Cup.LXT" as its second.
        const size_t open = stem.rfind(" (");
        candidates.push_back(stem + kTournamentExtension + post);
        if (open != std::string::npos && !stem.empty() && stem.back() == ')')
            candidates.push_back(stem.substr(0, open) + kTournamentExtension + post);
        // Covers a home name to which the extension was appended rather than swapped in:
        // "cup.lxt.ADT" leads back to "cup.lxt".
        if (post.empty()) {
            candidates.push_back(stem);
            if (open != std::string::npos && !stem.empty() && stem.back() == ')')
                candidates.push_back(stem.substr(0, open));
        }
    }
    // The first candidate that fits wins, so the order above matters: a number is read as part of
    // the home name before it is read as the copy's. The candidates are only guesses until
    // AdjournedCopyNumber confirms that the home name would produce this copy name.
    for (const std::string& name : candidates) {
        const std::string full = adtFolder + name;
        if (HasTournamentExtension(name) && AdjournedCopyNumber(name, adtName) != 0 &&
            PathStartsWith(full, field) && full.size() < static_cast<size_t>(kTournamentPathSize)) {
            *homePath = full;
            return true;
        }
    }
    return false;
}

// Full paths of the copies of one tournament file, newest first. The folder part is kept as the
// caller spelled it.
std::vector<std::string> ListAdjournedCopies(const char* homePath) {
    std::vector<std::string> copies;
    if (!homePath || !homePath[0]) return copies;
    const std::string home(homePath);
    const size_t start = NameStart(home);
    const std::string folder = home.substr(0, start), name = home.substr(start);
    struct Copy {
        std::string path;
        std::filesystem::file_time_type time;
        int number;
    };
    std::vector<Copy> found;
    WIN32_FIND_DATA data;
    // Searches every name and filters afterwards, since the numbered forms and case rules are
    // those of AdjournedCopyNumber, not of a wildcard.
    const std::string search = (folder.empty() ? std::string(".\\") : folder) + "*";
    HANDLE find = FindFirstFile(search.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return copies;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const int number = AdjournedCopyNumber(name, data.cFileName);
        if (number == 0) continue;
        Copy copy{folder + data.cFileName, {}, number};
        std::string host;
        // With an error code the call does not throw; a file whose time cannot be read gets the
        // smallest time and sorts last.
        std::error_code error;
        if (MapPathToHost(copy.path.c_str(), &host))
            copy.time = std::filesystem::last_write_time(host, error);
        found.push_back(std::move(copy));
    } while (FindNextFile(find, &data));
    FindClose(find);
    std::sort(found.begin(), found.end(), [](const Copy& a, const Copy& b) {
        // Equal times fall back to the higher number, so the order does not depend on how the
        // folder was listed.
        return a.time != b.time ? a.time > b.time : a.number > b.number;
    });
    for (Copy& c : found) copies.push_back(std::move(c.path));
    return copies;
}

// ---- Writing

namespace {

// Shows a loaded text followed by the path. A message longer than the buffer is cut, not overrun.
void ShowFileMessage(int text, const std::string& path, bool fullStop) {
    char message[1024];
    std::snprintf(message, sizeof message, fullStop ? "%s %s." : "%s %s", CLoadedText(text).Get(),
                  PathAsShown(path.c_str()).c_str());
    ShowMessageBox(message, MB_OK);
}

} // namespace

// Returns 1 when the file was written and 0 after a failure; a null tournament fails without a
// message. A non-zero adjourn writes a new copy and leaves the home file untouched.
int WriteTournamentFile(Tournament* t, CGame* game, int adjourn, std::string* writtenPath) {
    if (!t) return 0;
    const std::string path =
        adjourn ? AdjournedTournamentPath(CurrentTournamentPath) : std::string(CurrentTournamentPath);
    std::string host;
    if (path.empty() || path.size() >= static_cast<size_t>(kTournamentPathSize) ||
        !MapPathToHost(path.c_str(), &host)) {
        // Shows the home path, because path itself is empty when no copy name was free.
        ShowFileMessage(kTextCannotCreateTournament, CurrentTournamentPath, false);
        return 0;
    }

    // A plain save keeps a running game as the pairing in progress and the step as "next
    // pairing"; the memory keeps its own step and running flag.
    const bool wasRunning = t->running != 0;
    if (!adjourn && wasRunning) {
        t->running = 0;
        // Only the standard kind has its pairing's result cleared, and the index may lie outside
        // the list.
        if (t->kind == kTournamentStandard && CurrentPairingIndex >= 0 &&
            static_cast<size_t>(CurrentPairingIndex) < t->pairings.size())
            t->pairings[CurrentPairingIndex].result = kResultNone;
    }
    // The changes to step and running last only while the image is built. Both are back before the
    // first return below, so a failed write leaves them as they were.
    const int32_t step = t->step;
    if (!adjourn) t->step = kRoomStepNextPairing;
    std::vector<uint8_t> image;
    BuildTournamentImage(*t, CurrentPairingIndex, CurrentTournamentPath, &image);
    t->step = step;
    if (!adjourn && wasRunning) t->running = 1;

    // The game follows directly after the tournament image, where the load finds it by the offset
    // and size from parsing. A plain save with no running game stores the tournament alone.
    if ((adjourn || wasRunning) && game) {
        SetGameResult(game, kResultUnfinished);
        std::vector<uint8_t> saved;
        if (!BuildSavedGameImage(game, &saved)) {
            ShowFileMessage(kTextCannotCreateTournament, path, false);
            return 0;
        }
        image.insert(image.end(), saved.begin(), saved.end());
    }
    if (!WriteWholeFileAtomically(
            host, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
        ShowFileMessage(kTextCannotCreateTournament, path, false);
        return 0;
    }
    if (writtenPath) *writtenPath = path;
    return 1;
}

int SaveTournamentFile(int adjourn) {
    return WriteTournamentFile(GetChampionshipTournament(), GetGameOfRoom(kRoomChampionship), adjourn);
}

// ---- Reading

namespace {

enum class FileRead { Done, CannotOpen, Damaged };

// Reads the whole file or reports why not. An empty file counts as Done with no bytes, and judging
// it is left to the parser.
FileRead ReadTournamentBytes(const char* path, std::vector<uint8_t>* data) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileRead::CannotOpen;
    const DWORD size = GetFileSize(file, nullptr);
    FileRead result =
        size == INVALID_FILE_SIZE || size > kMaxTournamentFileSize ? FileRead::Damaged : FileRead::Done;
    if (result == FileRead::Done) {
        data->assign(size, 0);
        DWORD got = 0;
        // A short read counts as damage, so the parser never gets a buffer whose tail is only the
        // zero fill.
        if (size > 0 && (!ReadFile(file, data->data(), size, &got, nullptr) || got != size))
            result = FileRead::Damaged;
    }
    CloseHandle(file);
    return result;
}

bool IsAdjournedCopyPath(std::string_view path) {
    const std::string extension = std::string(".") + kAdjournedTournamentExtension;
    return path.size() > extension.size() &&
           SameNoCase(path.substr(path.size() - extension.size()), extension);
}

// An adjourned copy is behind its tournament file when the file has booked more games, or a
// result for the pairing the copy was playing: loading it would book that pairing twice.
bool CopyIsBehind(const std::string& homePath, const Tournament& copy, int32_t copyIndex) {
    std::vector<uint8_t> data;
    // When the home file is gone or does not parse there is nothing to compare with, and the copy
    // may still be loaded.
    if (ReadTournamentBytes(homePath.c_str(), &data) != FileRead::Done) return false;
    Tournament home;
    if (ParseTournamentImage(data.data(), data.size(), &home, nullptr) != 0) return false;
    if (home.gamesPlayed > copy.gamesPlayed) return true;
    // The index comes from the copy, so it is checked against the home file's own list before use.
    return copy.kind == kTournamentStandard && copyIndex >= 0 &&
           static_cast<size_t>(copyIndex) < home.pairings.size() &&
           PairingHasResult(home.pairings[copyIndex].result);
}

// The game of a tournament file: read into the given game or a new one, its history replayed to
// where it was saved. None (the message shown, a new game destroyed) when it does not read.
CGame* ReadTournamentGame(const uint8_t* image, size_t size, CGame* targetGame, const std::string& path) {
    CGame* game = targetGame;
    if (!game) {
        game = CreateGameRecord();
        if (!game) {
            ShowFileMessage(kTextLoadOutOfMemory, path, false);
            return nullptr;
        }
        game->m_nFlags = kTournamentGameFlags;
        game->m_nFirstPlayer = 1;
        game->m_nPlayerToMove = 1;
        game->m_nResultCode = kResultNone;
        game->m_nLanguage = GetCurrentUserLanguage();
    }
    const int saved = ReadSavedGame(game, image, size);
    if (saved < 0) {
        // Only a game created here is destroyed; one passed in stays the caller's.
        if (!targetGame) DestroyGameRecord(game);
        ShowFileMessage(kTextTournamentDamaged, path, true);
        return nullptr;
    }
    // Rewinds to the start and steps forward as many records as ReadSavedGame returned, stopping
    // early if a step fails.
    GoToHistoryRecord(game, 0);
    for (int i = 0; i < saved; ++i)
        if (!StepHistoryForward(game, true)) break;
    // The save marked the game as unfinished; it is cleared so that the game can go on.
    game->m_nResultCode = kResultNone;
    return game;
}

} // namespace

// Loads the given path, or asks for one when path is null. A null target means the room's
// tournament, and a null targetGame means a new game that is registered for the room. Returns 1 on
// success and 0 otherwise.
int LoadTournamentFile(const char* path, Tournament* target, CGame* targetGame) {
    char chosen[kTournamentPathSize];
    if (path) {
        // A path that does not fit is refused, since a cut one could name another file.
        if (std::strlen(path) >= sizeof chosen) {
            ShowFileMessage(kTextCannotOpenFile, path, false);
            return 0;
        }
        std::snprintf(chosen, sizeof chosen, "%s", path);
    } else {
        // The dialog starts from the current tournament's path. Leaving it without a choice ends
        // the load with no message.
        std::snprintf(chosen, sizeof chosen, "%s", CurrentTournamentPath);
        if (!RunFileDialog(GetProgramInstance(), cwGetAppMainWindow(), chosen, nullptr, 0,
                           kTournamentFileType, 1, nullptr, nullptr, nullptr))
            return 0;
    }

    std::vector<uint8_t> data;
    const FileRead read = ReadTournamentBytes(chosen, &data);
    if (read == FileRead::CannotOpen) {
        ShowFileMessage(kTextCannotOpenFile, chosen, false);
        return 0;
    }
    // Everything is parsed into this scratch record, so a refusal further down leaves the target
    // tournament, the current path and the pairing index unchanged.
    Tournament scratch;
    TournamentImageInfo info;
    // A refusal is the id of the text to show, and 0 means accepted.
    int refusal = read == FileRead::Damaged ? kTextTournamentDamaged
                                            : ParseTournamentImage(data.data(), data.size(), &scratch, &info);
    if (refusal) {
        ShowFileMessage(refusal, chosen, refusal == kTextTournamentDamaged);
        return 0;
    }
    const UserRecord* user = GetCurrentUserRecord();
    refusal =
        CheckTournamentOwner(scratch, user && user->name[0] ? user->name : nullptr, GetCurrentUserLanguage());
    if (refusal) {
        ShowMessageBox(CLoadedText(refusal), MB_OK);
        return 0;
    }

    // The file is saved again where it was loaded from; an adjourned copy goes back to its own
    // tournament file, and never when that file has moved on since.
    std::string home = chosen;
    if (IsAdjournedCopyPath(home)) {
        if (!AdjournedCopyHome(chosen, info, &home) || CopyIsBehind(home, scratch, info.pairingIndex)) {
            ShowFileMessage(kTextInvalidFileFormat, chosen, false);
            return 0;
        }
    }

    CGame* game = nullptr;
    if (info.gameSize > 0) {
        game = ReadTournamentGame(data.data() + info.gameOffset, info.gameSize, targetGame, chosen);
        if (!game) return 0;
    }

    // The room's record is there once the room has been entered.
    SwitchRoom(kRoomChampionship);
    if (!target) target = GetChampionshipTournament();
    if (!target) {
        // The new game is not registered yet, so nothing else would free it.
        if (game && !targetGame) DestroyGameRecord(game);
        return 0;
    }
    scratch.restoredGame = game ? 1 : 0;
    scratch.loaded = 1;
    *target = std::move(scratch);
    std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s", home.c_str());
    CurrentPairingIndex = info.pairingIndex;

    if (game && !targetGame) {
        // The old game is looked up before the new one is registered for the same room. It is
        // unregistered before it is destroyed because the call reads the id stored inside it.
        if (CGame* old = GetGameOfRoom(kRoomChampionship)) {
            EndGame(old);
            UnregisterGame(&old->m_Guid);
            DestroyGameRecord(old);
        }
        RegisterGame(game, kRoomChampionship);
        SetCurrentGame(game);
    }
    return 1;
}

// Tries only the newest copy. If it is refused, older ones are not tried and no copy is deleted,
// while a successful load removes them all.
int LoadNewestAdjournedTournament(const char* homePath, Tournament* target, CGame* targetGame) {
    const std::vector<std::string> copies = ListAdjournedCopies(homePath);
    if (copies.empty() || !LoadTournamentFile(copies.front().c_str(), target, targetGame)) return 0;
    for (const std::string& copy : copies) DeleteFile(copy.c_str());
    return 1;
}

void DeleteTournamentFile() {
    if (CurrentTournamentPath[0]) {
        // Copies are found through the home path, so the path is cleared last. With it empty, a
        // later save is refused until a load sets it again.
        for (const std::string& copy : ListAdjournedCopies(CurrentTournamentPath)) DeleteFile(copy.c_str());
        DeleteFile(CurrentTournamentPath);
    }
    CurrentTournamentPath[0] = 0;
}
