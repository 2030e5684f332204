// The profile store: profile names and folders, creation from the templates, connecting,
// disconnecting and deleting profiles.
#include "players/profile_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "platform/win32/profile.h"
#include "platform/win32/user.h"
#include "play/options.h"
#include "players/statistics.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/date_helpers.h"
#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/string_helpers.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"
#include "view/rooms.h"

// The literal is split because a hex escape takes every hex digit that follows: written in one
// piece, the "e" after \xe9 would join the escape and give a value too large for a char.
const char kAdjournedGamesFolderName[] = "Parties Ajourn\xe9"
                                         "es";
const char kDefaultIniName[] = "ZVDEFAULT.INI";

// The templates of a new user's layout, the largest first, with the desktop each needs.
struct LayoutTemplate {
    // The smallest desktop the template suits; both measures must be reached.
    int width, height;
    const char* file;
};
// ChooseLayoutTemplate takes the first entry that fits, so the order must stay from largest to
// smallest, with the 0 x 0 entry last as the one any desktop satisfies. A 1920 x 1080 desktop is
// too low for the first entry and gets the 1280 x 1024 one.
static const LayoutTemplate kLayoutTemplates[] = {
    {1600, 1200, "Default(1600x1200).LAY"},
    {1280, 1024, "Default(1280x1024).LAY"},
    {1024, 768, "Default(1024x768).LAY"},
    {0, 0, "Default(800x600).LAY"},
};

// The rooms whose sections name the user as the first player of a new game.
static const int kPlayerNameRooms[] = {kRoomPlay, kRoomChampionship, kRoomClass};

// A message box's text is at most this long.
constexpr int kMessageSize = 512;
constexpr char kErrorCaption[] = "lexadore error";

// Shared by ListUsers, GetUserList, CountUsers and UserExists. The last two rebuild it and then
// empty it, so a reference from GetUserList shows an empty list after either of them, until
// ListUsers runs again.
static std::vector<std::string> s_Users;

// ---- Small helpers

// "<Users>\<name>" and the like into a buffer of MAX_PATH bytes; false when it does not fit.
static bool FormatPath(char* out, const char* format, const char* a, const char* b = "", const char* c = "") {
    // snprintf returns the length the whole text needs, not what it wrote, so a result of MAX_PATH
    // or more means the path was cut. The buffer is then emptied, so that a shortened path can't
    // be used by mistake. Arguments the format doesn't mention are ignored.
    int n = std::snprintf(out, MAX_PATH, format, a, b, c);
    if (n < 0 || n >= MAX_PATH) {
        out[0] = 0;
        return false;
    }
    return true;
}

// "text path." over the window.
static void ReportFile(int textId, const char* path, HWND parent) {
    char message[kMessageSize];
    std::snprintf(message, sizeof message, "%s %s.", LoadText(nullptr, textId), PathAsShown(path).c_str());
    ShowMessageBoxOver(message, MB_OK | MB_ICONWARNING, parent);
}

static bool IsFolder(const char* path) {
    // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit among them, so without the
    // first test a missing path would pass for a folder.
    DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static bool IsPlainFile(const char* path) {
    DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The entries of folder\pattern, "." and ".." left out.
static std::vector<WIN32_FIND_DATA> ListFolder(const char* folder, const char* pattern) {
    // The whole listing is gathered and the search handle closed before anything is returned, so
    // callers may delete entries or the folder itself while they go through it. A path that is too
    // long, a missing folder and a pattern without matches all give an empty list.
    std::vector<WIN32_FIND_DATA> entries;
    char search[MAX_PATH];
    if (!FormatPath(search, "%s\\%s", folder, pattern)) return entries;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search, &found);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        // Without this test RemoveLeftoversIn would descend into the same folder and its parent
        // again.
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) entries.push_back(found);
    } while (FindNextFile(find, &found));
    FindClose(find);
    return entries;
}

// ---- Names

