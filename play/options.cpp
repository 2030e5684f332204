// The user's options: the [Options] section, the record and the rooms' backgrounds of a skin.
#include "play/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "play/game_settings.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/window_helpers.h"

UserOptions g_UserOptions = {0, 1, 0, 0, kSkinStandard, 0, 1, 1, 0, 0, 1, 1, 1, 100, 100};

// The longest value text read from the section.
constexpr int kOptionValueSize = 200;
// Used with both signs; -2147483647 still fits an int32_t, so a clamped value survives the cast in
// ReadOptionsFrom.
constexpr int kNoLimit = 0x7FFFFFFF;

// The row count must match kOptionCount: a missing row would be zero-filled, and the loops would
// then go through a null name and a null member pointer.
const OptionKey kOptionKeys[kOptionCount] = {
    {"Lose Turn", 0, true, 0, 1, &UserOptions::m_bLoseTurn, 0},
    {"See Opponent Rack", 1, true, 0, 1, &UserOptions::m_bSeeOpponentRack, 0},
    {"Sound Indicator", 0, true, 0, 1, &UserOptions::m_bSoundIndicator, 0},
    {"Rack Sorting", 0, false, 0, 3, &UserOptions::m_nRackSorting, kChangedRackSorting},
    {"Skin", kSkinStandard, false, kSkinStandard, kSkinCount - 1, &UserOptions::m_nSkin, kChangedSkin},
    {"Board", 0, false, 0, 2, &UserOptions::m_nBoard, kChangedBoard},
    {"Scores Visible", 1, true, 0, 1, &UserOptions::m_bScoresVisible, kChangedScores},
    {"Timer Visible", 1, true, 0, 1, &UserOptions::m_bTimerVisible, kChangedTimer},
    {"Tiles Left Visible", 0, true, 0, 1, &UserOptions::m_bTilesLeftVisible, kChangedTilesLeft},
    {"Dictionary Visible", 0, true, 0, 1, &UserOptions::m_bDictionaryVisible, kChangedDictionary},
    {"Mentor Visible", 1, true, 0, 1, &UserOptions::m_bMentorVisible, kChangedMentor},
    {"Move List Visible", 1, true, 0, 1, &UserOptions::m_bMoveListVisible, kChangedMoveList},
    {"User Comments Visible", 1, true, 0, 1, &UserOptions::m_bUserCommentsVisible, kChangedUserComments},
    // Volumes are taken as read: the track bars bring them within 0-100 when moved.
    {"Music Volume", 100, false, -kNoLimit, kNoLimit, &UserOptions::m_nMusicVolume, kChangedVolume},
    {"Sound Volume", 100, false, -kNoLimit, kNoLimit, &UserOptions::m_nSoundVolume, kChangedVolume},
};

static const char kSkinFiles[kSkinCount][kSkinNameSize] = {
    "Standard_skin.ini", "Standard_skin.ini", "Spring_skin.ini",
    "Summer_skin.ini",   "Autumn_skin.ini",   "Winter_skin.ini",
};

const char* SkinFileName(int skin) {
    // The test comes before the indexing, so a value outside 0-5 gives the Standard file; 2 gives
    // Spring_skin.ini.
    return kSkinFiles[skin >= 0 && skin < kSkinCount ? skin : kSkinStandard];
}

// ---- The section

void SetDefaultOptions(UserOptions& options) {
    for (const OptionKey& k : kOptionKeys) options.*k.field = k.defaultValue;
}

void ReadOptionsFrom(LPCSTR ini, UserOptions& options) {
    for (const OptionKey& k : kOptionKeys) {
        char value[kOptionValueSize], defaultText[16];
        snprintf(defaultText, sizeof defaultText, "%d", k.defaultValue);
        GetPrivateProfileString(kOptionsSection, k.name, defaultText, value, sizeof value, ini);
        // Text without a leading number reads as 0, which the range below may still move: a Skin
        // of 0 becomes 1 and a Skin of 9 becomes 5.
        long n = strtol(value, nullptr, 10);
        // Flags are not clamped like integers: 2 turns into 0 here, where the range alone would
        // have made it 1.
        if (k.flag) n = n == 1;
        if (n < k.lowest) n = k.lowest;
        if (n > k.highest) n = k.highest;
        options.*k.field = static_cast<int32_t>(n);
    }
}

BOOL WriteOptionsTo(LPCSTR ini, const UserOptions& options) {
    BOOL ok = ini != nullptr;
    for (const OptionKey& k : kOptionKeys) {
        if (!ok) break;
        char text[16];
        snprintf(text, sizeof text, "%d", options.*k.field);
        // The first failure ends the loop; the keys before it have already been handed to the ini.
        ok = WritePrivateProfileString(kOptionsSection, k.name, text, ini);
    }
    return ok;
}

// Options may share a bit or have none. Music volume 100 to 80 together with board 0 to 1 gives
// 0x400 | 0x002 = 0x402, while a change of a key whose bit is 0 leaves the mask as it was.
int OptionsChangeMask(const UserOptions& before, const UserOptions& after) {
    int mask = 0;
    for (const OptionKey& k : kOptionKeys)
        if (before.*k.field != after.*k.field) mask |= k.changeBit;
    return mask;
}

void ReadOptions() {
    ReadOptionsFrom(GetCurrentIniPath(), g_UserOptions);
    SetMusicVolume(g_UserOptions.m_nMusicVolume);
    SetSoundVolume(g_UserOptions.m_nSoundVolume);
    // Must come before the loop below, which settles the bitmap flag of the play rooms;
    // PrepareRoomBackgrounds sets that flag for the lobby alone.
    PrepareRoomBackgrounds(g_UserOptions.m_nSkin);
    // A connection leaves rooms 1-4 on their gradients.
    for (int room = kRoomPlay; room <= kRoomNetwork; ++room)
        if (RoomContext* context = GetRoomContext(room)) context->wallpaperIsBitmap = 0;
}

BOOL WriteOptions() {
    BOOL ok = WriteOptionsTo(GetCurrentIniPath(), g_UserOptions);
    if (!ok) ShowMessageBox(LoadText2(kTextIniNotWritten), MB_OK);
    return ok;
}

// ---- Rooms' backgrounds

void PrepareRoomBackgrounds(int skin) {
    char picture[MAX_PATH] = "";
    GetSkinProperty(SkinFileName(skin), "backgroundbmp", picture);
    if (RoomContext* lobby = GetRoomContext(kRoomLobby)) {
        lobby->wallpaperIsBitmap = 1;
        lobby->wallpaperDirty = 1;
    }
    for (int room = kRoomPlay; room <= kRoomNetwork; ++room) {
        RoomContext* context = GetRoomContext(room);
        if (!context) continue;
        context->wallpaperDirty = 1;
        // A path that does not fit names no picture, rather than another one.
        int n = snprintf(context->wallpaperFile, sizeof context->wallpaperFile, "%s\\%s", GetWallpaperFolder(),
                         picture);
        // snprintf returns the length the whole path needs without its terminator, so a result
        // equal to the buffer size already means a cut path.
        if (n < 0 || n >= static_cast<int>(sizeof context->wallpaperFile)) context->wallpaperFile[0] = 0;
    }
}
