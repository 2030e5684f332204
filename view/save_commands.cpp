// The Save and Open commands' dialogs and messages.
#include "view/save_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/saved_game.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_file.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/splash.h"
#include "shell/window_helpers.h"

namespace {

// Gives an empty word for a null game, for any room but the play room and for a type the table
// lacks, so the proposed name then begins with the blank before the date.
const char* ModeWord(const CGame* game) {
    const struct {
        int type;
        const char* word;
    } kWords[] = {
        {kGameClassic, "Lexadore"}, {kGameDuplicate, "Duplicate"}, {kGameCrossAgrams, "Anacrois\xE9s"}};
    if (!game || GetCurrentRoom() != kRoomPlay) return "";
    for (const auto& w : kWords)
        if (game->m_nGameType == w.type) return w.word;
    return "";
}

// Any successful attribute query counts, so a folder of that name is taken as existing too.
bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// "Remplacer"name"?" with the name after the last backslash: true to replace.
bool ConfirmReplace(const char* path, HWND owner) {
    // A path without a backslash is shown whole: "C:\\jeux\\a.LXB" asks about "a.LXB", and so does
    // plain "a.LXB".
    const char* slash = std::strrchr(path, '\\');
    std::string question = std::string(LoadText2(kTextReplace)) + "\"" + (slash ? slash + 1 : path) + "\"?";
    return ShowMessageBoxOver(question.c_str(), MB_YESNO | MB_ICONQUESTION, owner) == IDYES;
}

} // namespace

void DefaultSaveName(const CGame* game, char* name, int size) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::snprintf(name, static_cast<size_t>(size), "%s %d-%d-%4d", ModeWord(game), now.wDay, now.wMonth,
                  now.wYear);
}

// A given path skips the dialog and the replace question, so an existing file there is overwritten
// unasked. A null game returns FALSE without a message.
int SaveGameAs(LPCSTR given, CGame* game, HWND owner) {
    if (!game) return FALSE;
    char path[kGamePathSize] = "";
    int type = kGameFileDialogType;
    if (given) {
        std::snprintf(path, sizeof path, "%s", given);
    } else {
        DefaultSaveName(game, path, sizeof path);
        for (;;) {
            if (!RunFileDialog(GetProgramInstance(), owner, path, nullptr, 1, kGameFileDialogType, 0, &type,
                               nullptr, nullptr))
                return FALSE;
            if (!FileExists(path) || ConfirmReplace(path, owner)) break;
            // No: the dialog again, proposing the name chosen.
            const char* slash = std::strrchr(path, '\\');
            // The name is copied out first because it lies inside path, and snprintf with
            // overlapping source and target is undefined.
            std::string name = slash ? slash + 1 : path;
            std::snprintf(path, sizeof path, "%s", name.c_str());
        }
    }
    CapturePlayerClocks(game);
    int result = 0;
    if (type == kGameFileDialogType)
        result = game->m_nGameType == kGameCrossAgrams ? WriteCrossAgramsFile(path)
                                                       : WriteSavedGame(path, nullptr, game);
    // A writer's non-zero result is itself the number of the text to show; the path and a full
    // stop are put after it.
    if (result != 0) {
        std::string text = std::string(LoadText2(static_cast<UINT>(result))) + " " + path + ".";
        ShowMessageBox(text.c_str(), MB_OK);
        ClearStatusLine();
        return FALSE;
    }
    ShowMessageBox(std::string(LoadText2(kTextSaved)).c_str(), MB_OK);
    return TRUE;
}

// The type is stored only on success and may be null. The path is emptied first, so the dialog
// starts without a proposed name.
bool AskGameFileToOpen(char* path, int* type) {
    if (!path) return false;
    path[0] = 0;
    int chosen = kGameFileDialogType;
    if (!RunFileDialog(GetProgramInstance(), nullptr, path, nullptr, 0, kGameFileDialogType, 1, &chosen,
                       nullptr, nullptr))
        return false;
    if (chosen != kGameFileDialogType && chosen != kTournamentFileDialogType) return false;
    if (type) *type = chosen;
    return true;
}