int PrepareProfileName(const char* typed, char* name, bool normaliseCase) {
    // The work is done in a local buffer and copied out at the end, so typed and name may be the
    // same buffer. The faults for a missing or overlong name return before name is written;
    // callers that want to show it must give it a value first.
    if (!typed) return kTextNameMissing;
    const char* first = typed;
    while (*first == ' ') ++first;
    size_t length = std::strlen(first);
    while (length && first[length - 1] == ' ') --length;
    if (length == 0) return kTextNameMissing;
    // A length equal to kUserNameSize is refused too, since the terminating zero needs the last
    // byte.
    if (length >= static_cast<size_t>(kUserNameSize)) return kTextNameBad;
    char trimmed[kUserNameSize];
    std::memcpy(trimmed, first, length);
    trimmed[length] = 0;
    if (int fault = ValidateUserName(trimmed)) {
        std::memcpy(name, trimmed, length + 1);
        return fault;
    }
    // Only the first character of the whole name is raised, not that of each word: "jean PAUL"
    // becomes "Jean paul".
    if (normaliseCase) {
        trimmed[0] = ToUpperAscii(trimmed[0]);
        for (size_t i = 1; i < length; ++i) trimmed[i] = ToLowerAscii(trimmed[i]);
    }
    std::memcpy(name, trimmed, length + 1);
    return 0;
}

void ShowProfileNameFault(int fault, const char* name, HWND parent) {
    char message[kMessageSize];
    // Only the reserved-name text is used as a format, with the name as its argument. The others
    // go through "%s", so a percent sign in them is shown as it stands.
    if (fault == kTextNameReserved)
        std::snprintf(message, sizeof message, LoadText(nullptr, fault), name ? name : "");
    else
        std::snprintf(message, sizeof message, "%s", LoadText(nullptr, fault));
    ShowMessageBoxOver(message, MB_OK | MB_ICONWARNING, parent);
}

// ---- The user list

int ListProfiles(std::vector<std::string>* names, int limit, bool readable) {
    names->clear();
    LPCSTR users = GetUsersFolder();
    if (!users) return 0;
    const std::string folder = users;
    for (const WIN32_FIND_DATA& entry : ListFolder(folder.c_str(), "*.*")) {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == '.') continue;
        // A folder whose name cannot be a profile's is no profile (it could not be connected).
        if (!IsSafeProfileName(entry.cFileName)) continue;
        char path[MAX_PATH];
        // A folder counts as a profile only when it holds a record of its own name: "Anna" needs
        // "Anna\Anna.usr". A folder left by a creation that stopped before the record was written
        // is therefore not listed.
        if (!FormatPath(path, "%s\\%s\\%s.usr", folder.c_str(), entry.cFileName, entry.cFileName)) continue;
        if (!IsPlainFile(path) || (readable && !IsFileReadable(path))) continue;
        names->push_back(entry.cFileName);
    }
    // Sorting comes before the cut to limit, so which names are kept doesn't depend on the order
    // in which the system finds them. Byte order puts capitals first: "Zoe" comes before "anna".
    std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    if (names->size() > static_cast<size_t>(limit)) names->resize(static_cast<size_t>(limit));
    return static_cast<int>(names->size());
}

// The leftovers of one folder, and of the folders in it down to depth more levels.
static int RemoveLeftoversIn(const std::string& folder, int depth) {
    std::string host;
    // A folder whose path cannot be mapped counts as 0 removed, but the folders in it are still
    // visited.
    int removed = MapPathToHost(folder.c_str(), &host) ? RemoveAbandonedTempFiles(host) : 0;
    if (depth == 0) return removed;
    for (const WIN32_FIND_DATA& entry : ListFolder(folder.c_str(), "*.*"))
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            removed += RemoveLeftoversIn(folder + "\\" + entry.cFileName, depth - 1);
    return removed;
}

int RemoveLeftoverSaveFiles() {
    LPCSTR users = GetUsersFolder();
    // Depth 2 covers the Users folder (2), the profile folders (1) and the folders inside those
    // (0), where the descent ends.
    return users ? RemoveLeftoversIn(users, 2) : 0;
}

int ListUsers() {
    return ListProfiles(&s_Users, kMaxListedUsers, false);
}

const std::vector<std::string>& GetUserList() {
    return s_Users;
}

void FreeUserList() {
    s_Users.clear();
    s_Users.shrink_to_fit();
}

int CountUsers() {
    int count = ListUsers();
    FreeUserList();
    return count;
}

bool UserExists(const char* name) {
    if (!name) return false;
    ListUsers();
    // Case is ignored because Windows folder names ignore it: "anna" and "Anna" would be the same
    // folder.
    bool found = std::any_of(s_Users.begin(), s_Users.end(),
                             [name](const std::string& user) { return CompareNoCase1252(user, name) == 0; });
    FreeUserList();
    return found;
}

// ---- Creating a profile

