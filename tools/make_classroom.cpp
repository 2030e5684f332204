// make_classroom: the class room's data sets from the texts of data/classroom. Each text, written
// in UTF-8, is stored in the program's code page with CR LF line ends, read back by the program's
// own readers, and checked: every word of every position is a word of both languages' word
// graphs, every exercise answer is a move the engine finds under both languages' rules and, where
// the exercise asks for the best move, the one top-scoring move of both. It writes the items and
// one item list per data set for make_archives, and the lessons' "@" lines as a voice list for
// make_voice_clips (the "rfaudio" set).
//
// make_classroom --source FOLDER --dictionaries FOLDER --out FOLDER
//     --source holds curriculum.txt, tutorials/*.TUT, quizzes/*.txt, hints/list.txt and the tip
//     files, exercises/list.txt and the exercise files; --dictionaries is the program folder
//     holding lexadoreData. Writes OUT/<set>/<item>, OUT/<set>.list and OUT/rfaudio_voice.list.
//
// In the sources a line starting with "#" is the authors' note and is not stored; "#best" in an
// exercise marks one whose answer must be the top-scoring move.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "core/player.h"
#include "core/word_graph.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "play/class_room_data.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "tools/tool_options.h"
#include "tools/tool_workspace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLanguages = 2;
const char* const kLanguageNames[kLanguages] = {"English", "French"};
// The square notation the sources are written in.
constexpr int kSourceLanguage = 1;
// A best-move answer must beat the next move by at least this (a tie would judge a move as good
// as the answer wrong).
constexpr int kBestMargin = 1;

int g_nFailures = 0;

void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "make_classroom: %s: %s\n", where.c_str(), what.c_str());
    ++g_nFailures;
}

// ---- Texts

bool ReadSource(const fs::path& path, std::string* utf8) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    utf8->assign((std::istreambuf_iterator<char>(in)), {});
    return true;
}

// The stored text: authors' lines dropped, CR LF line ends, the program's code page.
std::string StoredText(const std::string& where, const std::string& utf8) {
    std::string lines;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != '#') lines += line + "\r\n";
        start = end + 1;
    }
    bool lossy = false;
    std::string text = Utf8ToCp1252(lines, &lossy);
    if (lossy) Fail(where, "holds characters the program's code page lacks");
    return text;
}

bool HasNote(const std::string& utf8, const char* note) {
    size_t at = 0;
    std::string line = std::string("#") + note;
    while ((at = utf8.find(line, at)) != std::string::npos) {
        if (at == 0 || utf8[at - 1] == '\n') return true;
        ++at;
    }
    return false;
}

// Writes the item's text as OUT/set/file and lists it under its name (in the program's code page).
bool WriteItem(const fs::path& out, const std::string& set, const std::string& item, const std::string& file,
               const std::string& text, std::string* list) {
    fs::path path = out / set / file;
    fs::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary);
    stream << text;
    if (!stream) {
        Fail(path.string(), "cannot be written");
        return false;
    }
    *list += "\"" + item + "\" \"" + set + "/" + file + "\"\n";
    return true;
}

// The names of a folder's files with that extension (any case), sorted.
std::vector<std::string> FilesOf(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == extension) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Clears the record of the last message box, so that a reader's box shows as a new text.
void ForgetLastBox() {
    MessageBoxA(nullptr, "", "", MB_OK);
}
bool BoxShown() {
    return MessageBoxLastText()[0] != 0;
}

// ---- Words of positions

// Every run of two letters or more across and down, in lower case.
std::vector<std::string> BoardWords(const uint8_t* board) {
    std::vector<std::string> words;
    for (int direction = 0; direction < 2; ++direction) {
        for (int line = 0; line < kPositionBoardUsed; ++line) {
            std::string run;
            for (int i = 0; i <= kPositionBoardUsed; ++i) {
                int row = direction == kAcross ? line : i;
                int column = direction == kAcross ? i : line;
                uint8_t v = i < kPositionBoardUsed ? board[row * kPositionBoardSide + column] : 0;
                if (v) {
                    run += static_cast<char>(v >= 'A' && v <= 'Z' ? v + 32 : v);
                    continue;
                }
                if (run.size() >= 2) words.push_back(run);
                run.clear();
            }
        }
    }
    return words;
}

