// Fuzz target: a commented-game file read as a list line and as the class room's game.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "platform/win32/user.h"
#include "play/commented_games.h"
#include "shell/room_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGame* game = [] {
        CGame* g = new CGame();
        memset(&g->m_Guid, 0, sizeof g->m_Guid);
        RegisterGame(g, kRoomClass);
        MessageBoxSetAutoAnswer(IDOK);
        return g;
    }();
    std::vector<char> text(data, data + size);
    text.push_back(0);
    std::vector<char> line(kGameListLineSize + 1, 0);
    line[kGameListLineSize] = 0x5A;
    ReadGameListLine(text.data(), line.data());
    // The line stays within its buffer and is ended inside it.
    if (line[kGameListLineSize] != 0x5A || memchr(line.data(), 0, kGameListLineSize) == nullptr) std::abort();

    std::vector<char> again(data, data + size);
    again.push_back(0);
    static HistoryRecord records[kViewerRecords];
    int count = -1;
    bool read = ReadCommentedGame(again.data(), records, kViewerRecords, &count);
    if (count < 0 || count > kViewerRecords || (read && game->m_nPlayerCount > kMaxGamePlayers)) std::abort();
    for (int i = 1; i <= game->m_nPlayerCount && game->m_nGameType == kGameClassic; ++i)
        if (!game->m_pPlayers[i]) std::abort();
    return 0;
}
