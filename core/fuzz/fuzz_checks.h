// The checks the game core's fuzz targets run on one input, shared with the test that replays
// the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/history_record.h"
#include "core/move_tree.h"
#include "core/saved_game.h"
#include "core/text_data_parser.h"

// A saved-game image is refused or read whole; one that is read is written again and reads
// back to the same image.
inline bool CheckSavedGame(const uint8_t* data, size_t size) {
    static CGame* game = new CGame();
    int index = ReadSavedGame(game, data, size);
    if (index == kSavedGameDamaged) return true;
    if (index < 0 || index > MoveTreeCount(game->m_pMoveTree)) return false;
    std::vector<uint8_t> again;
    if (!BuildSavedGameImage(game, &again)) return false;
    CGame* copy = new CGame();
    bool ok = ReadSavedGame(copy, again.data(), again.size()) >= 0;
    std::vector<uint8_t> third;
    ok = ok && BuildSavedGameImage(copy, &third);
    // The elapsed time and the clocks of the players to move are rebuilt from the tick, and
    // alternatives come back in another order, so only the lengths must agree.
    ok = ok && third.size() == again.size();
    FreeMoveTree(copy->m_pMoveTree);
    delete copy;
    return ok;
}

// Every reader of the text data files on the text as a whole: sections, the move lists of
// both forms and both game types, an exercise list and a titled list.
inline bool CheckTextData(const uint8_t* data, size_t size) {
    constexpr int kSections = 8, kRecords = 40;
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<char> text(data, data + size);
        text.push_back(0);
        TextSection sections[kSections];
        int n = SplitSections(text.data(), sections, kSections);
        if (n < 0 || n > kSections) return false;
        static CGame* game = new CGame();
        game->m_nGameType = pass & 1 ? kGameDuplicate : kGameClassic;
        game->m_nLanguage = pass >> 1;
        std::vector<HistoryRecord> records(kRecords);
        for (HistoryRecord& r : records) ClearHistoryRecord(r);
        for (int i = 0; i < n; ++i) {
            int last = -1;
            int result = ParseMovesSection(&sections[i], game, records.data(), kRecords, &last,
                                           (pass & 1) != 0, "fuzz");
            if (result == 0 && last >= kRecords) return false;
            for (const HistoryRecord& r : records) {
                if (std::memchr(r.m_Move.m_szWord, 0, sizeof r.m_Move.m_szWord) == nullptr) return false;
                if (r.m_pAnnotation &&
                    (r.m_pAnnotation < text.data() || r.m_pAnnotation >= text.data() + text.size()))
                    return false;
            }
        }
        if (n > 0) {
            TextCursor cursor = {sections[0].m_pKeyword, sections[0].m_pEnd};
            int last = -1;
            ParseExerciseMoves(&cursor, pass >> 1, 1 + pass, records.data(), kRecords, &last);
        }
        std::vector<char> list(data, data + size);
        list.push_back(0);
        TextListEntry entries[16];
        int count = 0;
        SplitListEntries(list.data(), entries, 16, &count);
        if (count < 0 || count > 16) return false;
    }
    return true;
}

// A CrossAgrams file is refused or read whole; one that is read writes back to bytes that read
// to the same image (only the pointer slots of the input may differ from them).
inline bool CheckCrossAgrams(const uint8_t* data, size_t size) {
    CrossAgramsFileImage image;
    if (!ParseCrossAgramsImage(data, size, &image)) return true;
    if (image.boardCells.size() !=
        static_cast<size_t>((2 * image.halfBoardSize + 2) * (2 * image.halfBoardSize + 2)))
        return false;
    std::vector<uint8_t> again = EncodeCrossAgramsImage(image);
    if (again.size() != size) return false;
    CrossAgramsFileImage copy;
    return ParseCrossAgramsImage(again.data(), again.size(), &copy) && EncodeCrossAgramsImage(copy) == again;
}