// Copies a template over the target and makes the copy writable; false when it failed.
static bool CopyTemplate(const char* from, const char* to) {
    // FALSE lets the copy replace an existing target.
    if (!CopyFile(from, to, FALSE)) return false;
    // CopyFile carries the attributes over, so a read-only template gives a read-only copy, and
    // the later writes to the user's ini would fail.
    DWORD attributes = GetFileAttributes(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(to, attributes & ~FILE_ATTRIBUTE_READONLY);
    return true;
}

static const char* ChooseLayoutTemplate() {
    // Zeroed first, so that if the size cannot be read the desktop counts as 0 x 0 and the last
    // template is chosen.
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
    for (const LayoutTemplate& t : kLayoutTemplates)
        if (width >= t.width && height >= t.height) return t.file;
    return kLayoutTemplates[std::size(kLayoutTemplates) - 1].file;
}

bool CreateUserProfile(char* name, const char* displayName, const char* about, int language, int playerKind,
                       int rating, int age, int sex, int level, HWND parent) {
    // With exactly 100 profiles creation still goes ahead and makes the 101st; from then on it is
    // refused. This works because the list holds up to 101 names: a limit of 100 would keep the
    // count from ever exceeding kMaxProfilesBeforeCreation.
    if (CountUsers() > kMaxProfilesBeforeCreation) {
        ShowMessageBoxOver(LoadText(nullptr, kTextTooManyProfiles), MB_OK | MB_ICONWARNING, parent);
        // Only this refusal ends the dialog, as no other name would help. After a bad or taken
        // name it stays open.
        if (parent) EndDialog(parent, 0);
        return false;
    }
    // Starts empty so that the fault message can tell whether a trimmed name came back; if not, it
    // shows the name as typed.
    char prepared[kUserNameSize] = "";
    if (int fault = PrepareProfileName(name, prepared, false)) {
        ShowProfileNameFault(fault, prepared[0] ? prepared : name, parent);
        return false;
    }
    std::memcpy(name, prepared, std::strlen(prepared) + 1);
    if (UserExists(name)) {
        ShowMessageBoxOver(LoadText(nullptr, kTextNameTaken), MB_OK | MB_ICONWARNING, parent);
        return false;
    }

    LPCSTR usersFolder = GetUsersFolder();
    if (!usersFolder) return false;
    const std::string users = usersFolder;
    char folder[MAX_PATH], adjourned[MAX_PATH];
    if (!FormatPath(folder, "%s\\%s", users.c_str(), name) ||
        !FormatPath(adjourned, "%s\\%s\\%s", users.c_str(), name, kAdjournedGamesFolderName))
        return false;
    // Outermost first, because CreateDirectory makes only the last folder of a path.
    for (const char* path :
         {users.c_str(), static_cast<const char*>(folder), static_cast<const char*>(adjourned)}) {
        // CreateDirectory also fails when the folder is already there, which is fine here; a plain
        // file of that name is not. This lets a creation that failed halfway be tried again.
        if (!CreateDirectory(path, nullptr) && !IsFolder(path)) {
            ReportFile(kTextFolderNotCreated, path, parent);
            return false;
        }
    }

    UserRecord record;
    std::snprintf(record.name, sizeof record.name, "%s", name);
    std::snprintf(record.displayName, sizeof record.displayName, "%s", displayName ? displayName : name);
    std::snprintf(record.about, sizeof record.about, "%s", about ? about : "");
    record.language = language;
    record.playerKind = playerKind;
    record.age = age;
    record.sex = sex;
    record.level = level;
    const std::string now = GetDateTimeText();
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) {
        PlayRecord& r = PlayRecordSlot(record, slot);
        // The starting rating is also the best so far, in every slot.
        r.rating = r.bestRating = rating;
        std::snprintf(r.bestRatingDate, sizeof r.bestRatingDate, "%s", now.c_str());
        std::snprintf(r.bestScoreDate, sizeof r.bestScoreDate, "%s", now.c_str());
        std::snprintf(r.bestWordDate, sizeof r.bestWordDate, "%s", now.c_str());
    }
    for (auto& pair : record.reservedPairs) pair[0] = 10000;
    // The record is what makes the folder a listed profile, so failing to write it fails the
    // creation. The ini and layout that follow are extras: their failures are reported, but the
    // result stays true.
    if (!WriteUserRecord(&record)) {
        char path[kUserFilePathSize];
        GetUserRecordPath(name, path);
        ReportFile(kTextCannotWriteFile, path, parent);
        return false;
    }

    char from[MAX_PATH], to[MAX_PATH];
    const char* program = GetProgramFolder();
    if (program && FormatPath(from, "%s\\%s", program, kDefaultIniName) &&
        FormatPath(to, "%s\\%s.ini", folder, name)) {
        if (!CopyTemplate(from, to)) ReportFile(kTextCannotCreateFile, to, parent);
        // The names are written after the copy, which would otherwise overwrite them. If the copy
        // failed, WritePrivateProfileString creates the ini itself, so the names are stored all
        // the same.
        for (int room : kPlayerNameRooms) {
            char section[kRoomSectionNameSize];
            if (GetRoomSectionName(section, room))
                WritePrivateProfileString(section, "white_player_name", name, to);
        }
    }
    LPCSTR layouts = GetLayoutsFolder();
    if (layouts && FormatPath(from, "%s\\%s", layouts, ChooseLayoutTemplate()) &&
        FormatPath(to, "%s\\%s.lay", folder, name) && !CopyTemplate(from, to))
        ReportFile(kTextCannotCreateFile, to, parent);
    return true;
}

