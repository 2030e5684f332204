// Shared by the players' tests: a program folder of its own under a temporary folder (with the
// user configuration folder beside it), the program's resources and an empty current record.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <deque>
#include <functional>
#include <set>

#include "core/byte_fields.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "platform/win32/user.h"
#include "shell/pane_registry.h"
#include "shell/skin_setup.h"
#include "platform/tempiq/tempiq.h"
#include "platform/win32/path_map.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/personality.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/message_box.h"
#include "testing/doubles_players.h"
#include "testing/service_doubles.h"
#include "testing/test_support.h"
#include "view/rooms.h"

namespace players_test {

namespace fs = std::filesystem;

// The benchmark the program measures in the tests.
constexpr unsigned kTestBenchmark = 1000;

// The fields a fixture sets, written at their offsets into a zeroed 3248-byte image.
struct PersonalityFixture {
    int kind = kPersonalityListed;
    int rating = 1500;
    int speedBase = 0;
    int mode = 0;
    int gender = 1;
    int ageBands = 0;
    int age = 30;
    std::string fileName = "Face.bmp";
    std::string displayName = "Face";
    std::string shortText = "Courte";
    int level = 7, strength = 3, dynamicLeave = 0;
};

inline std::vector<uint8_t> PersonalityImage(const PersonalityFixture& f) {
    std::vector<uint8_t> b(3248, 0);
    PutLe32(&b[36], 9);
    PutLe32(&b[40], f.kind);
    PutLe32(&b[56], f.rating);
    PutLe32(&b[60], f.speedBase);
    PutLe32(&b[80], f.mode);
    PutLe32(&b[184], f.gender);
    PutLe32(&b[188], f.ageBands);
    PutLe32(&b[192], f.age);
    std::memcpy(&b[456], f.fileName.data(), f.fileName.size());
    std::memcpy(&b[486], f.shortText.data(), f.shortText.size());
    std::memcpy(&b[586], "Longue", 6);
    std::memcpy(&b[1586], "Classement", 10);
    std::memcpy(&b[3106], f.displayName.data(), f.displayName.size());
    PutLe32(&b[3168], f.level);
    PutLe32(&b[3172], f.strength);
    PutLe32(&b[3168 + 72], f.dynamicLeave);
    return b;
}

// The championship room made current as its first entry sets it up (its record, its game settings,
// its placeholder game), and released again.
inline bool OpenChampionshipRoom() {
    services::SetCurrentRoom(kRoomChampionship);
    RoomContext* room = GetRoomContext(kRoomChampionship);
    GetApp()->m_currentRoom = room;
    return room && (room->initialised || InitChampionshipRoom(room));
}
// The room's game (the placeholder, or the game a test started) goes with it.
inline void CloseChampionshipRoom() {
    if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
        EndGame(game);
        UnregisterGame(&game->m_Guid);
        DestroyGameRecord(game);
    }
    if (RoomContext* room = GetRoomContext(kRoomChampionship); room && room->initialised) {
        FreeChampionshipRoom(room, 0);
        room->initialised = 0;
    }
}

class PlayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<test_support::CTempFolder>("lexadore_players");
        top = m_folder->Path();
        program = top / "game";
        fs::create_directories(program / "Data" / "Users");
        setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
        TempiqSetFixedResult(kTestBenchmark);
        ASSERT_TRUE(RegisterProgramResources());
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((program / "lexadore").string()).c_str()));
        ASSERT_TRUE(AllocUserRecord());
        services::Reset();
        player_services::Reset();
    }
    void TearDown() override {
        // A modeless box a test left open (an adjournment's) goes with its skin's record.
        CloseVisibleModelessBox();
        FreeUserRecord();
        DestroyApplicationState();
        services::Reset();
        player_services::Reset();
        TempiqSetFixedResult(0);
        unsetenv("XDG_CONFIG_HOME");
        m_folder.reset();
    }

    fs::path Users() const { return program / "Data" / "Users"; }
    fs::path UserFile(const std::string& name) const { return Users() / name / (name + ".usr"); }
    static std::string WindowsPath(const fs::path& path) { return HostPathToWindows(path.string()); }
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A personality file in the program's personalities folder (named after its picture).
    void AddPersonality(const PersonalityFixture& f) {
        std::vector<uint8_t> image = PersonalityImage(f);
        WriteFile(program / "Data" / "Personalities" / (f.fileName.substr(0, f.fileName.find('.')) + ".ZVP"),
                  std::string(image.begin(), image.end()));
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<test_support::CTempFolder> m_folder;
    fs::path top, program;
};

// ---- Dialogs

// The folder pictures of the tests go to: LEXADORE_TEST_PNG when set, else none (not kept).
inline std::string PicturePath(const std::string& name) {
    const char* folder = getenv("LEXADORE_TEST_PNG");
    if (!folder || !*folder) return "";
    fs::create_directories(folder);
    return (fs::path(folder) / name).string();
}

