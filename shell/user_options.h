// The user's options record: the values of the [Options] section of the current ini that the
// game screen reads (the options' reading, writing and dialog are the play folder's).
#pragma once

#include <cstdint>

// The fifteen values, in the order of their keys in the file.
struct UserOptions {
    int32_t m_bLoseTurn; // kept and edited only
    int32_t m_bSeeOpponentRack;
    int32_t m_bSoundIndicator;
    int32_t m_nRackSorting; // 0 random, 1 alphabetical, 2 consonants first, 3 vowels first
    int32_t m_nSkin;        // 1 Standard, 2 spring, 3 summer, 4 autumn, 5 winter
    int32_t m_nBoard;       // 0 Standard, 1 white, 2 de luxe
    int32_t m_bScoresVisible;
    int32_t m_bTimerVisible;
    int32_t m_bTilesLeftVisible;
    int32_t m_bDictionaryVisible;
    int32_t m_bMentorVisible;
    int32_t m_bMoveListVisible;
    int32_t m_bUserCommentsVisible;
    int32_t m_nMusicVolume; // 0-100
    int32_t m_nSoundVolume; // 0-100
};

extern UserOptions g_UserOptions;