// ---- Connecting and disconnecting

bool ConnectUser(const char* name, void*) {
    UserRecord* current = GetCurrentUserRecord();
    if (!current || !IsSafeProfileName(name)) return false;

    // The new profile is read before the previous user goes, so a refusal changes nothing.
    UserRecord record;
    char path[kUserFilePathSize];
    GetUserRecordPath(name, path);
    switch (ReadUserRecord(name, &record)) {
    case kUserRecordUnreadable: ReportFile(kTextDamagedFile, path, nullptr); return false;
    // Without a file the user starts from an empty record with the name and the two rated slots
    // filled in. Nothing is written here; the file is first made when the record is saved, as
    // DisconnectUser does.
    case kUserRecordMissing:
        record = UserRecord{};
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.playRecords[kSlotRatedClassic].rating = kMissingProfileRating;
        record.playRecords[kSlotRatedDuplicate].rating = kMissingProfileRating;
        break;
    default: break;
    }

    // An empty name in the current record means that nobody is connected.
    if (current->name[0]) {
        // Comes before the rooms are cleared, so when the record cannot be saved the games in
        // progress are left as they were.
        if (!DisconnectUser()) return false;
        for (int room = kRoomPlay; room <= kRoomNetwork; ++room) {
            if (CGame* game = GetGameOfRoom(room)) {
                // Must precede DestroyGameRecord, since the identifier passed lies inside the game
                // object.
                UnregisterGame(&game->m_Guid);
                DestroyGameRecord(game);
            }
            ResetRoomContext(room);
        }
    }

    // The lines below read the new name through current, so they must stay after this call.
    SetCurrentUserRecord(&record);
    // The 4 extra bytes are for ".ini"; kUserNameSize already counts the terminating zero.
    char iniName[kUserNameSize + 4];
    std::snprintf(iniName, sizeof iniName, "%s.ini", current->name);
    SetCurrentIniFile(iniName, TRUE);
    std::snprintf(current->filePath, sizeof current->filePath, "%s", path);
    ReadOptions();
    LoadUserSettings();

    char layout[MAX_PATH];
    LPCSTR folder = GetUserFolder();
    // Only a result of -1 stops the connection; with no user folder, or a path that is too long,
    // the layout is skipped. By now the previous user is gone and the new record is current, so
    // after this false the caller cannot count on the earlier user still being connected.
    if (folder && FormatPath(layout, "%s\\%s.lay", folder, current->name) && LoadUserLayout(layout) == -1)
        return false;
    if ((folder = GetUserFolder())) SetFileDialogFolder(folder);
    RefreshStatisticsWindow(current);
    ReleaseOpponentRackGrid();
    return true;
}

bool DisconnectUser() {
    UserRecord* current = GetCurrentUserRecord();
    if (!current || !current->name[0]) return false;
    // The layout is saved and the rooms are told while the user is still current, and before the
    // record is written.
    SaveUserLayout();
    NotifyRoomsOfCurrent();
    // Nothing has been cleared at this point, so a failed write leaves the user connected and the
    // call can be repeated.
    if (!WriteUserRecord(current)) return false;
    SetCurrentIniFile(nullptr, FALSE);
    LPCSTR global = GetGlobalIniPath();
    // The name must be read before the record is emptied below. Failing to store it only shows a
    // message; the user is disconnected all the same.
    if (!global || !WritePrivateProfileString("settings", "LastUser", current->name, global)) {
        char message[kMessageSize];
        std::snprintf(message, sizeof message, "l'info sur le joueur n'a pas pu etre sauv\xe9 dans '%s' !",
                      global ? global : "");
        MessageBox(nullptr, message, kErrorCaption, MB_OK);
    }
    *current = UserRecord{};
    SetCurrentUserRecord(nullptr);
    SetWindowCursor(cwGetAppMainWindow(), CURSOR_ARROW);
    return true;
}

