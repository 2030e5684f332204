// Fuzz target: the class room's five readers, the first byte choosing the reader (and the square
// notation and game type the positions are read with): the curriculum, a lesson, an exercise
// file, a quiz item and a tip file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "platform/win32/user.h"
#include "play/class_room_data.h"

namespace {

// A position never reaches the unused sixteenth row and column, and holds letters only.
void CheckBoard(const uint8_t* board) {
    for (int r = 0; r < kPositionBoardSide; ++r)
        for (int c = 0; c < kPositionBoardSide; ++c) {
            uint8_t v = board[r * kPositionBoardSide + c];
            // Zero is an empty square, so it passes anywhere, even in the unused row and column.
            if (v == 0) continue;
            bool letter = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z');
            if (r >= kPositionBoardUsed || c >= kPositionBoardUsed || !letter) std::abort();
        }
}
void CheckRack(const char* rack) {
    // The slot after the last allowed letter must stay zero, so the rack always ends as a C
    // string.
    if (rack[kPositionRackLetters] != 0) std::abort();
}

void FuzzCurriculum(const char* text) {
    std::vector<CurriculumEntry> entries;
    int result = ReadCurriculum(text, &entries);
    // A read that fails must hand back no entries at all, not the part it got through.
    if (result != kCurriculumRead && !entries.empty()) std::abort();
    for (size_t i = 0; i < entries.size(); ++i) {
        const CurriculumNode& n = entries[i].node;
        if (!memchr(n.name, 0, sizeof n.name)) std::abort();
        // A parent comes before its children, or is -1 for none, so entry 0 can only have -1 and
        // the links cannot form a cycle.
        if (entries[i].parent >= static_cast<int>(i) || entries[i].parent < -1) std::abort();
        if (n.type < kNodeUnknown || n.type >= kCurriculumKeywordCount) std::abort();
        if (!CurriculumTypeHasNumbers(n.type) && (n.firstNumber || n.secondNumber)) std::abort();
    }
}

void FuzzLesson(const char* text, size_t size, CGame* game) {
    LessonRecord lesson = {};
    lesson.game = game;
    bool read = ReadLessonPages(text, size, &lesson, "fuzz.TUT");
    size_t pages = 0;
    // Each '[' before the first zero counts as one page, and the reader must agree: it succeeds
    // exactly when there is at least one.
    for (const char* p = text; *p; ++p) pages += *p == '[';
    if (read != (pages > 0) || lesson.pageCount != static_cast<int>(pages)) std::abort();
    for (int i = 0; i < lesson.pageCount; ++i) {
        CheckBoard(lesson.pages[i].board);
        if (lesson.pages[i].text && !*lesson.pages[i].text) std::abort();
    }
    FreeLessonPages(&lesson);
}

void FuzzExercise(const char* text, size_t size, int language) {
    // The extra byte is the terminator. The question points into this copy instead of owning its
    // text, so the copy must outlive the record.
    std::vector<char> copy(text, text + size + 1);
    ExerciseRecord record = {};
    ReadExerciseFile(copy.data(), static_cast<int>(size), &record, language, "fuzz.txt");
    CheckBoard(record.board);
    CheckRack(record.rack);
    if (record.question && (record.question < copy.data() || record.question > copy.data() + size))
        std::abort();
    if (record.answer.m_nLength > kTextWordLetters || record.answer.m_nColumn >= kPositionBoardUsed ||
        record.answer.m_nRow >= kPositionBoardUsed)
        std::abort();
}

void FuzzQuizItem(const char* text, size_t size) {
    QuizItem item = {};
    bool valid = ReadQuizItem(&item, text, static_cast<int>(size));
    bool complete = item.question != nullptr;
    for (char* choice : item.choices) complete = complete && choice != nullptr;
    // An item is valid exactly when the question and every choice are present. The answer may be 0
    // as well as 1 to kQuizChoices.
    if (valid != complete || item.answer < 0 || item.answer > kQuizChoices) std::abort();
    // An invalid item can still hold some of its strings, so it is freed too.
    FreeQuizItem(&item);
}

void FuzzTip(const char* text, size_t size, CGame* game) {
    TipRecord tip = {};
    ReadTipFile(text, size, &tip, "fuzz.txt", game);
    CheckBoard(tip.board);
    CheckRack(tip.rack);
    // The length stays under the limit, which leaves room for the terminator.
    if (tip.text && std::strlen(tip.text) >= static_cast<size_t>(kTipTextLimit)) std::abort();
    delete[] tip.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One game serves every input, and message boxes answer themselves so that no run waits for a
    // click.
    static CGame* game = [] {
        MessageBoxSetAutoAnswer(IDOK);
        return new CGame();
    }();
    if (size == 0) return 0;
    // Byte 17, for example, gives 17 % 5 = 2 (exercise), 17 / 5 = 3, odd, so language 1, and 17 /
    // 10 = 1, so Duplicate. Bytes 0 to 19 reach every combination.
    int choice = data[0];
    game->m_nLanguage = (choice / 5) & 1;
    game->m_nGameType = (choice / 10) & 1 ? kGameDuplicate : kGameClassic;
    std::vector<char> text(data + 1, data + size);
    // The readers get terminated text, while the length passed with it leaves the terminator out.
    text.push_back(0);
    size_t length = size - 1;
    switch (choice % 5) {
    case 0: FuzzCurriculum(text.data()); break;
    case 1: FuzzLesson(text.data(), length, game); break;
    case 2: FuzzExercise(text.data(), length, game->m_nLanguage); break;
    case 3: FuzzQuizItem(text.data(), length); break;
    default: FuzzTip(text.data(), length, game); break;
    }
    return 0;
}