// Handles every message waiting for this thread.
inline void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Saves the window's part of the screen when pictures are kept.
inline void SavePicture(const std::string& name, HWND window) {
    std::string path = PicturePath(name);
    if (path.empty()) return;
    UpdateWindow(window);
    UserComposeScreen();
    RECT area;
    GetWindowRect(window, &area);
    DisplaySavePng(path.c_str(), &area);
}

// Actions run on the dialogs of a modal road: on a timer of the modal loop, the first step whose
// caption names a visible, enabled top-level window runs once with it. A step that finds no
// window for a long while fails the test and cancels the active window.
struct DialogStep {
    std::string caption;
    std::function<void(HWND)> action;
};
inline std::deque<DialogStep>& DialogSteps() {
    static std::deque<DialogStep> steps;
    return steps;
}
inline UINT_PTR& DialogStepTimer() {
    static UINT_PTR timer = 0;
    return timer;
}
inline int& DialogStepWaits() {
    static int waits = 0;
    return waits;
}
constexpr int kMostStepWaits = 500;
inline void CALLBACK RunDialogStep(HWND, UINT, UINT_PTR, DWORD) {
    auto& steps = DialogSteps();
    if (steps.empty()) {
        KillTimer(nullptr, DialogStepTimer());
        DialogStepTimer() = 0;
        return;
    }
    if (GetOpenMessageBox()) return;
    for (auto at = steps.begin(); at != steps.end(); ++at) {
        HWND window = FindWindowA(nullptr, at->caption.c_str());
        if (!window || !IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
        DialogStep step = *at;
        steps.erase(at);
        DialogStepWaits() = 0;
        step.action(window);
        return;
    }
    if (++DialogStepWaits() < kMostStepWaits) return;
    ADD_FAILURE() << "no window \"" << steps.front().caption << "\" showed";
    steps.pop_front();
    DialogStepWaits() = 0;
    if (HWND active = GetActiveWindow()) SendMessageA(active, WM_COMMAND, IDCANCEL, 0);
}
inline void WhenShown(const std::string& caption, std::function<void(HWND)> action) {
    DialogSteps().push_back({caption, std::move(action)});
    DialogStepWaits() = 0;
    if (!DialogStepTimer()) DialogStepTimer() = SetTimer(nullptr, 0, 20, RunDialogStep);
}
// Whether every step ran; forgets those left.
inline bool StepsDone() {
    bool done = DialogSteps().empty();
    DialogSteps().clear();
    if (DialogStepTimer()) KillTimer(nullptr, DialogStepTimer());
    DialogStepTimer() = 0;
    return done;
}

// The number of distinct colours the screen shows in a part of a window's client area.
inline int CountColours(HWND window, RECT part) {
    UpdateWindow(window);
    UserComposeScreen();
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    std::set<DWORD> colours;
    for (LONG y = part.top; y < part.bottom; ++y)
        for (LONG x = part.left; x < part.right; ++x) {
            const LONG sx = origin.x + x, sy = origin.y + y;
            if (sx >= 0 && sy >= 0 && sx < ScreenWidth() && sy < ScreenHeight())
                colours.insert(ScreenPixels()[sy * ScreenWidth() + sx]);
        }
    return static_cast<int>(colours.size());
}

// Copies the personalities and the faces archive the build made into the test's program folder,
// and opens the faces archive.
inline void UseBuiltPersonalities(const fs::path& program) {
    const fs::path dist = fs::path(LEXADORE_BINARY_DIR) / "dist";
    fs::create_directories(program / "Data" / "Personalities");
    for (const auto& entry : fs::directory_iterator(dist / "Data" / "Personalities"))
        fs::copy_file(entry.path(), program / "Data" / "Personalities" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    for (const char* file : {"faces.idx", "faces.dat"})
        fs::copy_file(dist / file, program / file, fs::copy_options::overwrite_existing);
    OpenArchiveSlot("faces", ARCHIVE_SLOT_FACES, 1);
}

// Presses a dialog's button as a click of the user (its notification to the dialog).
inline void Press(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// The players' fixture with a screen, the program's fonts, a driven clock and a main window in
// pane slot 0 for the dialogs to open over.
class DialogFixture : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        ScreenConfigure(1024, 768, 0);
        DisplayClearInput();
        ClockSetManual(TRUE);
        ClockSetTickCount(1000000);
        RegisterSkinFonts();
        CreateCursorManager();
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        HWND panes[36] = {};
        panes[0] = main;
        services::RegisterPaneWindows(panes);
        cwSetAppMainWindow(nullptr, main);
    }
    void TearDown() override {
        StepsDone();
        cwSetAppMainWindow(nullptr, nullptr);
        CloseAllArchiveSlots();
        if (main) DestroyWindow(main);
        HWND none[36] = {};
        services::RegisterPaneWindows(none);
        sklrFontDestroy();
        DestroyCursorManager();
        ClockSetManual(FALSE);
        PlayersFixture::TearDown();
    }
    // The text of a dialog's control.
    static std::string ItemText(HWND dialog, int id) {
        char text[1024] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }

    HWND main = nullptr;
};

} // namespace players_test
