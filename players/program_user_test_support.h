// The end-to-end tests' user: a profile made in the program folder and connected once, so that
// the program connects it at start and the lobby greets nobody and asks for no profile.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "platform/win32/path_map.h"

namespace program_user {

// The program folder's Users folder as it was, put back by Forget.
struct Prepared {
    std::filesystem::path users;
    bool hadUsers = false;
    std::string name;
};

// An English profile of that name in the program folder (the folder holding the file "lexadore").
inline void Prepare(const std::filesystem::path& program, const char* name, Prepared* prepared) {
    prepared->users = program / "Data" / "Users";
    prepared->hadUsers = std::filesystem::exists(prepared->users);
    prepared->name = name;
    ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((program / "lexadore").string()).c_str()));
    ASSERT_TRUE(AllocUserRecord());
    MessageBoxSetAutoAnswer(IDOK);
    char user[kUserNameSize];
    std::snprintf(user, sizeof user, "%s", name);
    if (!UserExists(user)) {
        ASSERT_TRUE(CreateUserProfile(user, user, "", 0, 0, 1500, 30, 0, 1, nullptr));
    }
    ASSERT_TRUE(ConnectUser(user));
    DisconnectUser();
    MessageBoxSetAutoAnswer(0);
    FreeUserRecord();
    DestroyApplicationState();
}

// The user's folder goes, and the Users folder with it when Prepare made it.
inline void Forget(const Prepared& prepared) {
    if (prepared.users.empty()) return;
    if (prepared.hadUsers) {
        std::filesystem::remove_all(prepared.users / prepared.name);
    } else {
        std::filesystem::remove_all(prepared.users);
    }
}

} // namespace program_user