void DisconnectUser(void*) {
    // The call without an argument picks the overload that returns bool, so this doesn't call
    // itself.
    DisconnectUser();
}

// ---- Saved games and deletion

bool ProfileHasSavedGames(const char* name) {
    LPCSTR users = GetUsersFolder();
    char folder[MAX_PATH];
    if (!IsSafeProfileName(name) || !users || !FormatPath(folder, "%s\\%s", users, name) || !IsFolder(folder))
        return false;
    // A folder that matches the pattern doesn't count, and subfolders are not searched, so games
    // in the adjourned games folder don't make the result true.
    for (const WIN32_FIND_DATA& entry : ListFolder(folder, "*.LX*"))
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    return false;
}

// Deletes the files of folder that do not begin with "." and then the folder; the names of the
// folders left inside it (which keep it) are added to kept.
static void EmptyAndRemoveFolder(const char* folder, std::string* kept) {
    // Subfolders are never entered: their names are joined as "Old, Backup" for the caller's
    // message. RemoveDirectory removes only an empty folder, so a subfolder or a file beginning
    // with "." keeps this one in place.
    for (const WIN32_FIND_DATA& entry : ListFolder(folder, "*.*")) {
        if (entry.cFileName[0] == '.') continue;
        char path[MAX_PATH];
        if (!FormatPath(path, "%s\\%s", folder, entry.cFileName)) continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            *kept += std::string(kept->empty() ? "" : ", ") + entry.cFileName;
        else
            DeleteFile(path);
    }
    RemoveDirectory(folder);
}

bool DeleteUserProfile(const char* name) {
    LPCSTR usersFolder = GetUsersFolder();
    if (!IsSafeProfileName(name) || !usersFolder) return false;
    const std::string users = usersFolder;
    char folder[MAX_PATH], adjourned[MAX_PATH];
    if (!FormatPath(folder, "%s\\%s", users.c_str(), name) ||
        !FormatPath(adjourned, "%s\\%s\\%s", users.c_str(), name, kAdjournedGamesFolderName))
        return false;
    std::string inside, kept;
    // Goes first so that the adjourned games folder is normally gone when the profile's folder is
    // listed. If a folder inside keeps it, it is itself named in kept and so appears in the
    // message; the names gathered in inside are not shown.
    EmptyAndRemoveFolder(adjourned, &inside);
    // Folders the program did not make are not its to delete: they stay, and so does the
    // profile's folder around them, and the user is told.
    EmptyAndRemoveFolder(folder, &kept);
    if (!kept.empty()) {
        char message[kMessageSize];
        std::snprintf(message, sizeof message, LoadText(nullptr, kTextForeignFoldersKept), kept.c_str());
        ShowMessageBox(message, MB_OK | MB_ICONWARNING);
    }

    // Clears the key that DisconnectUser writes, so it doesn't go on naming a deleted profile. The
    // result is true from here on, even when folders were kept.
    LPCSTR global = GetGlobalIniPath();
    if (global) {
        char last[kLastUserSize];
        GetPrivateProfileString("settings", "LastUser", "", last, sizeof last, global);
        if (std::strcmp(last, name) == 0) WritePrivateProfileString("settings", "LastUser", "", global);
    }
    return true;
}

// ---- The current record

bool AllocUserRecord() {
    ApplicationState* app = GetApp();
    if (!app) return false;
    // Frees the record of an earlier call, or does nothing on null. Pointers to the old record are
    // invalid afterwards.
    delete app->m_currentUser;
    app->m_currentUser = new UserRecord();
    return true;
}

void FreeUserRecord() {
    ApplicationState* app = GetApp();
    if (!app) return;
    delete app->m_currentUser;
    // Reset to null so that a second call, or a later AllocUserRecord, doesn't delete the same
    // record twice.
    app->m_currentUser = nullptr;
}
