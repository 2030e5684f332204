// The application state: the program's folders, its global and current ini files, the settings
// read from them, the current user and room, the open-games registry and the benchmark.
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"
#include "shell/room_record.h"

class CTileGrid3D;
struct CursorList;
struct UserRecord;

// The limits of the settings texts.
constexpr int kLastUserSize = 32; // a user name: at most 31 characters
constexpr int kSettingsPathSize = MAX_PATH;
// Every room section name fits in this many bytes with its terminator.
constexpr int kRoomSectionNameSize = 16;

// The settings of the current ini (LastUser comes from the global ini).
struct SettingsRecord {
    int m_notationStyle;
    int m_matchBoardsPieces;
    int m_championshipCheat;
    int m_blunderAlert;
    int m_blunderAlertThreshold;
    int m_transpositionTableSize;
    int m_maxBestLines;
    int m_pieceSounds;
    int m_nlaVoice;
    int m_ivaVoice;
    int m_tutorialVoice;
    int m_illegalMoveVoice;
    int m_windowCloseSound;
    int m_buddyAlert;
    int m_chatTellAlert;
    int m_challengeAlert;
    char m_lastUser[kLastUserSize];
    char m_layoutFilePath[kSettingsPathSize];
    char m_theme[kSettingsPathSize];
};

// The one global record. Folder strings are Heapwell copies owned by the record.
struct ApplicationState {
    char* m_programFolder;
    char* m_globalIniPath;
    char* m_currentIniPath;
    char* m_egdbFolder;
    char* m_dataFolder;
    char* m_skinFolder;
    char* m_soundFolder;
    char* m_exercisesFolder;
    char* m_quizzesFolder;
    char* m_tipsFolder;
    char* m_cgamesFolder;
    char* m_libraryFolder;
    SettingsRecord* m_settings;              // owned
    UserRecord* m_currentUser;               // owned; hung here by the players' AllocUserRecord
    RoomContext* m_currentRoom;              // set by the rooms when they switch
    RoomContext* m_rooms[kRoomContextCount]; // rooms 0 to 4, made by the rooms
    CursorList* m_gameRegistry;              // owned: the list whose caller area is the registry
    BOOL m_settingsFlag;                     // cleared by LoadUserSettings; nothing reads it
    BOOL m_appActive;
    DWORD m_cpuBenchmark;
};

// ---- Life of the record

// Makes the record: runs the processor benchmark, builds the folders from the program's own
// file, reads LastUser from the global ini and creates the open-games registry. FALSE when any
// of these fails (nothing is left allocated then).
BOOL CreateApplicationState();
// The same as if the program's file were moduleFileName (a Windows path such as
// "C:\games\lexadore\lexadore"): how tests place the program folder.
BOOL CreateApplicationStateAt(LPCSTR moduleFileName);
// Allocates the settings record of the state and reads LastUser into it; FALSE without memory.
BOOL CreateSettingsRecord(ApplicationState* state);
// [settings] LastUser of the global ini, at most 31 characters, default "".
void ReadLastUser(SettingsRecord* settings);
// Builds the folder strings from the program's file name; FALSE when the name has no folder or
// memory runs out.
BOOL BuildAppFolders(ApplicationState* state, LPCSTR moduleFileName);
// Frees the settings, the folders, the registry and the record. FALSE when there is no record
// or no settings record.
BOOL DestroyApplicationState();
ApplicationState* GetApp();

// ---- Folders and ini paths (none when there is no record)

LPCSTR GetProgramFolder();
// Replaces the program folder with a copy (the folders made from it stay); FALSE without a
// record, a path or memory.
BOOL SetProgramFolder(LPCSTR path);
LPCSTR GetDataFolder();
LPCSTR GetSkinFolder();
LPCSTR GetSoundFolder();
LPCSTR GetExercisesFolder();
LPCSTR GetQuizzesFolder();
LPCSTR GetTipsFolder();
LPCSTR GetCGamesFolder();
LPCSTR GetLibraryFolder();
LPCSTR GetEGDBFolder();
// The global ini path; without a record it is built from the program's file into a shared
// buffer (none when that cannot be done).
LPCSTR GetGlobalIniPath();
// The current ini path; without a record the global ini path.
LPCSTR GetCurrentIniPath();
// The current ini becomes the file name (none: "lexadore.ini") in the current user's folder
// (inUserFolder) or in the data folder. FALSE, keeping the old path, without a record, when
// the path would not fit MAX_PATH, or without memory.
BOOL SetCurrentIniFile(LPCSTR name, BOOL inUserFolder);

