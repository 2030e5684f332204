// make_dictionaries on small lists of its own: which words of each list it keeps and at what
// level, read back through the game's loader, and the clear refusal of a damaged word-game list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/word_graph.h"
#include "testing/test_support.h"

// Each test starts the built make_dictionaries program as a child process and judges it by its
// exit status, its captured output and the files it leaves. The fixture puts the plain word lists
// in a temporary folder; Make adds the word-game list, spawns the tool and returns a ToolRun. The
// first test then loads the result into the word graph's global state, which TearDown clears,
// while the second sends malformed lists down the same path.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    // Stays -1 when the tool cannot be started or is ended by a signal, so it matches neither the
    // 0 nor the 1 the tests expect.
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A missing or empty file inserts nothing, and the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // tool is spawned.
    std::ofstream(path, std::ios::binary) << text;
}

class MakeDictionaries : public ::testing::Test {
protected:
    void SetUp() override {
        // The smallest list holding a word decides its level: cat is here and gets 0, dog first
        // appears in large and gets 1, aa and zebra are only in huge and get 2.
        Write(m_Temp / "small", "cat\nChicago\n");
        Write(m_Temp / "large", "cat\ndog\n");
        Write(m_Temp / "huge", "aa\nbf\ncat\ndog\nzebra\nwk\nChicago\n");
        // wfrench's shape: one entry a line, accents in UTF-8.
        Write(m_Temp / "french", "kg\ncm\nbrrr\n\xC3\xA9"
                                 "cole\npfft\nqqn\n\xC3\xAAtre\npst\nlit\nbd\n");
    }
    // A failed ASSERT leaves a test early, and the first test ends with French still selected, so
    // references are drained here before the graph is freed.
    void TearDown() override {
        while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
        FreeWordGraph();
    }
    // Runs the tool with --out FOLDER/lexadoreData and the lists above.
    ToolRun Make(const std::string& gameList) {
        Write(m_Temp / "game.json", gameList);
        std::vector<std::string> args = {std::string(LEXADORE_BINARY_DIR) + "/tools/make_dictionaries",
                                         "--out",
                                         (m_Temp / "lexadoreData").string(),
                                         "--english",
                                         (m_Temp / "game.json").string(),
                                         (m_Temp / "huge").string(),
                                         "--levels",
                                         (m_Temp / "small").string(),
                                         (m_Temp / "large").string(),
                                         "--french",
                                         (m_Temp / "french").string()};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must therefore stay unchanged until
        // the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Truncation matters because Make runs repeatedly in one folder: no message of an earlier
        // run may satisfy a later check.
        posix_spawn_file_actions_addopen(&actions, 1, (m_Temp / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (m_Temp / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        ToolRun run;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read only after waitpid, when the child has finished writing.
        run.out = ReadAll(m_Temp / "out");
        run.err = ReadAll(m_Temp / "err");
        return run;
    }
    test_support::CTempFolder m_Temp{"make_dictionaries"};
};

TEST_F(MakeDictionaries, KeepsTheGameListsWordsTheHugeListHoldsAndFrenchWordsWithAVowel) {
    // bf and wk are only in the huge list, "Zebra" is capitalised, "x" too short, "do-re" and
    // "caf\u00e9" hold other characters, "dogs" is not in the huge list.
    ToolRun run =
        Make("[\"aa\", \"cat\",\"dog\",\"zebra\",\"Zebra\",\"x\",\"do-re\",\"dogs\",\"caf\\u00e9\"]\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The four are aa, cat, dog and zebra; aa is also the one of two letters.
    EXPECT_NE(run.out.find(
                  "English: 9 words in the word-game list, 4 also in the huge list, 1 of two letters kept, "
                  "0 rare long words left out"),
              std::string::npos)
        << run.out;
    // kg, cm, qqn and bd go; brrr, pfft and pst stay although they have no vowel either.
    EXPECT_NE(run.out.find("French: 10 entries in the list, 4 words without a vowel left out, 6 kept"),
              std::string::npos)
        << run.out;

    // The program folder is the parent of lexadoreData, not lexadoreData itself.
    SetDictionaryProgramFolder(m_Temp.String().c_str());
    ASSERT_TRUE(SelectDictionary(0));
    const struct {
        const char* word;
        int level; // -1: not a word
    } english[] = {{"aa", 2},  {"cat", 0}, {"dog", 1},   {"zebra", 2},
                   {"bf", -1}, {"wk", -1}, {"dogs", -1}, {"chicago", -1}};
    for (const auto& c : english) {
        bool found = false;
        int level = -1;
        WordGraph::FindWordEnd(found, level, 0, c.word);
        EXPECT_EQ(found ? level : -1, c.level) << c.word;
    }
    ReleaseDictionary();
    ASSERT_TRUE(SelectDictionary(1));
    const struct {
        const char* word;
        bool valid;
    } french[] = {{"ecole", true}, {"etre", true}, {"lit", true}, {"brrr", true}, {"pfft", true},
                  {"pst", true},   {"kg", false},  {"cm", false}, {"bd", false},  {"qqn", false}};
    // The accented entries are looked up by their plain letters, as ecole and etre.
    for (const auto& c : french) EXPECT_EQ(WordGraph::IsWord(c.word), c.valid) << c.word;
}

TEST_F(MakeDictionaries, ADamagedWordGameListIsRefusedAndNothingWritten) {
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"", "not a JSON array"},
        {"{\"cat\": 1}", "not a JSON array"},
        {"[\"cat\"", "a comma or the array's end was expected"},
        {"[\"cat\",]", "a string was expected"},
        {"[\"cat\" \"dog\"]", "a comma or the array's end was expected"},
        {"[\"cat", "a string does not end"},
        {"[\"cat\"] []", "text after the array"},
        {"[cat]", "a string was expected"},
    };
    // The cases share one folder, so output left by one would also fail those after it.
    for (const auto& c : cases) {
        ToolRun run = Make(c.list);
        EXPECT_EQ(run.status, 1) << c.list;
        EXPECT_NE(run.err.find("make_dictionaries: " + (m_Temp / "game.json").string() + ": " + c.error),
                  std::string::npos)
            << c.list << ": " << run.err;
        EXPECT_FALSE(fs::exists(m_Temp / "lexadoreData")) << c.list;
    }
}

} // namespace
