// The game lifecycle and the classic turn step.
#include "core/turn_classic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/turn_duplicate.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "shell/message_box.h"
#include "shell/sound.h"

GameCommand g_pfnPendingCommand = nullptr;
bool g_bExchangeMarker = false;
DWORD g_nLastMoveTick = 0;
bool g_bNewRound = false;

const char kYourTurnText[] = "%s, c'est votre tour";
const char kLostTurnText[] = "%s a perdu son tour.";
const char kPassedOrSwappedText[] = "%s a pass\xE9/\xE9"
                                    "chang\xE9.";
const char kYouLoseTurnText[] = "%s, vous perdez votre tour.";
const char kPassedText[] = "%s a pass\xE9.";
const char kFinalScoreLineText[] = "%s a fait %d\n";
const char kInvalidWordText[] = "Un mot non valide a \xE9t\xE9 trouv\xE9.";
const char kTimeOverText[] =
    "Votre temps a expir\xE9. Vous ne pouvez ni jouer ni utiliser le mentor, seuls vos "
    "adversaires ont ce droit.";
const char kTimeOverRatedText[] =
    "Votre temps a expir\xE9. Vous ne pouvez pas jouer, seuls vos adversaires ont ce droit.";

// The end-of-game text holds the players' lines.
constexpr int kFinalScoresTextSize = 1024;

// ---- Records

CGame* CreateGameRecord() {
    CGame* game = new CGame();
    CoCreateGuid(&game->m_Guid);
    game->m_nFlags = kGameFlagCreated;
    game->ClearBoard();
    game->m_nState = kGameIdle;
    game->m_pMoveTree = CreateMoveTree();
    if (!game->m_pMoveTree) {
        delete game;
        return nullptr;
    }
    return game;
}

void DestroyGameRecord(CGame* game) {
    if (!game) return;
    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = nullptr;
    delete game;
}

void MakeCurrentGame(CGame* game) {
    if (game) SetCurrentGame(game);
}

CGame* EndGame(CGame* game) {
    if (!game) return nullptr;
    game->m_nState = kGameIdle;
    return game;
}

int ShowGameMessage(const char* text, UINT type) {
    return ShowMessageBox(text, type);
}

namespace {

const char* NameOf(const CPlayer* p) {
    return p->m_szName[0] ? p->m_szName : p->m_szDefaultName;
}

void ShowPlayerText(const char* format, const CPlayer* p) {
    char text[256];
    std::snprintf(text, sizeof text, format, NameOf(p));
    ShowGameMessage(text, MB_OK);
}

void ClearCurrentMove(CPlayer* p) {
    std::memset(static_cast<void*>(&p->m_CurrentMove), 0, sizeof p->m_CurrentMove);
}

bool RackIsEmpty(const CPlayer* p) {
    return CountRackLetters(p->m_Rack) + CountRackBlanks(p->m_Rack) == 0;
}

void HumanTurn(CGame* game, CPlayer* p) {
    if (game->m_nHistoryReplay) AdvanceTurn(game);
    if (g_pfnPendingCommand) {
        GameCommand command = g_pfnPendingCommand;
        g_pfnPendingCommand = nullptr;
        command(game);
    }
    int result = p->m_nMoveResult;
    if (g_bExchangeMarker) {
        result = kMoveResultPass;
        g_bExchangeMarker = false;
    }
    p->m_nMoveResult = kMoveResultNone;
    if (result == kMoveResultNone) return;
    if (p->m_nIndex == game->m_nFirstPlayer) g_bNewRound = true;
    if (result == kMoveResultPass || result == kMoveResultTimeOver) {
        ClearCurrentMove(p);
        PlaySoundEffect("SgpPass1.wav", 0);
        RecordPlayedMove(game, nullptr, nullptr);
        game->RegisterPass();
        if (game->m_bTimed && game->m_nTimingMode == 2) p->m_nClock = game->m_nTurnTime;
        if (result == kMoveResultTimeOver && !p->m_bTimeOver) {
            ShowGameMessage((game->m_nFlags & kGameFlagChampionship) ? kTimeOverRatedText : kTimeOverText,
                            MB_OK);
            p->m_bTimeOver = 1;
        }
    } else if (result == kMoveResultWord) {
        p->AddMoveScore();
        uint8_t soundClass = 0;
        ClassifyMoveSound(&p->m_CurrentMove, &soundClass);
        char taken[kMovePlacedSize + 1];
        game->ApplyMove(&p->m_CurrentMove, taken);
        p->RemoveFromRack(taken);
        RecordPlayedMove(game, &p->m_CurrentMove, &soundClass);
        p->RefillRack();
        ResetPlayedTurnCounters(game);
        if (!game->IsAnagramOrConundrum() && RackIsEmpty(p)) {
            game->m_nState = kGameIdle;
            g_nPlayerWentOut = p->m_nIndex;
        }
    } else if (result == kMoveResultTurnLost || result == kMoveResultInvalidWord) {
        ClearCurrentMove(p);
        RecordPlayedMove(game, nullptr, nullptr);
        char lose[128] = "";
        if (game->m_nTimingMode == 2) std::snprintf(lose, sizeof lose, kYouLoseTurnText, NameOf(p));
        char text[256] = "";
        if (result == kMoveResultInvalidWord)
            std::snprintf(text, sizeof text, "%s%s%s", kInvalidWordText, lose[0] ? "\n" : "", lose);
        else
            std::snprintf(text, sizeof text, "%s", lose);
        if (text[0] && game->m_nSubMode != kSubModeAnagram) ShowGameMessage(text, MB_OK);
        if (game->m_bTimed && game->m_nTimingMode == 2) p->m_nClock = game->m_nTurnTime;
    }
    if (game->m_nState == kGamePlaying) AdvanceTurn(game);
}

void ComputerTurn(CGame* game, CPlayer* p) {
    DWORD now = GetTickCount();
    if (p->m_nMoveResult == kMoveResultNone && now - g_nLastMoveTick > kComputerMoveDelay) {
        char text[kComputerMoveTextSize] = {};
        p->PlayComputerMove(text);
        p->m_nMoveResult = text[0] == 'm' ? kMoveResultWord : kMoveResultPass;
        if (p->m_nIndex == game->m_nFirstPlayer) g_bNewRound = true;
        if (text[0] == 'm') {
            p->AddMoveScore();
            RecordPlayedMove(game, &p->m_CurrentMove, nullptr);
            p->RefillRack();
            ResetPlayedTurnCounters(game);
            if (!game->IsAnagramOrConundrum() && RackIsEmpty(p)) {
                game->m_nState = kGameIdle;
                g_nPlayerWentOut = p->m_nIndex;
            }
        } else if (text[0] == 'p' || game->m_nState == kGamePlaying) {
            // A computer that went out before moving ended the game itself: no pass is recorded.
            RecordPlayedMove(game, nullptr, nullptr);
            ShowPlayerText(game->IsAnagramOrConundrum() ? kPassedText : kPassedOrSwappedText, p);
        }
        g_nLastMoveTick = now;
    }
    if (p->m_nMoveResult != kMoveResultNone && GetTickCount() - g_nLastMoveTick > kTurnPassDelay &&
        game->m_nState == kGamePlaying)
        AdvanceTurn(game);
}

} // namespace

