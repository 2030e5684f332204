// The Duplicate turn step: the round's start, the players' turns, the round's result with the
// top move and the percentages, the next rack, and the game's end.
#include "core/turn_duplicate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_text.h"
#include "core/turn_classic.h"
#include "platform/win32/clock.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/date_helpers.h"
#include "shell/message_box.h"
#include "shell/sound.h"

int32_t g_nBestPlayer = -1;
uint8_t g_DuplicateBoard[16 * 16];
bool g_bNextRackReady = false;
static uint8_t s_nBestSoundClass = 0;

const char kNoPlacementText[] = "Pas de placement\n";
const char kTopOfTopText[] = "\nTop du Top :  ";

constexpr int kSummaryTextSize = 1024;

namespace {

const char* NameOf(const CPlayer* p) {
    return p->m_szName[0] ? p->m_szName : p->m_szDefaultName;
}

void ClearCurrentMove(CPlayer* p) {
    std::memset(static_cast<void*>(&p->m_CurrentMove), 0, sizeof p->m_CurrentMove);
}

void RestoreSnapshot(CGame* game) {
    std::memcpy(game->m_Board, g_DuplicateBoard, sizeof game->m_Board);
}

void StartRound(CGame* game) {
    game->SetPlayerToMove(1);
    game->m_nDuplicatePhase = 1;
    g_bNewRound = false;
    std::memcpy(g_DuplicateBoard, game->m_Board, sizeof g_DuplicateBoard);
    if (!(game->m_nHistoryReplay & 0x80)) {
        g_bExchangeMarker = false;
        g_pfnPendingCommand = nullptr;
    }
    game->m_nDuplicatePlayed = 0;
    g_nLastMoveTick = GetTickCount();
    game->m_nDuplicateWait = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        p->m_nMoveScore = 0;
        p->m_nMoveResult = kMoveResultNone;
        if (game->m_bTimed) p->m_nClock = game->m_nTurnTime;
    }
}

void HumanTurn(CGame* game, CPlayer* p) {
    if (g_pfnPendingCommand) {
        GameCommand command = g_pfnPendingCommand;
        g_pfnPendingCommand = nullptr;
        command(game);
    }
    if (p->m_nMoveResult == kMoveResultNone) return;
    g_bNewRound = true;
    if (p->m_nMoveResult == kMoveResultPass) {
        ClearCurrentMove(p);
        p->m_nMoveScore = 0;
        PlaySoundEffect("SgpPass1.wav", 0);
    } else if (p->m_nMoveResult == kMoveResultWord) {
        char taken[kMovePlacedSize + 1];
        game->ApplyMove(&p->m_CurrentMove, taken);
        p->RemoveFromRack(taken);
    } else {
        ClearCurrentMove(p);
        p->m_nMoveScore = 0;
        if (p->m_nMoveResult == kMoveResultInvalidWord) ShowMessageBox(kInvalidWordText, MB_OK);
    }
    g_nLastMoveTick = GetTickCount();
    AdvanceDuplicateTurn(game);
}

void ComputerTurn(CGame* game, CPlayer* p) {
    if (p->m_nMoveResult == kMoveResultNone && GetTickCount() - g_nLastMoveTick > kDuplicateMoveDelay) {
        char text[kComputerMoveTextSize] = {};
        p->PlayTopMove(text);
        if (text[0] != 'm') {
            char message[128];
            std::snprintf(message, sizeof message, kPassedText, NameOf(p));
            ShowMessageBox(message, MB_OK);
            ClearCurrentMove(p);
            p->m_nMoveScore = 0;
        }
        g_nLastMoveTick = GetTickCount();
    }
    if (p->m_nMoveResult != kMoveResultNone && GetTickCount() - g_nLastMoveTick >= kDuplicateMoveDelay + 1)
        AdvanceDuplicateTurn(game);
    else
        ++game->m_nDuplicateWait;
}

void ShowFinalScores(CGame* game) {
    game->SettleFinalScores();
    char text[kSummaryTextSize];
    FormatFinalScores(game, text, sizeof text);
    ShowMessageBox(text, MB_OK);
    UpdateUserGameStatistics(game);
}

