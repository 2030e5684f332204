// make_game_files: the game files of the class room's two data sets. The commented games, written
// by hand in UTF-8, are stored in the program's code page; the library's games are recorded from
// the engine playing itself, ten per language, each from its own seed, so every build makes the
// same games.
//
// make_game_files --dictionaries FOLDER --out FOLDER [--commented FILE]...
//     FOLDER of --dictionaries holds lexadoreData; writes OUT/cgames/<name>.txt for each
//     commented game and OUT/library/en_NN.txt and fr_NN.txt.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/win32/codepage.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "shell/app_state.h"
#include "tools/tool_options.h"
#include "tools/tool_workspace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGamesPerLanguage = 10;
// The viewer reads at most this many moves of a game.
constexpr int kMaxRecordedMoves = 40;
constexpr int kMaxTurns = 200;
constexpr unsigned kFirstSeed[2] = {1001, 2001};

struct LibraryNames {
    const char* language;
    const char* players[2];
    const char* title;
};
const LibraryNames kNames[2] = {{"en", {"Theodore", "Solene"}, "Library game %d"},
                                {"fr", {"Gaspard", "Heloise"}, "Partie de la biblioth\xE8que n\xB0 %d"}};

// A rack as the game files write it: letters, "?" a blank.
std::string RackText(const char* rack) {
    std::string text;
    for (int i = 0; rack[i] && i < kRackBufferSize - 1; ++i) {
        char c = rack[i];
        if (c == '`') text += '?';
        else if (c >= 'a' && c <= 'z') text += c;
    }
    return text.empty() ? "-" : text;
}

// A word as the game files write it: a blank's letter in parentheses.
std::string WordText(const char* word) {
    std::string text;
    for (int i = 0; word[i]; ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') text += std::string("(") + static_cast<char>(c - 'A' + 'a') + ")";
        else text += c;
    }
    return text;
}

// A square as the game files write it. English: across the row number then the column letter,
// down the column letter then the row number; French: across the row letter then the column
// number, down the column number then the row letter.
std::string SquareText(int column, int row, int direction, int language) {
    std::string number = std::to_string(language == 0 ? row + 1 : column + 1);
    char letter = static_cast<char>('a' + (language == 0 ? column : row));
    bool numberFirst = (language == 0) == (direction == kAcross);
    return numberFirst ? number + letter : std::string(1, letter) + number;
}

// Plays one classic game between two computer players from seed and writes it as a game file.
std::string PlayLibraryGame(CGame* game, int language, int number, unsigned seed) {
    LxSrand(seed);
    game->m_nLanguage = language;
    game->m_nGameType = kGameClassic;
    game->m_nSubMode = kSubModeStandard;
    g_GameRules.SetUp(language, 7);
    for (int i = 1; i <= 2; ++i) {
        game->m_pPlayers[i]->m_nKind = kPlayerComputer;
        snprintf(game->m_pPlayers[i]->m_szName, kPlayerNameSize, "%s", kNames[language].players[i - 1]);
    }
    game->StartGame();
    std::ostringstream moves;
    int recorded = 0;
    int number2 = 1, player = 1;
    for (int turn = 0; game->m_nState == kGamePlaying && turn < kMaxTurns && recorded < kMaxRecordedMoves; ++turn) {
        CPlayer* p = game->CurrentPlayer();
        std::string rack = RackText(p->m_Rack);
        char text[kComputerMoveTextSize];
        moves << number2 << ". " << rack << " ";
        if (p->PlayTopMove(text) == kMoveResultWord) {
            const MoveRecord& m = p->m_CurrentMove;
            std::string square = SquareText(m.m_nColumn, m.m_nRow, m.m_nDirection, language);
            p->AddMoveScore();
            moves << WordText(m.m_szWord) << " " << square << " " << m.m_nScore << " " << p->m_nTotal << "\r\n";
            p->RefillRack();
            ResetPlayedTurnCounters(game);
            if (p->m_nTiles == 0) game->m_nState = kGameIdle;
        } else {
            moves << "pass -\r\n";
            game->RegisterPass();
        }
        ++recorded;
        if (++player > 2) {
            player = 1;
            ++number2;
        }
        if (game->m_nState == kGamePlaying) game->SelectNextPlayer(0);
    }
    char title[64];
    snprintf(title, sizeof title, kNames[language].title, number);
    std::ostringstream file;
    file << "{NAME\r\n" << title << "\r\n}\r\n{DATE\r\n" << 1 + number << "/03/2005\r\n}\r\n{MODE\r\nstandard\r\n}\r\n"
         << "{LANGUAGE\r\n" << kNames[language].language << "\r\n}\r\n";
    for (int i = 0; i < 2; ++i) file << "{PLAYER\r\n" << i + 1 << "- " << kNames[language].players[i] << "\r\n}\r\n";
    file << "{MOVES\r\n" << moves.str() << "}\r\n";
    return file.str();
}

bool WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    fs::rename(temporary, path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options("make_game_files", "--dictionaries FOLDER --out FOLDER [--commented FILE]...",
                         "Writes the commented games in the program's code page and records the library's games.");
    std::string dictionaries, out;
    std::vector<std::string> commented;
    options.Option("--dictionaries", &dictionaries);
    options.Option("--out", &out);
    options.Option("--commented", 1, &commented);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    if (dictionaries.empty() || out.empty()) return options.Fail("--dictionaries and --out are needed");

    for (const std::string& source : commented) {
        std::ifstream in(source, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "make_game_files: cannot read %s\n", source.c_str());
            return 1;
        }
        if (!WriteText(fs::path(out) / "cgames" / fs::path(source).filename(), Utf8ToCp1252(text.c_str()))) return 1;
    }

    CToolWorkspace workspace("make_game_files", dictionaries);
    CGame* game = workspace.Game();
    int failures = 0;
    for (int language = 0; language < 2; ++language) {
        if (!SelectDictionary(language)) {
            std::fprintf(stderr, "make_game_files: no dictionary for language %d in %s\n", language,
                         dictionaries.c_str());
            failures = 1;
            break;
        }
        for (int n = 1; n <= kGamesPerLanguage; ++n) {
            std::string text = PlayLibraryGame(game, language, n, kFirstSeed[language] + static_cast<unsigned>(n));
            char name[32];
            snprintf(name, sizeof name, "%s_%02d.txt", kNames[language].language, n);
            if (!WriteText(fs::path(out) / "library" / name, text)) failures = 1;
        }
    }
    return failures;
}