void FormatFinalScores(CGame* game, char* text, int size) {
    if (size <= 0) return;
    text[0] = 0;
    CPlayer* sorted[kMaxPlayerSlots];
    int n = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->m_pPlayers[i]) sorted[n++] = game->m_pPlayers[i];
    std::stable_sort(sorted, sorted + n,
                     [](const CPlayer* a, const CPlayer* b) { return a->m_nTotal > b->m_nTotal; });
    int used = 0;
    for (int i = 0; i < n && used < size - 1; ++i) {
        int w = std::snprintf(text + used, static_cast<size_t>(size - used), kFinalScoreLineText,
                              NameOf(sorted[i]), sorted[i]->m_nTotal);
        if (w < 0) break;
        used += w;
    }
}

int StepClassicGame(CGame* game) {
    if (!game) return 0;
    CPlayer* p = game->CurrentPlayer();
    if (p && game->IsHuman(p))
        HumanTurn(game, p);
    else if (p && game->IsComputer(p))
        ComputerTurn(game, p);

    if (game->m_nState == kGamePlaying) {
        bool allExpired = game->m_nPlayerCount > 0;
        for (int i = 1; i <= kMaxPlayerSlots; ++i)
            if (game->m_pPlayers[i] && !game->m_pPlayers[i]->m_bClockExpired) allExpired = false;
        if (allExpired) game->m_nState = kGameIdle;
    }
    if (game->m_nState == kGamePlaying) return 1;

    // The game is over.
    game->SettleFinalScores();
    char text[kFinalScoresTextSize];
    FormatFinalScores(game, text, sizeof text);
    ShowMessageBox(text, MB_OK);
    // The user's statistics count standard games only.
    int mode = game->m_nSubMode;
    if (mode != kSubModeJoker && mode != kSubModeSevenOfEight && mode != kSubModeAnagram &&
        mode != kSubModeConundrum && mode != kSubModeBlitz)
        UpdateUserGameStatistics(game);
    return 1;
}

void AdvanceTurn(CGame* game) {
    if (!game) return;
    int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
    if (game->m_nHistoryReplay) {
        int n = MoveTreePosition(game->m_pMoveTree);
        if (n >= 1) {
            game->m_nTurnIndex = (n + game->m_nFirstPlayer - 2) % count;
            game->m_nRound = (n + game->m_nFirstPlayer - 2) / count + 1;
            game->m_nPreviousRound = game->m_nRound - 1;
            game->SelectNextPlayer(game->m_nTurnIndex + 1);
        }
    } else {
        game->SelectNextPlayer(0);
        game->m_nPreviousRound = game->m_nRound;
        if (++game->m_nTurnIndex >= count) {
            ++game->m_nRound;
            game->m_nTurnIndex = 0;
            if (game->m_bTimed && game->m_nTimingMode == 2)
                for (int i = 1; i <= kMaxPlayerSlots; ++i)
                    if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nClock = game->m_nTurnTime;
        }
    }
    if ((game->m_nSubMode == kSubModeAnagram && game->m_nRound > 12) ||
        (game->m_nSubMode == kSubModeConundrum && game->m_nRound >= 15)) {
        game->m_nState = kGameIdle;
        return;
    }
    g_nLastMoveTick = GetTickCount();
    CPlayer* next = game->CurrentPlayer();
    if (next) {
        next->m_nMoveScore = 0;
        next->m_nMoveResult = kMoveResultNone;
    }
    if (!game->m_nHistoryReplay) {
        g_pfnPendingCommand = nullptr;
        g_bExchangeMarker = false;
    }
    if (next && game->IsHuman(next)) PlaySoundEffect("SgpTour1.wav", 0);
    if (next && next->m_nIndex == game->m_nFirstPlayer) g_bNewRound = false;
}
