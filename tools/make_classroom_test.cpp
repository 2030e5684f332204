// make_classroom on the class room's own sources and on copies of them with one fault each: the
// build's content passes, and each fault (a word one dictionary lacks, an answer the engine does
// not find, an answer that is not the best move, a lesson a node names but no file holds) fails
// the tool with a message naming the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MakeClassroom : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(LEXADORE_SOURCE_DIR) / "data" / "classroom", m_Temp / "source",
                 fs::copy_options::recursive);
    }
    // Replaces the first occurrence of what in a source file.
    void Change(const std::string& file, const std::string& what, const std::string& with) {
        fs::path path = m_Temp / "source" / fs::u8path(file);
        std::string text = ReadAll(path);
        size_t at = text.find(what);
        ASSERT_NE(at, std::string::npos) << file << ": " << what;
        text.replace(at, what.size(), with);
        std::ofstream(path, std::ios::binary) << text;
    }
    // Runs the tool on the copy; its exit status, and its standard error in err.
    int Run(std::string* err) {
        std::vector<std::string> args = {std::string(LEXADORE_BINARY_DIR) + "/tools/make_classroom",
                                         "--source",
                                         (m_Temp / "source").string(),
                                         "--dictionaries",
                                         std::string(LEXADORE_BINARY_DIR) + "/dist",
                                         "--out",
                                         (m_Temp / "out").string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_Temp / "stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (m_Temp / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int status = -1;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int s = 0;
            if (waitpid(pid, &s, 0) == pid && WIFEXITED(s)) status = WEXITSTATUS(s);
        }
        posix_spawn_file_actions_destroy(&actions);
        *err = ReadAll(m_Temp / "stderr");
        return status;
    }
    test_support::CTempFolder m_Temp{"make_classroom"};
};

TEST_F(MakeClassroom, TheSourcesPassAndListEveryItem) {
    std::string err;
    ASSERT_EQ(Run(&err), 0) << err;
    std::string quizzes = ReadAll(m_Temp / "out" / "quizzes.list");
    EXPECT_NE(quizzes.find("\"quiz_30.txt\" \"quizzes/quiz_30.txt\""), std::string::npos) << quizzes;
    // The lesson is listed under its name in the program's code page.
    std::string lessons = ReadAll(m_Temp / "out" / "tutorials.list");
    EXPECT_NE(lessons.find("\"R\xE8gles.TUT\""), std::string::npos) << lessons;
    std::string stored = ReadAll(m_Temp / "out" / "curriculum" / "curriculum.txt");
    EXPECT_NE(stored.find("R\xE8gles,TUTORIAL\r\n"), std::string::npos);
    std::string voice = ReadAll(m_Temp / "out" / "rfaudio_voice.list");
    EXPECT_NE(voice.find("fr \"Bienvenue dans la le\xC3\xA7on sur les r\xC3\xA8gles du jeu.\""),
              std::string::npos)
        << voice;
}

TEST_F(MakeClassroom, EachFaultFailsTheToolNamingItsFile) {
    struct Case {
        const char* file;
        const char* what;
        const char* with;
        const char* message;
    } cases[] = {
        // A word of neither language on a tip's board; a French-only word on a lesson page.
        {"hints/conseil_02.txt", "1. aiinopt piano H6 14 14",
         "1. aiinopt piano H6 14 14\n1. oqxz zqxo 10E 22 22",
         "hints/conseil_02.txt: \"zqxo\" is no English word"},
        {"tutorials/Règles.TUT", "1. eilnost lion H8 8 8", "1. eilnost etre H8 8 8",
         "tutorials/Règles.TUT page 6: \"etre\" is no English word"},
        // An answer the rack cannot play, and a legal answer that is not the best move.
        {"exercises/exercice_07.txt", "zone J6", "zones J6",
         "exercises/exercice_07.txt (English): the answer zones"},
        {"exercises/exercice_07.txt", "zone J6", "zen 3G",
         "exercises/exercice_07.txt (English): the answer zen"},
        // A node whose lesson file is missing, and a chapter past its lesson's pages.
        {"curriculum.txt", "Quiz des règles,QUIZ", "Quiz absent,QUIZ",
         "node \"Quiz absent\" names no lesson file"},
        {"curriculum.txt", "Récapitulons,CHAPTER,9,0", "Récapitulons,CHAPTER,10,0",
         "names a page its lesson lacks"},
        {"quizzes/quiz_05.txt", "[ANSWER\n2\n]", "[ANSWER\n4\n]", "quizzes/quiz_05.txt: is not a quiz item"},
        {"exercises/exercice_03.txt", "{MOVES\n1. table H4", "{MOVES\n1. table H14",
         "exercises/exercice_03.txt: the reader says"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_Temp / "source");
        SetUp();
        Change(c.file, c.what, c.with);
        std::string err;
        EXPECT_EQ(Run(&err), 1) << c.file;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

} // namespace
