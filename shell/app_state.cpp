// The application state: the program's folders, its global and current ini files, the settings
// read from them, the current user and room, the open-games registry and the benchmark.
#include "shell/app_state.h"
#include "shell/room_record.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game_registry.h"
#include "platform/keystow/keystow.h"
#include "platform/tempiq/tempiq.h"
#include "shell/mem_helpers.h"
#include "shell/room_record.h"

// The one record, from CreateApplicationState to DestroyApplicationState.
static ApplicationState* s_app = nullptr;

// The shared result buffer of the formatted folders, and the one of GetGlobalIniPath without
// a record. Each is valid until the next call that fills it.
static char s_folderBuffer[MAX_PATH];
static char s_globalIniBuffer[MAX_PATH];

// Names the file next to the program and also serves as the fallback name in SetCurrentIniFile, so
// a change here moves both.
static const char kGlobalIniName[] = "lexadore.ini";

// ---- Paths

// Formats into a caller's buffer; FALSE (buffer emptied) when the result does not fit.
static BOOL FormatPath(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The size counts the terminator: a MAX_PATH buffer of 260 takes 259 characters, and a text of 260
// is refused. vsnprintf returns the length it wanted to write, which is how a cut-off text is
// noticed. Refusing it matters because a shortened path could name some other existing folder or
// file.
static BOOL FormatPath(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size) buffer[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

// A Heapwell copy of "<folder>\<name>", none without memory.
static char* JoinPathCopy(const char* folder, const char* name) {
    // The two extra characters are the backslash and the terminator: "C:\Lex" with "Data" needs 6
    // + 1 + 4 + 1 = 12 bytes. The caller owns the copy, and the state's copies go back through
    // memFree_rel.
    size_t length = strlen(folder) + 1 + strlen(name) + 1;
    char* path = static_cast<char*>(memAlloc_rel(length, PROGRAM_HEAP_TAG));
    if (path) snprintf(path, length, "%s\\%s", folder, name);
    return path;
}

// The program folder of a program file: the name cut at its last backslash, which stays when it
// is the third character (a drive root "C:\"). FALSE when the name holds no backslash.
static BOOL ProgramFolderOf(LPCSTR moduleFileName, char* folder, size_t size) {
    const char* cut = moduleFileName ? strrchr(moduleFileName, '\\') : nullptr;
    if (!cut) return FALSE;
    // The length leaves out the backslash itself: in "C:\Lex\app.exe" the last one is at index 6,
    // giving "C:\Lex". In "C:\app.exe" it is at index 2, and the length is raised to 3 because
    // "C:" alone would mean the current directory of that drive, not its root.
    size_t length = static_cast<size_t>(cut - moduleFileName);
    if (length == 2 && moduleFileName[1] == ':') length = 3;
    // An equal length is refused too, since the terminator needs one more byte.
    if (length >= size) return FALSE;
    memcpy(folder, moduleFileName, length);
    folder[length] = '\0';
    return TRUE;
}

static void FreeFolders(ApplicationState* state) {
    // The table holds the addresses of the fields, not their values, so that the loop can clear
    // each field after freeing it. A folder field added to BuildAppFolders has to be added here as
    // well, or its text leaks.
    char** folders[] = {&state->m_programFolder, &state->m_globalIniPath,   &state->m_currentIniPath,
                        &state->m_egdbFolder,    &state->m_dataFolder,      &state->m_skinFolder,
                        &state->m_soundFolder,   &state->m_exercisesFolder, &state->m_quizzesFolder,
                        &state->m_tipsFolder,    &state->m_cgamesFolder,    &state->m_libraryFolder};
    for (char** folder : folders) {
        memFree_rel(*folder);
        *folder = nullptr;
    }
}

// Fills the state's path fields without freeing earlier contents, so it expects a zeroed state. On
// FALSE some fields may already be filled; they stay in the state, and CreateApplicationStateAt
// releases them through FreeState.
BOOL BuildAppFolders(ApplicationState* state, LPCSTR moduleFileName) {
    char programFolder[MAX_PATH];
    if (!state || !ProgramFolderOf(moduleFileName, programFolder, sizeof programFolder)) return FALSE;
    state->m_programFolder = memStrdup_rel(programFolder, PROGRAM_HEAP_TAG);
    if (!state->m_programFolder) return FALSE;
    state->m_globalIniPath = JoinPathCopy(programFolder, kGlobalIniName);
    // The same text as the global path, but a separate allocation: SetCurrentIniFile frees and
    // replaces this one alone, and FreeFolders frees both. Sharing one pointer would leave the
    // global path dangling after the first change.
    state->m_currentIniPath = JoinPathCopy(programFolder, kGlobalIniName);
    state->m_egdbFolder = JoinPathCopy(programFolder, "EGDB");
    state->m_dataFolder = JoinPathCopy(programFolder, "Data");
    if (!state->m_globalIniPath || !state->m_currentIniPath || !state->m_egdbFolder || !state->m_dataFolder)
        return FALSE;

    // These folders lie below the data folder, so m_dataFolder must be built and checked before
    // this point. For a program in "C:\Lex" the first entry becomes "C:\Lex\Data\Skin".
    struct {
        char** folder;
        const char* name;
    } dataFolders[] = {
        {&state->m_skinFolder, "Skin"},           {&state->m_soundFolder, "Sound"},
        {&state->m_exercisesFolder, "Exercices"}, {&state->m_quizzesFolder, "Quizzes"},
        {&state->m_tipsFolder, "Tips"},           {&state->m_cgamesFolder, "cgames"},
        {&state->m_libraryFolder, "Library"},
    };
    for (auto& sub : dataFolders) {
        *sub.folder = JoinPathCopy(state->m_dataFolder, sub.name);
        if (!*sub.folder) return FALSE;
    }
    return TRUE;
}

// ---- Life of the record

void ReadLastUser(SettingsRecord* settings) {
    if (!settings) return;
    const char* ini = GetGlobalIniPath();
    if (!ini) {
        settings->m_lastUser[0] = '\0';
        return;
    }
    // Always the global ini, since the last user has to be known before that user's own file can
    // be chosen. A missing key gives an empty name, and a name too long for the field is cut to
    // fit with its terminator.
    GetPrivateProfileString("settings", "LastUser", "", settings->m_lastUser, sizeof settings->m_lastUser,
                            ini);
}

// Apart from the last user, the settings stay zero here; the defaults of kSettingKeys arrive with
// LoadUserSettings. The record is attached to the state before anything is read, so FreeState
// finds it.
BOOL CreateSettingsRecord(ApplicationState* state) {
    if (!state) return FALSE;
    SettingsRecord* settings =
        static_cast<SettingsRecord*>(memAlloc_rel(sizeof(SettingsRecord), PROGRAM_HEAP_TAG));
    if (!settings) return FALSE;
    memset(settings, 0, sizeof *settings);
    state->m_settings = settings;
    ReadLastUser(settings);
    return TRUE;
}

// Frees whatever a state holds, in the order of DestroyApplicationState.
static void FreeState(ApplicationState* state) {
    // Works on a partly built state as well, because CreateApplicationStateAt zeroes the record
    // first and unfilled fields are null. It leaves s_app alone: the caller must clear it, or the
    // Get functions would read freed memory.
    memFree_rel(state->m_settings);
    state->m_settings = nullptr;
    FreeFolders(state);
    if (state->m_gameRegistry) FreeGameRegistry(state->m_gameRegistry);
    state->m_gameRegistry = nullptr;
    memFree_rel(state);
}

BOOL CreateApplicationStateAt(LPCSTR moduleFileName) {
    if (s_app) return FALSE; // one record per run
    ApplicationState* state =
        static_cast<ApplicationState*>(memAlloc_rel(sizeof(ApplicationState), PROGRAM_HEAP_TAG));
    if (!state) return FALSE;
    // The clean-up after a failed step looks at all the owned pointers, so they have to be null
    // before the first step runs.
    memset(state, 0, sizeof *state);
    state->m_cpuBenchmark = CPUBenchmark(50, 0);
    // Published before the steps below because they already depend on it: ReadLastUser asks
    // GetGlobalIniPath, which reads the path out of s_app. For the same reason BuildAppFolders
    // comes before CreateSettingsRecord; the other way round the path would still be null and the
    // last user would come out empty.
    s_app = state;
    // Each step is checked: start-up reads LastUser through the settings record right after.
    if (!BuildAppFolders(state, moduleFileName) || !CreateSettingsRecord(state) || !InitGameRegistry()) {
        // Withdrawn before the memory goes, so that a failed start leaves no record and creation
        // can be tried again.
        s_app = nullptr;
        FreeState(state);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateApplicationState() {
    char moduleFileName[MAX_PATH];
    if (GetModuleFileName(nullptr, moduleFileName, sizeof moduleFileName) == 0) return FALSE;
    return CreateApplicationStateAt(moduleFileName);
}

BOOL DestroyApplicationState() {
    // Creation does not succeed without a settings record, so after a successful start the first
    // call passes this test. A second call finds s_app null and returns FALSE without freeing
    // twice.
    if (!s_app || !s_app->m_settings) return FALSE;
    ApplicationState* state = s_app;
    FreeState(state);
    s_app = nullptr;
    return TRUE;
}

ApplicationState* GetApp() {
    return s_app;
}

// ---- Folders and ini paths

LPCSTR GetProgramFolder() {
    // The pointer leads into the record and is not the caller's to free. It becomes invalid with
    // the next successful SetProgramFolder or when the record is destroyed.
    return s_app ? s_app->m_programFolder : nullptr;
}
LPCSTR GetDataFolder() {
    return s_app ? s_app->m_dataFolder : nullptr;
}
LPCSTR GetSkinFolder() {
    return s_app ? s_app->m_skinFolder : nullptr;
}
LPCSTR GetSoundFolder() {
    return s_app ? s_app->m_soundFolder : nullptr;
}
LPCSTR GetExercisesFolder() {
    return s_app ? s_app->m_exercisesFolder : nullptr;
}
LPCSTR GetQuizzesFolder() {
    return s_app ? s_app->m_quizzesFolder : nullptr;
}
LPCSTR GetTipsFolder() {
    return s_app ? s_app->m_tipsFolder : nullptr;
}
LPCSTR GetCGamesFolder() {
    return s_app ? s_app->m_cgamesFolder : nullptr;
}
LPCSTR GetLibraryFolder() {
    return s_app ? s_app->m_libraryFolder : nullptr;
}
LPCSTR GetEGDBFolder() {
    return s_app ? s_app->m_egdbFolder : nullptr;
}

// Changes the program folder alone: the ini paths, the data folder and the folders below it keep
// the values built at start-up. The new text is copied before the old one is freed, so a failed
// allocation keeps the old folder, and passing the pointer from GetProgramFolder works.
BOOL SetProgramFolder(LPCSTR path) {
    if (!s_app || !path) return FALSE;
    char* copy = memStrdup_rel(path, PROGRAM_HEAP_TAG);
    if (!copy) return FALSE;
    memFree_rel(s_app->m_programFolder);
    s_app->m_programFolder = copy;
    return TRUE;
}

LPCSTR GetGlobalIniPath() {
    // With a record its own path is returned, which is null while BuildAppFolders has not reached
    // that field. Without one, the path is worked out again on each call from the running
    // program's file name, so the global ini can be read before start-up and after shutdown.
    if (s_app) return s_app->m_globalIniPath;
    char moduleFileName[MAX_PATH];
    char folder[MAX_PATH];
    if (GetModuleFileName(nullptr, moduleFileName, sizeof moduleFileName) == 0 ||
        !ProgramFolderOf(moduleFileName, folder, sizeof folder) ||
        !FormatPath(s_globalIniBuffer, sizeof s_globalIniBuffer, "%s\\%s", folder, kGlobalIniName))
        return nullptr;
    return s_globalIniBuffer;
}

LPCSTR GetCurrentIniPath() {
    return s_app ? s_app->m_currentIniPath : GetGlobalIniPath();
}

// A null name means lexadore.ini: for user "Ann" with inUserFolder set, the path becomes
// "<data>\Users\Ann\lexadore.ini". The previous path stays in force whenever FALSE is returned.
// The file is neither opened nor checked, and the settings in memory do not change until
// LoadUserSettings is called.
BOOL SetCurrentIniFile(LPCSTR name, BOOL inUserFolder) {
    if (!s_app) return FALSE;
    LPCSTR folder = inUserFolder ? GetUserFolder() : GetDataFolder();
    if (!folder) return FALSE;
    // GetUserFolder answers in the shared folder buffer, so the path is put together in a local
    // one; formatting a text into the buffer it is read from is undefined.
    char path[MAX_PATH];
    if (!FormatPath(path, sizeof path, "%s\\%s", folder, name ? name : kGlobalIniName)) return FALSE;
    char* copy = memStrdup_rel(path, PROGRAM_HEAP_TAG);
    if (!copy) return FALSE;
    memFree_rel(s_app->m_currentIniPath);
    s_app->m_currentIniPath = copy;
    return TRUE;
}

// ---- Formatted folders

// The data folder under a format with one "%s" into the shared buffer.
static LPCSTR DataSubFolder(const char* name) {
    // The callers below share one result buffer: after GetThemesFolder and then GetMidiFolder,
    // both pointers read "<data>\Midi". Copy a result that must outlive the next call. A path that
    // does not fit gives null and also empties the buffer, wiping an earlier result.
    if (!s_app) return nullptr;
    return FormatPath(s_folderBuffer, sizeof s_folderBuffer, "%s\\%s", s_app->m_dataFolder, name)
               ? s_folderBuffer
               : nullptr;
}

LPCSTR GetUsersFolder() {
    return DataSubFolder("Users");
}
LPCSTR GetThemesFolder() {
    return DataSubFolder("Themes");
}
LPCSTR GetPersonalitiesFolder() {
    return DataSubFolder("Personalities");
}
LPCSTR GetLayoutsFolder() {
    return DataSubFolder("Layouts");
}
LPCSTR GetWallpaperFolder() {
    return DataSubFolder("Wallpaper");
}
LPCSTR GetOpeningBooksFolder() {
    return DataSubFolder("Opening Books");
}
LPCSTR GetTutorialsFolder() {
    return DataSubFolder("Tutorials");
}
LPCSTR GetRafeGamesFolder() {
    return DataSubFolder("Rafe Games");
}
LPCSTR GetMidiFolder() {
    return DataSubFolder("Midi");
}
LPCSTR GetDatabaseFolder() {
    return DataSubFolder("Database");
}
LPCSTR GetRateMyPlayFolder() {
    return DataSubFolder("Rate My Play");
}
LPCSTR GetZVSetsFolder() {
    return DataSubFolder("ZVSets");
}

// Uses the same shared buffer as the folders above. Without a current user the name is empty, so
// the result is "<data>\Users\" and not null; callers that need a real user must check for one
// themselves.
LPCSTR GetUserFolder() {
    if (!s_app) return nullptr;
    return FormatPath(s_folderBuffer, sizeof s_folderBuffer, "%s\\Users\\%s", s_app->m_dataFolder,
                      GetCurrentUserName())
               ? s_folderBuffer
               : nullptr;
}

LPCSTR GetAdjournedGamesFolder() {
    if (!s_app) return nullptr;
    // The literal is split after \xe9 because a hex escape takes in as many hex digits as follow:
    // written in one piece, the "e" of "es" would become part of the escape. The byte is é in
    // Windows-1252, so the folder name depends on a single-byte code page.
    return FormatPath(s_folderBuffer, sizeof s_folderBuffer,
                      "%s\\Users\\%s\\Parties Ajourn\xe9"
                      "es",
                      s_app->m_dataFolder, GetCurrentUserName())
               ? s_folderBuffer
               : nullptr;
}

// ---- Current user and room

UserRecord* GetCurrentUserRecord() {
    return s_app ? s_app->m_currentUser : nullptr;
}

LPCSTR GetCurrentUserName() {
    UserRecord* user = GetCurrentUserRecord();
    if (!user) return "";
    // The name is the record's first field, a text of at most kLastUserSize - 1 characters.
    const char* name = reinterpret_cast<const char*>(user);
    // The terminator is searched for within the field's size alone, so a record whose name fills
    // the whole field yields an empty name instead of a read running on into the next fields.
    if (memchr(name, '\0', kLastUserSize) == nullptr) return "";
    return name;
}

RoomContext* GetCurrentRoomContext() {
    return s_app ? s_app->m_currentRoom : nullptr;
}

void NotifyRoomsOfCurrent() {
    if (!s_app) return;
    // Counting starts at 1, so the room in slot 0 is not told, even when it is the current one;
    // the others then get a false second argument. Routines run in slot order, not leaving room
    // first, and m_currentRoom is read afresh for each, so a routine that changes it affects what
    // later rooms are told.
    for (int room = 1; room < kRoomContextCount; ++room) {
        RoomContext* context = s_app->m_rooms[room];
        if (context && context->initialised && context->activationRoutine)
            context->activationRoutine(context, context == s_app->m_currentRoom);
    }
}

CTileGrid3D* GetCurrentBoardView() {
    RoomContext* room = GetCurrentRoomContext();
    return room ? room->boardGrid : nullptr;
}

// ---- Flags and benchmark

void SetAppActive(BOOL active) {
    if (s_app) s_app->m_appActive = active;
}
BOOL IsAppActive() {
    return s_app ? s_app->m_appActive : FALSE;
}
DWORD GetCpuBenchmark() {
    return s_app ? s_app->m_cpuBenchmark : 0;
}
void SetSettingsFlag(BOOL flag) {
    if (s_app) s_app->m_settingsFlag = flag;
}
BOOL GetSettingsFlag() {
    return s_app ? s_app->m_settingsFlag : FALSE;
}
void ClearSettingsFlag() {
    SetSettingsFlag(FALSE);
}

// ---- Settings keys

// The integer keys of the settings record, each with its section and default.
struct SettingKey {
    const char* section;
    const char* key;
    int defaultValue;
    int SettingsRecord::*field;
    bool written; // written back by SaveUserSettings
};
// LoadUserSettings and SaveUserSettings both walk this table, so a new integer setting needs one
// row here. champ_cheat is the row that is read but not written back: a value typed into [debug]
// is honoured, and saving neither adds nor changes it.
static const SettingKey kSettingKeys[] = {
    {"settings", "notation_style", 3, &SettingsRecord::m_notationStyle, true},
    {"settings", "match_boards_pieces", 1, &SettingsRecord::m_matchBoardsPieces, true},
    {"debug", "champ_cheat", 0, &SettingsRecord::m_championshipCheat, false},
    {"settings", "blunder_alert", 0, &SettingsRecord::m_blunderAlert, true},
    {"settings", "blunder_alert_thresh", 150, &SettingsRecord::m_blunderAlertThreshold, true},
    {"mentor", "ttable_size", 2, &SettingsRecord::m_transpositionTableSize, true},
    {"mentor", "MaxBestLines", 1, &SettingsRecord::m_maxBestLines, true},
    {"settings", "piece_sounds", 0, &SettingsRecord::m_pieceSounds, true},
    {"settings", "NLAVoice", 1, &SettingsRecord::m_nlaVoice, true},
    {"settings", "IVAVoice", 1, &SettingsRecord::m_ivaVoice, true},
    {"settings", "TutorialVoice", 1, &SettingsRecord::m_tutorialVoice, true},
    {"settings", "IllegalMoveVoice", 1, &SettingsRecord::m_illegalMoveVoice, true},
    {"settings", "WindowClose", 1, &SettingsRecord::m_windowCloseSound, true},
    {"settings", "Buddy", 1, &SettingsRecord::m_buddyAlert, true},
    {"settings", "ChatTell", 1, &SettingsRecord::m_chatTellAlert, true},
    {"settings", "Challenge", 1, &SettingsRecord::m_challengeAlert, true},
};

// Null without a record and also during start-up before CreateSettingsRecord has run, which is why
// the functions below test this result and not s_app.
static SettingsRecord* Settings() {
    return s_app ? s_app->m_settings : nullptr;
}

// Reads from the current ini, so SetCurrentIniFile has to come first when the user changes.
// Missing keys take the table's default, so nothing of the previous user's integer settings
// survives: without blunder_alert_thresh the threshold becomes 150. The last user and the layout
// path are not touched.
BOOL LoadUserSettings() {
    SettingsRecord* settings = Settings();
    if (!settings) return FALSE;
    LPCSTR ini = GetCurrentIniPath();
    for (const SettingKey& k : kSettingKeys)
        settings->*k.field = static_cast<int>(GetPrivateProfileInt(k.section, k.key, k.defaultValue, ini));
    GetPrivateProfileString("settings", "theme", "standard_theme.ini", settings->m_theme,
                            sizeof settings->m_theme, ini);
    ClearSettingsFlag();
    return TRUE;
}

// Writes the table's integers to the current ini; the theme that LoadUserSettings reads is not
// written here. FALSE means at least one write failed, though others may have gone through.
BOOL SaveUserSettings() {
    SettingsRecord* settings = Settings();
    if (!settings) return FALSE;
    LPCSTR ini = GetCurrentIniPath();
    BOOL ok = TRUE;
    for (const SettingKey& k : kSettingKeys) {
        if (!k.written) continue;
        // Room for the longest 32-bit value, "-2147483648", which takes 11 characters and a
        // terminator.
        char value[16];
        snprintf(value, sizeof value, "%d", settings->*k.field);
        // The write stands before "&& ok" on purpose of order: the other way round,
        // short-circuiting would skip the remaining keys after the first failure.
        ok = WritePrivateProfileString(k.section, k.key, value, ini) && ok;
    }
    // The EGDB folder goes to the global ini, unlike the table's keys, so it is shared by the
    // users.
    ok = WritePrivateProfileString("settings", "EGDBPath", GetEGDBFolder(), GetGlobalIniPath()) && ok;
    // The transposition table size once lived under [engine].
    ok = WritePrivateProfileString("engine", "ttable_size", nullptr, ini) && ok;
    return ok;
}

int GetWindowCloseSound() {
    return Settings() ? Settings()->m_windowCloseSound : 0;
}
LPCSTR GetCurrentLayoutFile() {
    // Null means there is no settings record; with a fresh one the zeroed field gives an empty
    // text until a path is set.
    return Settings() ? Settings()->m_layoutFilePath : nullptr;
}

BOOL SetLayoutFilePath(LPCSTR path) {
    SettingsRecord* settings = Settings();
    // A length equal to the field's size is refused because strcpy also writes the terminator. A
    // refused path leaves the earlier one in place.
    if (!settings || !path || strlen(path) >= sizeof settings->m_layoutFilePath) return FALSE;
    strcpy(settings->m_layoutFilePath, path);
    return TRUE;
}

int GetFixedSettingTrue() {
    return 1;
}
int GetNotationStyle() {
    // Three answers are possible before a user chooses a style: 2 without a record, 0 from the
    // zeroed record before LoadUserSettings, and 3 once that has run and found no key.
    return Settings() ? Settings()->m_notationStyle : 2;
}
int GetTranspositionTableSize() {
    return Settings() ? Settings()->m_transpositionTableSize : 0;
}
void SetTranspositionTableSize(int size) {
    // The setters change the record in memory, and nothing at all without one. The value reaches
    // the ini with the next SaveUserSettings, while another LoadUserSettings before that replaces
    // it.
    if (Settings()) Settings()->m_transpositionTableSize = size;
}
int GetBlunderAlert() {
    return Settings() ? Settings()->m_blunderAlert : 0;
}
void SetBlunderAlert(int on) {
    if (Settings()) Settings()->m_blunderAlert = on;
}
int GetBlunderAlertThreshold() {
    return Settings() ? Settings()->m_blunderAlertThreshold : 0;
}
void SetBlunderAlertThreshold(int threshold) {
    if (Settings()) Settings()->m_blunderAlertThreshold = threshold;
}
int GetMaxBestLines() {
    return Settings() ? Settings()->m_maxBestLines : 0;
}
void SetMaxBestLines(int lines) {
    if (Settings()) Settings()->m_maxBestLines = lines;
}
int GetPieceSounds() {
    return Settings() ? Settings()->m_pieceSounds : 0;
}
int GetChallengeAlert() {
    return Settings() ? Settings()->m_challengeAlert : 0;
}

int ReadNoAudioSetting() {
    // Reads the file on each call and needs no settings record, so it can be asked before the
    // application state exists.
    LPCSTR ini = GetGlobalIniPath();
    return ini ? static_cast<int>(GetPrivateProfileInt("debug", "NoAudio", 0, ini)) : 0;
}

// ---- Rooms, users' skins and the install folder

static const char* const kRoomSectionNames[] = {"lobbyroom",  "lexadoreroom", "tournamentroom", "classroom",
                                                "onlineroom", "libraryroom",  "databaseroom",   "kidsroom"};

// The index of the current room context among the five rooms, -1 when none is current.
static int CurrentRoomIndex() {
    if (!s_app || !s_app->m_currentRoom) return -1;
    for (int i = 0; i < kRoomContextCount; ++i)
        if (s_app->m_rooms[i] == s_app->m_currentRoom) return i;
    return -1;
}

BOOL GetRoomSectionName(char* buffer, int room, size_t size) {
    // Here -1 stands for the current room. When none is current the index stays -1 and the range
    // test below rejects it, so the lookup into the names is not reached.
    if (room == -1) room = CurrentRoomIndex();
    if (!buffer || room < 0 || room >= static_cast<int>(sizeof kRoomSectionNames / sizeof *kRoomSectionNames))
        return FALSE;
    const char* name = kRoomSectionNames[room];
    // The buffer needs the name and its terminator: "tournamentroom" has 14 characters and takes a
    // size of at least 15.
    if (strlen(name) >= size) return FALSE;
    strcpy(buffer, name);
    return TRUE;
}

DWORD ReadThemeSkinOfUser(LPCSTR name, LPSTR buffer, DWORD size) {
    static const char kDefaultSkin[] = "standard_skin.ini";
    char ini[MAX_PATH];
    // This pointer leads into the shared folder buffer, so it is used up at once in building the
    // local path. For "Ann" that is "<data>\Users\Ann\Ann.ini", whoever the current user is.
    LPCSTR users = GetUsersFolder();
    if (!name || !users || !FormatPath(ini, sizeof ini, "%s\\%s\\%s.ini", users, name, name)) {
        // No file to read: the default, as for a missing file.
        if (!buffer || size == 0) return 0;
        snprintf(buffer, size, "%s", kDefaultSkin);
        // Counted from the buffer because snprintf returns the uncut length. With a size of 8 the
        // buffer holds "standar" and the result is 7, matching what GetPrivateProfileString
        // returns for a cut text.
        return static_cast<DWORD>(strlen(buffer));
    }
    return GetPrivateProfileString("settings", "skin", kDefaultSkin, buffer, size, ini);
}

DWORD ReadRoomDataDir(int room, LPSTR buffer, DWORD size) {
    static const char kDefaultDir[] = "Data\\AnimRooms";
    char section[kRoomSectionNameSize];
    LPCSTR ini = GetCurrentIniPath();
    if (!buffer || size == 0) return 0;
    // A room of -1 is resolved to the current one in GetRoomSectionName. With no current room or
    // an index out of range there is no section to read, and the default folder is given just as
    // for a missing key. That default is a relative path, not one below GetDataFolder.
    if (!ini || !GetRoomSectionName(section, room)) {
        snprintf(buffer, size, "%s", kDefaultDir);
        return static_cast<DWORD>(strlen(buffer));
    }
    return GetPrivateProfileString(section, "datadir", kDefaultDir, buffer, size, ini);
}

BOOL ReadInstallDirectory(LPSTR buffer, DWORD size) {
    return regGetString("Directory", buffer, size);
}

// ---- Board settings

struct BoardKey {
    const char* key;
    int defaultValue;
    int BoardSettings::*field;
    bool ownSection; // in the caller's named section rather than [board_settings]
};
// One table serves loading and saving, so section, key and field stay in step. The last two rows
// belong to the caller's section, so each named board keeps its own side and teach mode; the other
// rows are common to the boards that use the same ini.
static const BoardKey kBoardKeys[] = {
    {"turn_lights", 1, &BoardSettings::m_turnLights, false},
    {"quick_entry", 0, &BoardSettings::m_quickEntry, false},
    {"two_click_moves", 0, &BoardSettings::m_twoClickMoves, false},
    {"announce_check", 1, &BoardSettings::m_announceCheck, false},
    {"announce_openings", 1, &BoardSettings::m_announceOpenings, false},
    {"timestamp_annotation", 1, &BoardSettings::m_timestampAnnotation, false},
    {"3D_pieces_face_user", 1, &BoardSettings::m_piecesFaceUser, false},
    {"3D_pieces_can_reflect", 1, &BoardSettings::m_piecesCanReflect, false},
    {"3D_bump_mapping", 0, &BoardSettings::m_bumpMapping, false},
    {"3D_shadow_type", 0, &BoardSettings::m_shadowType, false},
    {"board_coordinates", 1, &BoardSettings::m_boardCoordinates, false},
    {"highlight_moves", 1, &BoardSettings::m_highlightMoves, false},
    {"sliding_pieces", 1, &BoardSettings::m_slidingPieces, false},
    {"black_on_bottom", 0, &BoardSettings::m_blackOnBottom, true},
    {"teach_mode", 984, &BoardSettings::m_teachMode, true},
};

// Overwrites all the fields the table lists, with defaults where keys are missing, so the caller
// need not fill the record first. FALSE leaves it untouched.
BOOL LoadBoardSettings(BoardSettings* settings, LPCSTR section) {
    if (!s_app || !settings || !section) return FALSE;
    LPCSTR ini = GetCurrentIniPath();
    for (const BoardKey& k : kBoardKeys)
        settings->*k.field = static_cast<int>(
            GetPrivateProfileInt(k.ownSection ? section : "board_settings", k.key, k.defaultValue, ini));
    return TRUE;
}

// Saving one board also rewrites the common [board_settings] keys: with sections "a" and "b",
// switching highlight_moves off and saving under "a" switches it off for "b" at its next load,
// while black_on_bottom of "b" stays as it was.
BOOL SaveBoardSettings(const BoardSettings* settings, LPCSTR section) {
    if (!s_app || !settings || !section) return FALSE;
    LPCSTR ini = GetCurrentIniPath();
    BOOL ok = TRUE;
    for (const BoardKey& k : kBoardKeys) {
        char value[16];
        snprintf(value, sizeof value, "%d", settings->*k.field);
        // As in SaveUserSettings, the write comes first so that one failure does not stop the
        // remaining keys.
        ok = WritePrivateProfileString(k.ownSection ? section : "board_settings", k.key, value, ini) && ok;
    }
    return ok;
}