// The formatted folders. All share one buffer of MAX_PATH bytes that the next call of any of
// them overwrites; callers copy what they keep. A result that would not fit is refused: none is
// returned (a cut path would name another folder). None too without a record.
LPCSTR GetUsersFolder();
LPCSTR GetThemesFolder();
LPCSTR GetPersonalitiesFolder();
LPCSTR GetLayoutsFolder();
LPCSTR GetWallpaperFolder();
LPCSTR GetUserFolder();
LPCSTR GetAdjournedGamesFolder();
LPCSTR GetOpeningBooksFolder();
LPCSTR GetTutorialsFolder();
LPCSTR GetRafeGamesFolder();
LPCSTR GetMidiFolder();
LPCSTR GetDatabaseFolder();
LPCSTR GetRateMyPlayFolder();
LPCSTR GetZVSetsFolder();

// ---- Current user and room

UserRecord* GetCurrentUserRecord();
// The current user's name, "" when there is none or it is empty.
LPCSTR GetCurrentUserName();
RoomContext* GetCurrentRoomContext();
// The current room's board grid, or none.
CTileGrid3D* GetCurrentBoardView();
// Calls the activation routine of each initialised room context of rooms 1 to 4 that has one,
// with whether it is the current room.
void NotifyRoomsOfCurrent();

// ---- Flags and benchmark

void SetAppActive(BOOL active);
BOOL IsAppActive();
DWORD GetCpuBenchmark();
void SetSettingsFlag(BOOL flag);
BOOL GetSettingsFlag();
void ClearSettingsFlag();

// ---- Settings

// Reads every key of the settings record but LastUser from the current ini and clears the
// settings flag; FALSE without a record.
BOOL LoadUserSettings();
// Writes the [settings] and [mentor] keys back to the current ini, EGDBPath (the EGDB folder)
// to the global ini, and deletes [engine] ttable_size. FALSE when a write fails or there is no
// record.
BOOL SaveUserSettings();

int GetWindowCloseSound();
LPCSTR GetCurrentLayoutFile();
// Copies path into the settings record; FALSE (the old path kept) without a record or when it
// does not fit kSettingsPathSize.
BOOL SetLayoutFilePath(LPCSTR path);
int GetFixedSettingTrue();
int GetNotationStyle();
int GetTranspositionTableSize();
void SetTranspositionTableSize(int size);
int GetBlunderAlert();
void SetBlunderAlert(int on);
int GetBlunderAlertThreshold();
void SetBlunderAlertThreshold(int threshold);
int GetMaxBestLines();
void SetMaxBestLines(int lines);
int GetPieceSounds();
int GetChallengeAlert();

// [debug] NoAudio of the global ini, default 0.
int ReadNoAudioSetting();

// The layout and data section name of a room (0 "lobbyroom" to 7 "kidsroom"; -1 the current
// room) into buffer of size bytes; any other room leaves the buffer as it is, and so do a
// buffer too small and -1 while no room is current.
// Returns whether it was written.
BOOL GetRoomSectionName(char* buffer, int room, size_t size = kRoomSectionNameSize);
// [settings] skin of the user's own ini ("<users>\<name>\<name>.ini"), default
// "standard_skin.ini", cut to the buffer as the profile functions cut. Returns the length.
DWORD ReadThemeSkinOfUser(LPCSTR name, LPSTR buffer, DWORD size);
// The key datadir of the room's section of the current ini, default "Data\AnimRooms".
DWORD ReadRoomDataDir(int room, LPSTR buffer, DWORD size);
// The registry value "Directory" of the program's key; FALSE when it is missing or too long.
BOOL ReadInstallDirectory(LPSTR buffer, DWORD size);

// The board settings of [board_settings] and of a named section of the current ini.
struct BoardSettings {
    int m_turnLights;
    int m_quickEntry;
    int m_twoClickMoves;
    int m_announceCheck;
    int m_announceOpenings;
    int m_timestampAnnotation;
    int m_piecesFaceUser;
    int m_piecesCanReflect;
    int m_bumpMapping;
    int m_shadowType;
    int m_boardCoordinates;
    int m_highlightMoves;
    int m_slidingPieces;
    int m_blackOnBottom; // in the named section
    int m_teachMode;     // in the named section
};
// FALSE without a record or a settings pointer (or a failed write).
BOOL LoadBoardSettings(BoardSettings* settings, LPCSTR section);
BOOL SaveBoardSettings(const BoardSettings* settings, LPCSTR section);