// The words looked up, by language, and whether the word graph holds them.
std::map<std::string, bool> g_Found[kLanguages];

// Looked up in the word graph of the selected language, once per word.
bool InGraph(int language, const std::string& word) {
    auto it = g_Found[language].find(word);
    if (it != g_Found[language].end()) return it->second;
    bool found = WordGraph::IsWord(word.c_str());
    g_Found[language][word] = found;
    return found;
}

// A position whose words are checked once both graphs can be consulted.
struct PositionToCheck {
    std::string where;
    uint8_t board[kPositionBoardCells];
};
std::vector<PositionToCheck> g_Positions;

void AddPosition(const std::string& where, const uint8_t* board) {
    PositionToCheck p;
    p.where = where;
    std::memcpy(p.board, board, kPositionBoardCells);
    g_Positions.push_back(p);
}

bool IsEmpty(const uint8_t* board) {
    for (int i = 0; i < kPositionBoardCells; ++i)
        if (board[i]) return false;
    return true;
}

// ---- Exercises under the engine

struct ExerciseToCheck {
    std::string where;
    ExerciseRecord record;
    bool best;
};
std::vector<ExerciseToCheck> g_Exercises;

std::string MoveText(const MoveRecord& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%s at column %d row %c %s (%d)", m.m_szWord, m.m_nColumn + 1,
                  'A' + m.m_nRow, m.m_nDirection == kAcross ? "across" : "down", m.m_nScore);
    return text;
}
bool SamePlacement(const MoveRecord& a, const MoveRecord& b) {
    return std::strcmp(a.m_szWord, b.m_szWord) == 0 && a.m_nColumn == b.m_nColumn && a.m_nRow == b.m_nRow &&
           a.m_nDirection == b.m_nDirection;
}

// The engine's moves for the exercise in the selected language, best first.
std::vector<MoveRecord> EngineMoves(CGame* game, const ExerciseRecord& exercise) {
    std::memcpy(game->m_Board, exercise.board, kPositionBoardCells);
    CPlayer* player = game->m_pPlayers[1];
    player->SetRack(exercise.rack);
    player->LoadPositionIntoEngine();
    while (player->m_pEngine->GenerateStep()) {
    }
    CandidateList* list = player->m_pEngine->GetCandidateList();
    int count = list->Sort(true);
    std::vector<MoveRecord> moves;
    for (int i = 0; i < count; ++i) moves.push_back(*list->Get(i));
    return moves;
}

