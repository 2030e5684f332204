// The user's options: the [Options] section of the current ini, the options record the game
// screen reads, the "Options" dialog and the application of what it changed.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "shell/user_options.h"


constexpr char kOptionsSection[] = "Options";
constexpr int kOptionCount = 15;
// One key of the section: its name, its default, whether it is a flag (1 only when the text
// reads 1), the range an integer is held in (a value outside is brought to the nearest end), its
// field and its bit of the change mask (0: none).
struct OptionKey {
    const char* name;
    int32_t defaultValue;
    bool flag;
    int32_t lowest, highest;
    int32_t UserOptions::*field;
    int changeBit;
};
extern const OptionKey kOptionKeys[kOptionCount];

// Bits of the change mask.
constexpr int kChangedRackSorting = 0x001;
constexpr int kChangedBoard = 0x002;
constexpr int kChangedScores = 0x004;
constexpr int kChangedDictionary = 0x008;
constexpr int kChangedTilesLeft = 0x010;
constexpr int kChangedMentor = 0x020;
constexpr int kChangedTimer = 0x040;
constexpr int kChangedMoveList = 0x080;
constexpr int kChangedUserComments = 0x100;
constexpr int kChangedSkin = 0x200;
constexpr int kChangedVolume = 0x400;

// The skin files by skin value; the hidden "Automatic" choice (0) is the Standard skin.
constexpr int kSkinAutomatic = 0;
constexpr int kSkinStandard = 1;
constexpr int kSkinCount = 6;
constexpr int kSkinNameSize = 32;
const char* SkinFileName(int skin);

// Texts of the dialog.
constexpr int kTextRestoreDefaults = 2106;
constexpr int kTextKeepOptions = 3077;

// The defaults of every key.
void SetDefaultOptions(UserOptions& options);
// Reads the section into the record; missing keys give the defaults, a skin, board or rack
// sorting outside its choices is brought within them. Then applies the volumes and prepares
// the rooms' backgrounds for the skin.
void ReadOptions();
// The record into the section; an ini that cannot be written is reported (FALSE).
BOOL WriteOptions();
// The record and the section's values only, without applying anything.
void ReadOptionsFrom(LPCSTR ini, UserOptions& options);
BOOL WriteOptionsTo(LPCSTR ini, const UserOptions& options);
// The bits of the options that differ between two records.
int OptionsChangeMask(const UserOptions& before, const UserOptions& after);

// Rooms 1-4 take the skin's background picture ([properties] backgroundbmp of the skin file in
// the Wallpaper folder), the lobby its bitmap; all are redrawn.
void PrepareRoomBackgrounds(int skin);
