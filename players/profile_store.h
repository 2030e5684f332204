// The profile store: the profile folders under "<Data>\Users", their names, creation with the
// template ini and layout, connecting and disconnecting the current user, and deletion.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows.h"

struct UserRecord;

// The user list holds at most this many names (the first in byte order when more are found);
// creation is refused once more than kMaxProfilesBeforeCreation exist.
constexpr int kMaxListedUsers = 101;
constexpr int kMaxProfilesBeforeCreation = 100;

// Texts of the store.
constexpr int kTextNameTaken = 2427;
constexpr int kTextTooManyProfiles = 3071;
constexpr int kTextFolderNotCreated = 2214;
constexpr int kTextForeignFoldersKept = 21001;

// The folder of a profile's adjourned games, inside the profile's folder.
extern const char kAdjournedGamesFolderName[];
// The template of a new user's ini, in the program folder.
extern const char kDefaultIniName[];

// ---- Names

// A typed name made ready for a profile: blanks removed from both ends, then checked (2430 for
// nothing left, 2436 when it does not fit 31 characters, then ValidateUserName), then, when asked,
// its first letter upper-cased and the rest lower-cased (ASCII). The name (kUserNameSize bytes)
// receives it when the result is 0, and the trimmed text after a fault of ValidateUserName.
int PrepareProfileName(const char* typed, char* name, bool normaliseCase);
// Shows a name fault's text over parent with a warning icon (the reserved-name text holds the name).
void ShowProfileNameFault(int fault, const char* name, HWND parent);

// ---- The user list

// Rebuilds the user list: every folder of the Users folder whose name does not begin with ".",
// fits a profile name and holds "<name>\<name>.usr" (with readable, one that opens for reading),
// sorted in byte order, the first limit kept. Returns the count.
int ListUsers();
int ListProfiles(std::vector<std::string>* names, int limit, bool readable);
const std::vector<std::string>& GetUserList();
// At start, when no save of the program can be under way: removes the temporary files that saves
// killed before their rename left in the Users folder, the profiles' folders and the folders in
// them (adjourned games). The count removed.
int RemoveLeftoverSaveFiles();
void FreeUserList();
int CountUsers();
// Whether a listed profile has that name, ignoring case.
bool UserExists(const char* name);

// ---- Profiles

// Creates a profile (its folders, record, ini and layout). The name buffer (at least
// kUserNameSize bytes) is trimmed in place. A refused name, a failed folder or a failed record
// shows its text over parent and fails; a template that cannot be copied is reported and the
// profile still made. More than kMaxProfilesBeforeCreation profiles: text 3071, parent ends
// with 0.
bool CreateUserProfile(char* name, const char* displayName, const char* about, int language, int playerKind,
                       int rating, int age, int sex, int level, HWND parent);
// Makes the profile the connected user. The profile is read first: one whose file exists but
// cannot be read is refused with its text and the previous user stays connected. False too when
// the previous user cannot be saved or the user declines the layout.
// The second argument is not used (the shell passes none).
bool ConnectUser(const char* name, void* reserved = nullptr);
// Saves and disconnects the current user; false when nobody is connected or the profile cannot
// be written (the user then stays connected).
bool DisconnectUser();
// The shell's form at exit: the same, its result not needed.
void DisconnectUser(void* reserved);
// Whether the profile's folder holds, directly, a saved game or tournament ("*.LX*").
bool ProfileHasSavedGames(const char* name);
// Removes the profile's files and its adjourned games; other folders inside it are left with
// a message, and the profile's folder with them. Empties LastUser when it named the profile.
bool DeleteUserProfile(const char* name);

// ---- The current record

// Allocates the application's current record, empty; false without an application state.
bool AllocUserRecord();
// Frees it at shutdown.
void FreeUserRecord();
