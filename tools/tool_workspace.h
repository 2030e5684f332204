// The workspace of a build tool that plays or checks games the program's way: a program folder of
// its own under the temporary folder, the build's dictionaries, and one registered current game.
// Message boxes answer themselves; everything is undone when the workspace goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_tree.h"
#include "core/word_graph.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "shell/app_state.h"

class CToolWorkspace {
public:
    CToolWorkspace(const std::string& tool, const std::string& dictionaries)
        : m_Work(std::filesystem::temp_directory_path() / (tool + "_" + std::to_string(getpid()))) {
        MessageBoxSetAutoAnswer(IDOK);
        std::filesystem::create_directories(m_Work);
        CreateApplicationStateAt(HostPathToWindows((m_Work / "lexadore").string()).c_str());
        SetDictionaryProgramFolder(dictionaries.c_str());
        m_pGame = new CGame();
        m_pGame->m_pMoveTree = CreateMoveTree();
        RegisterGame(m_pGame, 1);
        SetCurrentGame(m_pGame);
    }
    ~CToolWorkspace() {
        UnregisterGame(&m_pGame->m_Guid);
        FreeMoveTree(m_pGame->m_pMoveTree);
        m_pGame->m_pMoveTree = nullptr;
        delete m_pGame;
        DestroyApplicationState();
        std::error_code ignored;
        std::filesystem::remove_all(m_Work, ignored);
    }
    CToolWorkspace(const CToolWorkspace&) = delete;
    CToolWorkspace& operator=(const CToolWorkspace&) = delete;

    CGame* Game() const { return m_pGame; }

private:
    std::filesystem::path m_Work;
    CGame* m_pGame = nullptr;
};
