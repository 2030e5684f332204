// Opening a saved game into a new game record, with the checks against the connected profile.
#include "core/open_game.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/byte_fields.h"
#include "core/game.h"
#include "core/move_history.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/win32/kernel_file.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/message_box.h"

const char kMemoryFailedText[] = "L'allocation de la m\xE9moire a \xE9"
                                 "chou\xE9 lors du chargement du fichier";
const char kOtherProfileText[] =
    "Le chargement de la partie a \xE9"
    "chou\xE9.\nLe profil de la partie que vous tentez de charger est diff\xE9rent de celui avec lequel "
    "vous vous \xEAtes connect\xE9.";
const char kOtherLanguageText[] =
    "Le chargement de la partie a \xE9"
    "chou\xE9.\nLa langue de la partie que vous tentez de charger est diff\xE9rente de celle de votre "
    "profil.";

namespace {

// How reading a whole file ended.
enum class ReadResult { Done, CannotOpen, Short, NoMemory };

ReadResult ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
    data.clear();
    if (!path) return ReadResult::CannotOpen;
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ReadResult::CannotOpen;
    DWORD size = GetFileSize(file, nullptr);
    ReadResult result = ReadResult::Done;
    if (size == INVALID_FILE_SIZE) {
        result = ReadResult::Short;
    } else {
        try {
            data.assign(size, 0);
        } catch (const std::bad_alloc&) {
            result = ReadResult::NoMemory;
        }
    }
    if (result == ReadResult::Done && size > 0) {
        DWORD read = 0;
        if (!ReadFile(file, data.data(), size, &read, nullptr) || read != size) result = ReadResult::Short;
    }
    CloseHandle(file);
    if (result != ReadResult::Done) data.clear();
    return result;
}

void ShowFileMessage(const char* text, const char* path) {
    char message[1024];
    std::snprintf(message, sizeof message, "%s %s.", text, path ? path : "");
    ShowMessageBox(message, MB_OK);
}

// The messages of a file that was opened but not read whole.
void ShowReadFailure(ReadResult result, const char* path) {
    if (result == ReadResult::Short) ShowFileMessage(kDamagedFileText, path);
    if (result == ReadResult::NoMemory) ShowFileMessage(kMemoryFailedText, path);
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

} // namespace

bool LoadSavedGameFile(const char* path, CGame* game) {
    if (!game) return false;
    std::vector<uint8_t> data;
    ReadResult result = ReadWholeFile(path, data);
    if (result == ReadResult::CannotOpen) return false;
    if (result != ReadResult::Done) {
        ShowReadFailure(result, path);
        return false;
    }
    // The reader checks the image whole before it changes the record: a damaged or short file
    // is refused with the game as it was.
    if (ReadSavedGame(game, data.data(), data.size()) < 0) {
        ShowFileMessage(kDamagedFileText, path);
        return false;
    }
    GoToHistoryRecord(game, 0);
    return true;
}

int32_t ReadSavedGameKind(const char* path) {
    std::vector<uint8_t> data;
    ReadResult result = ReadWholeFile(path, data);
    if (result == ReadResult::CannotOpen) return kSavedGameKindUnreadable;
    if (result == ReadResult::Done && data.size() < 5) result = ReadResult::Short;
    if (result != ReadResult::Done) {
        ShowReadFailure(result, path);
        return kSavedGameKindDamaged;
    }
    return GetLe32(data.data() + 1);
}

CGame* OpenGameFile(const char* path, HWND) {
    // The file dialog belongs to the shell; without a path there is nothing to open.
    if (!path) return nullptr;
    CGame* game = CreateGameRecord();
    if (!game) return nullptr;
    int32_t kind = ReadSavedGameKind(path);
    bool loaded = false;
    // Classic and Duplicate files are game images; CrossAgrams files have their own reader and
    // the other types open nothing.
    if (kind == kGameClassic || kind == kGameDuplicate) loaded = LoadSavedGameFile(path, game);
    if (loaded) {
        const CPlayer* first = game->m_pPlayers[1];
        if (!first || !SameNameIgnoringCase(first->m_szName, GetCurrentUserName())) {
            ShowMessageBox(kOtherProfileText, MB_OK);
        } else if (game->m_nLanguage != GetCurrentUserLanguage()) {
            ShowMessageBox(kOtherLanguageText, MB_OK);
        } else {
            return game;
        }
    }
    DestroyGameRecord(game);
    return nullptr;
}