void CheckExercise(CGame* game, int language, const ExerciseToCheck& e) {
    std::vector<MoveRecord> moves = EngineMoves(game, e.record);
    std::string where = e.where + " (" + kLanguageNames[language] + ")";
    auto top = [&] {
        std::string s;
        for (size_t i = 0; i < moves.size() && i < 5; ++i) s += "\n    " + MoveText(moves[i]);
        return s;
    };
    const MoveRecord* answer = nullptr;
    for (const MoveRecord& m : moves)
        if (SamePlacement(m, e.record.answer)) {
            answer = &m;
            break;
        }
    if (!answer) {
        Fail(where, "the answer " + std::string(e.record.answer.m_szWord) +
                        " is not a move the engine finds; its best:" + top());
        return;
    }
    if (!e.best) return;
    for (const MoveRecord& m : moves) {
        if (&m == answer) continue;
        if (m.m_nScore > answer->m_nScore - kBestMargin) {
            Fail(where,
                 "the answer " + MoveText(*answer) + " is not the one best move; the engine's best:" + top());
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options("make_classroom", "--source FOLDER --dictionaries FOLDER --out FOLDER",
                         "Converts, checks and lists the class room's data sets.");
    std::string source, dictionaries, out;
    options.Option("--source", &source);
    options.Option("--dictionaries", &dictionaries);
    options.Option("--out", &out);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    if (source.empty() || dictionaries.empty() || out.empty())
        return options.Fail("--source, --dictionaries and --out are needed");

    CToolWorkspace workspace("make_classroom", dictionaries);
    CGame* game = workspace.Game();
    game->m_nLanguage = kSourceLanguage;
    game->m_nGameType = kGameClassic;

    fs::path src(source), dst(out);
    std::map<std::string, std::string> lists; // set: its item list
    for (const char* set : {kQuizzesSet, kHintsListSet, kHintsSet, kExercisesListSet, kExercisesSet,
                            kCurriculumSet, kTutorialsSet})
        lists[set];
    std::string voice;
    int pages = 0, positions = 0;

    // The lessons: their pages, positions and "@" lines.
    std::map<std::string, int> lessonPages; // lesson name (code page, upper case): page count
    int lessons = 0;
    for (const std::string& source : FilesOf(src / "tutorials", ".tut")) {
        // The item is named in the program's code page, its file and clips in plain letters.
        std::string where = "tutorials/" + source, utf8;
        std::string name = Utf8ToCp1252(source);
        char file[32];
        std::snprintf(file, sizeof file, "lesson_%02d.TUT", ++lessons);
        if (!ReadSource(src / "tutorials" / source, &utf8)) {
            Fail(where, "cannot be read");
            continue;
        }
        std::string text = StoredText(where, utf8);
        LessonRecord lesson = {};
        lesson.game = game;
        ForgetLastBox();
        if (!ReadLessonPages(text.c_str(), text.size(), &lesson, name.c_str())) Fail(where, "holds no page");
        if (BoxShown()) Fail(where, std::string("the reader says: ") + MessageBoxLastText());
        std::string key = name.substr(0, name.size() - 4);
        std::transform(key.begin(), key.end(), key.begin(), ::toupper);
        lessonPages[key] = lesson.pageCount;
        pages += lesson.pageCount;
        for (int i = 0; i < lesson.pageCount; ++i) {
            const LessonPage& page = lesson.pages[i];
            std::string at = where + " page " + std::to_string(i + 1);
            if (!page.text) Fail(at, "has no text");
            if (!IsEmpty(page.board)) {
                AddPosition(at, page.board);
                ++positions;
            }
            if (page.speechLine) {
                std::string line = Cp1252ToUtf8(page.speechLine);
                if (line.find('"') != std::string::npos) Fail(at, "its \"@\" line holds a quotation mark");
                char item[48];
                std::snprintf(item, sizeof item, "lesson_%02d_%02d.raw", lessons, i + 1);
                voice += "rfaudio \"" + std::string(item) + "\" fr \"" + line + "\"\n";
            }
        }
        FreeLessonPages(&lesson);
        WriteItem(dst, kTutorialsSet, name, file, text, &lists[kTutorialsSet]);
    }

    // The curriculum: read as the tree reads it; its lessons exist and its chapters name pages.
    {
        std::string utf8, where = "curriculum.txt";
        if (!ReadSource(src / where, &utf8)) {
            Fail(where, "cannot be read");
        } else {
            std::string text = StoredText(where, utf8);
            std::vector<CurriculumEntry> entries;
            int result = ReadCurriculum(text.c_str(), &entries);
            if (result != kCurriculumRead) Fail(where, "is not a course the tree can read");
            std::set<int> types;
            for (const CurriculumEntry& e : entries) {
                types.insert(e.node.type);
                std::string name = e.node.name, key = name;
                std::transform(key.begin(), key.end(), key.begin(), ::toupper);
                if (e.node.type == kNodeUnknown) Fail(where, "node \"" + name + "\" has no known keyword");
                if (e.node.type == kNodeTutorial || e.node.type == kNodeQuiz || e.node.type == kNodeMasters) {
                    if (!lessonPages.count(key)) Fail(where, "node \"" + name + "\" names no lesson file");
                }
                if (e.node.type == kNodeChapter) {
                    int parent = e.parent;
                    while (parent >= 0 && entries[static_cast<size_t>(parent)].node.type != kNodeTutorial)
                        parent = entries[static_cast<size_t>(parent)].parent;
                    if (parent < 0) {
                        Fail(where, "chapter \"" + name + "\" has no tutorial above it");
                        continue;
                    }
                    std::string lesson = entries[static_cast<size_t>(parent)].node.name;
                    std::transform(lesson.begin(), lesson.end(), lesson.begin(), ::toupper);
                    auto it = lessonPages.find(lesson);
                    if (it != lessonPages.end() &&
                        (e.node.firstNumber < 1 || e.node.firstNumber > it->second))
                        Fail(where, "chapter \"" + name + "\" names a page its lesson lacks");
                }
            }
            for (int type = 0; type < kCurriculumKeywordCount; ++type)
                if (!types.count(type))
                    Fail(where, std::string("uses no ") + CurriculumKeywords[type] + " node");
            WriteItem(dst, kCurriculumSet, "curriculum.txt", "curriculum.txt", text, &lists[kCurriculumSet]);
        }
    }

    // The quizzes, one item each, in name order.
    int quizzes = 0;
    int answers[kQuizChoices + 1] = {};
    for (const std::string& name : FilesOf(src / "quizzes", ".txt")) {
        std::string where = "quizzes/" + name, utf8;
        if (!ReadSource(src / "quizzes" / name, &utf8)) {
            Fail(where, "cannot be read");
            continue;
        }
        std::string text = StoredText(where, utf8);
        QuizItem item = {};
        ForgetLastBox();
        if (!ReadQuizItem(&item, text.c_str(), static_cast<int>(text.size())) || BoxShown())
            Fail(where, "is not a quiz item with a question, three choices and an answer");
        ++answers[std::clamp(item.answer, 0, kQuizChoices)];
        FreeQuizItem(&item);
        WriteItem(dst, kQuizzesSet, name, name, text, &lists[kQuizzesSet]);
        ++quizzes;
    }
    if (quizzes > kMaxQuizItems) Fail("quizzes", "holds more items than the quiz reads");
    for (int a = 1; a <= kQuizChoices; ++a)
        if (quizzes > 0 && answers[a] == 0)
            Fail("quizzes", "no item has choice " + std::to_string(a) + " right");

    // A titled list and its files: the list item, then each file read by its reader.
    auto readList = [&](const char* folder, const char* listSet, const char* fileSet, int most,
                        size_t listLimit) -> std::vector<std::pair<std::string, std::string>> {
        std::vector<std::pair<std::string, std::string>> files;
        std::string where = std::string(folder) + "/list.txt", utf8;
        if (!ReadSource(src / folder / "list.txt", &utf8)) {
            Fail(where, "cannot be read");
            return files;
        }
        std::string text = StoredText(where, utf8);
        if (text.size() >= listLimit) Fail(where, "is longer than its reader's buffer");
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        std::vector<TextListEntry> entries(static_cast<size_t>(most));
        int count = 0;
        ForgetLastBox();
        if (SplitListEntries(copy.data(), entries.data(), most, &count) != 0 || BoxShown())
            Fail(where, "has more lines than its reader takes");
        WriteItem(dst, listSet, "list.txt", "list.txt", text, &lists[listSet]);
        for (int i = 0; i < count; ++i) {
            std::string file = entries[static_cast<size_t>(i)].m_pText, body;
            std::string at = std::string(folder) + "/" + file;
            if (!ReadSource(src / folder / file, &body)) {
                Fail(at, "is listed but cannot be read");
                continue;
            }
            files.push_back({file, body});
            WriteItem(dst, fileSet, file, file, StoredText(at, body), &lists[fileSet]);
        }
        return files;
    };

    // The tips.
    int tips = 0, tipsWithPosition = 0;
    for (const auto& [file, utf8] : readList("hints", kHintsListSet, kHintsSet, kMaxTips, SIZE_MAX)) {
        std::string where = "hints/" + file;
        std::string text = StoredText(where, utf8);
        TipRecord tip = {};
        ForgetLastBox();
        ReadTipFile(text.c_str(), text.size(), &tip, file.c_str(), game);
        if (BoxShown()) Fail(where, std::string("the reader says: ") + MessageBoxLastText());
        std::vector<char> stripped(text.size() + 1);
        StripBracedText(text.c_str(), stripped.data());
        if (std::strlen(stripped.data()) >= static_cast<size_t>(kTipTextLimit))
            Fail(where, "its text is too long");
        if (!tip.text) Fail(where, "has no text");
        if (!IsEmpty(tip.board)) {
            AddPosition(where, tip.board);
            ++positions;
            if (tip.rack[0]) ++tipsWithPosition;
        }
        delete[] tip.text;
        ++tips;
    }

    // The exercises.
    size_t exerciseBytes = 0;
    int exercises = 0;
    for (const auto& [file, utf8] :
         readList("exercises", kExercisesListSet, kExercisesSet, kMaxExercises, kExerciseListSize)) {
        std::string where = "exercises/" + file;
        std::string text = StoredText(where, utf8);
        exerciseBytes += text.size() + 1;
        ExerciseToCheck e;
        e.where = where;
        e.record = ExerciseRecord{};
        e.best = HasNote(utf8, "best");
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        ForgetLastBox();
        if (ReadExerciseFile(copy.data(), static_cast<int>(text.size()), &e.record, kSourceLanguage,
                             file.c_str()) != 0 ||
            BoxShown())
            Fail(where, std::string("the reader says: ") + MessageBoxLastText());
        if (!e.record.question) Fail(where, "has no question");
        if (!e.record.rack[0]) Fail(where, "has no rack");
        if (e.record.answer.m_nLength < 2) Fail(where, "has no answer");
        e.record.question = nullptr; // points into the copy
        if (!IsEmpty(e.record.board)) AddPosition(where, e.record.board);
        g_Exercises.push_back(e);
        ++exercises;
    }
    if (exerciseBytes > static_cast<size_t>(kExerciseTextAreaSize))
        Fail("exercises", "too much text for the reader");

    // Both languages: the words of every position, and the exercises under the engine.
    for (int language = 0; language < kLanguages; ++language) {
        if (!SelectDictionary(language)) {
            Fail(dictionaries, std::string("holds no ") + kLanguageNames[language] + " word graph");
            break;
        }
        g_GameRules.SetUp(language, 7);
        game->m_nLanguage = language;
        AIProfile profile = *game->m_pPlayers[1]->m_pProfile;
        profile.m_nDictionaryLevel = -1;
        game->m_pPlayers[1]->SetProfile(profile);
        for (const PositionToCheck& p : g_Positions)
            for (const std::string& word : BoardWords(p.board))
                if (!InGraph(language, word))
                    Fail(p.where, "\"" + word + "\" is no " + kLanguageNames[language] + " word");
        for (const ExerciseToCheck& e : g_Exercises) CheckExercise(game, language, e);
        ReleaseDictionary();
    }

    // The lists for the packer and the voice list.
    for (const auto& [set, list] : lists) {
        std::ofstream file(dst / (set + ".list"), std::ios::binary);
        file << "# Made by make_classroom: the items of the data set \"" << set << "\".\n" << list;
    }
    {
        std::ofstream file(dst / "rfaudio_voice.list", std::ios::binary);
        file << "# Made by make_classroom: the lessons' \"@\" lines, spoken for the \"rfaudio\" set.\n"
             << voice;
    }

    std::printf(
        "make_classroom: %zu lessons, %d pages, %d positions, %d quiz items, %d tips (%d with a board "
        "and rack), %d exercises\n",
        lessonPages.size(), pages, positions, quizzes, tips, tipsWithPosition, exercises);
    if (g_nFailures) std::fprintf(stderr, "make_classroom: %d problems\n", g_nFailures);
    return g_nFailures ? 1 : 0;
}