void RoundResult(CGame* game) {
    if (game->m_nDuplicateWait == 0) {
        CountRoundPasses(game);
        g_nBestPlayer = -1;
        int best = -1;
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (p && (best < 0 || p->m_nMoveScore > best)) {
                best = p->m_nMoveScore;
                g_nBestPlayer = i;
            }
        }
        ++game->m_nRound;
        char text[kSummaryTextSize];
        FormatRoundSummary(game, text, sizeof text);
        ShowMessageBox(text, MB_OK);
        RestoreSnapshot(game);
        CPlayer* bestPlayer = g_nBestPlayer > 0 ? game->m_pPlayers[g_nBestPlayer] : nullptr;
        s_nBestSoundClass = 0;
        if (bestPlayer) {
            MoveRecord move = bestPlayer->m_CurrentMove;
            ClassifyMoveSound(&move, &s_nBestSoundClass);
            char taken[kMovePlacedSize + 1];
            game->ApplyMove(&move, taken);
        }
        for (int i = 1; i <= kMaxPlayerSlots; ++i)
            if (game->m_pPlayers[i]) game->m_pPlayers[i]->AddMoveScore();
        ++game->m_nDuplicateWait;
        if (game->m_nState != kGamePlaying) return;
        std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
        game->m_DuplicateTop.m_nScore = -1;
        if (bestPlayer && !(game->m_nHistoryReplay & 0x80)) {
            MoveRecord* top = bestPlayer->DrawPlayableRack();
            if (top) game->m_DuplicateTop = *top;
            for (int i = 1; i <= kMaxPlayerSlots; ++i) {
                CPlayer* p = game->m_pPlayers[i];
                if (!p || p == bestPlayer) continue;
                std::memcpy(p->m_Rack, bestPlayer->m_Rack, kRackBufferSize);
                std::memcpy(p->m_RackAtTurnStart, bestPlayer->m_Rack, kRackBufferSize);
                p->m_nTiles = bestPlayer->m_nTiles;
            }
            std::memcpy(bestPlayer->m_RackAtTurnStart, bestPlayer->m_Rack, kRackBufferSize);
        }
        g_bNextRackReady = true;
        return;
    }
    if (g_bNextRackReady && GetTickCount() - g_nLastMoveTick >= kDuplicateMoveDelay + 1) {
        CPlayer* bestPlayer = g_nBestPlayer > 0 ? game->m_pPlayers[g_nBestPlayer] : nullptr;
        RecordPlayedMove(game, bestPlayer ? &bestPlayer->m_CurrentMove : nullptr, &s_nBestSoundClass);
        if (game->m_bTimed)
            for (int i = 1; i <= kMaxPlayerSlots; ++i)
                if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nClock = game->m_nTurnTime;
        bool empty =
            !bestPlayer || CountRackLetters(bestPlayer->m_Rack) + CountRackBlanks(bestPlayer->m_Rack) == 0;
        if (empty || game->m_DuplicateTop.m_nScore < 0) {
            game->m_nState = kGameIdle;
            g_nPlayerWentOut = g_nBestPlayer > 0 ? g_nBestPlayer : 0;
        }
        g_nBestPlayer = -1;
        g_bNextRackReady = false;
        game->m_nDuplicatePhase = 0;
    } else {
        ++game->m_nDuplicateWait;
    }
}

} // namespace

void CountRoundPasses(CGame* game) {
    if (!game) return;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        if (p->m_nMoveResult == kMoveResultPass)
            game->RegisterPass();
        else if (p->m_nMoveResult == kMoveResultWord)
            ResetPlayedTurnCounters(game);
    }
}

void FormatRoundSummary(CGame* game, char* text, int size) {
    if (!game || size <= 0) return;
    text[0] = 0;
    CPlayer* sorted[kMaxPlayerSlots];
    int n = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->m_pPlayers[i]) sorted[n++] = game->m_pPlayers[i];
    std::stable_sort(sorted, sorted + n,
                     [](const CPlayer* a, const CPlayer* b) { return a->m_nMoveScore > b->m_nMoveScore; });
    MoveRecord top = n > 0 ? sorted[0]->m_CurrentMove : MoveRecord();
    bool placed = false;
    for (int i = 0; i < n; ++i) {
        CPlayer* p = sorted[i];
        size_t used = strnlen(text, static_cast<size_t>(size));
        std::snprintf(text + used, static_cast<size_t>(size) - used, "%s:  ", NameOf(p));
        if (p->m_CurrentMove.m_szWord[0]) {
            placed = true;
            if (p->m_CurrentMove.m_nScore > top.m_nScore) top = p->m_CurrentMove;
            float percentage = top.m_nScore < 1 ? 100.0f
                                                : static_cast<float>(p->m_nMoveScore) * 100.0f /
                                                      static_cast<float>(top.m_nScore);
            char move[64] = "";
            FormatMoveText(&p->m_CurrentMove, move, sizeof move, game->m_nLanguage, game);
            size_t length = std::strlen(move);
            move[length > 2 ? length - 2 : 0] = 0; // the score's place: the summary writes its own
            used = strnlen(text, static_cast<size_t>(size));
            std::snprintf(text + used, static_cast<size_t>(size) - used, "%s %d   %.1f%%\n", move,
                          p->m_nMoveScore, static_cast<double>(percentage));
        } else {
            used = strnlen(text, static_cast<size_t>(size));
            std::snprintf(text + used, static_cast<size_t>(size) - used, "   %s", kNoPlacementText);
        }
    }
    if (placed) {
        size_t used = strnlen(text, static_cast<size_t>(size));
        std::snprintf(text + used, static_cast<size_t>(size) - used, "%s", kTopOfTopText);
        FormatMoveText(&top, text, size, game->m_nLanguage, game);
    }
}

void AdvanceDuplicateTurn(CGame* game) {
    if (!game) return;
    if (game->m_nHistoryReplay & 0x80) {
        game->m_nDuplicatePlayed = 0;
        game->SetPlayerToMove(1);
    } else {
        ++game->m_nDuplicatePlayed;
        game->SelectNextPlayer(0);
    }
    if (game->m_nDuplicatePlayed >= game->m_nPlayerCount)
        game->m_nDuplicatePhase = 2;
    else if (!(game->m_nHistoryReplay & 0x80))
        RestoreSnapshot(game);
    g_nLastMoveTick = GetTickCount();
    game->m_nDuplicateWait = 0;
}

int StepDuplicateGame(CGame* game) {
    if (!game) return 0;
    if (game->m_nDuplicatePhase == 0) {
        StartRound(game);
    } else if (game->m_nDuplicatePhase == 1) {
        CPlayer* p = game->CurrentPlayer();
        if (p && game->IsHuman(p))
            HumanTurn(game, p);
        else if (p && game->IsComputer(p))
            ComputerTurn(game, p);
    } else {
        RoundResult(game);
    }
    if (game->m_nState != kGamePlaying) ShowFinalScores(game);
    return 1;
}

void UpdateGameStatistics(CGame* game, UserRecord* user) {
    if (!game || !user) return;
    if (game->m_nGameType != kGameClassic && game->m_nGameType != kGameDuplicate) return;
    bool network = false;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->IsRemote(game->m_pPlayers[i])) network = true;
    CPlayer* me = network ? game->FirstHumanPlayer() : game->m_pPlayers[1];
    if (!me) return;
    bool duplicate = game->m_nGameType == kGameDuplicate;
    PlayRecord& block =
        network ? user->laterPlayRecords[(duplicate ? kStatsNetworkDuplicate : kStatsNetworkClassic) - 6]
                : user->playRecords[duplicate ? kStatsLocalDuplicate : kStatsLocalClassic];
    ++block.games;
    const char* now = GetDateTimeText();
    if (me->m_nTotal > block.bestScore) {
        block.bestScore = me->m_nTotal;
        std::snprintf(block.bestScoreDate, sizeof block.bestScoreDate, "%s", now);
    }
    if (me->m_BestMove.m_nScore > block.bestWordScore) {
        block.bestWordScore = me->m_BestMove.m_nScore;
        std::snprintf(block.bestWord, sizeof block.bestWord, "%.*s", kMoveWordSize - 1,
                      me->m_BestMove.m_szWord);
        std::snprintf(block.bestWordDate, sizeof block.bestWordDate, "%s", now);
    }
    bool other = false;
    int32_t best = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p || p == me) continue;
        if (!other || p->m_nTotal >= best) best = p->m_nTotal;
        other = true;
    }
    if (!other || best < me->m_nTotal) {
        ++block.wins;
        PlaySoundEffect("SgpParG1.wav", 0);
    } else if (best == me->m_nTotal) {
        ++block.draws;
    } else {
        ++block.losses;
        PlaySoundEffect("SgpParP1.wav", 0);
    }
}

void UpdateUserGameStatistics(CGame* game) {
    UpdateGameStatistics(game, GetCurrentUserRecord());
}
