// The launcher's test fixture: a scripted host, a launcher folder in a temporary directory and a
// registry of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/launcher_host.h"
#include "launcher/main_module.h"
#include "platform/win32/path_map.h"
#include "platform/win32/registry.h"
#include "testing/test_support.h"

// Records what the launcher shows and starts; answers Yes/No questions from a script.
class CScriptedHost : public CLauncherHost {
public:
    // One message box as the launcher asked for it; yes/no questions are kept in questions
    // instead.
    struct Box {
        std::string text, caption;
        LauncherBoxIcon icon;
    };
    // One call of StartProgram or OpenDocument, recorded whether or not it is made to succeed.
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        // True for OpenDocument, whose entries have no arguments.
        bool document;
    };
    std::vector<Box> boxes;
    std::vector<std::string> questions;
    std::deque<bool> answers; // No when the script runs out
    std::vector<Start> starts;
    std::vector<std::string> events; // boxes, questions, starts and closes in order
    int closes = 0;
    bool anotherInstance = false;
    std::string windowOfCaption; // a window with this caption "exists"
    std::string windowOfClass;
    // When false, both StartProgram and OpenDocument report failure after recording the call.
    bool startSucceeds = true;
    int panelRuns = 0;

    void ShowMessageBox(const std::string& text, const std::string& caption, LauncherBoxIcon icon) override {
        boxes.push_back({text, caption, icon});
        events.push_back("box:" + text);
    }
    bool AskYesNoBox(const std::string& text, const std::string&) override {
        questions.push_back(text);
        events.push_back("ask:" + text);
        bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return yes;
    }
    void ClosePanel() override {
        ++closes;
        events.push_back("close");
    }
    bool FindTopLevelWindow(const std::string& windowClass, const std::string& caption, bool) override {
        // A given class decides alone, and the caption is then ignored. The caption counts only
        // when the class is empty, and two empty names find nothing.
        if (!windowClass.empty()) return windowClass == windowOfClass;
        return !caption.empty() && caption == windowOfCaption;
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        starts.push_back({program, arguments, false});
        events.push_back("run:" + program);
        return startSucceeds;
    }
    bool OpenDocument(const std::string& document) override {
        starts.push_back({document, {}, true});
        events.push_back("open:" + document);
        return startSucceeds;
    }
    bool IsAnotherInstanceRunning() override { return anotherInstance; }
    int RunPanel() override {
        ++panelRuns;
        return 0;
    }
};

// Gives each test its own folder tree, host and launcher state. GoogleTest builds a new fixture
// object for every test, so the host's records start empty.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root + "/disc");
        std::filesystem::create_directories(m_root + "/config");
        // Whatever is kept under XDG_CONFIG_HOME now lands in the temporary directory, not in the
        // configuration of the user running the tests.
        setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to go for this language
        // to hold on every machine.
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // The launcher works with Windows paths while the helpers below write through host paths;
        // both name the same disc directory. The identity set next needs this form.
        folder = HostPathToWindows(m_root + "/disc");
        SetLauncherIdentity(folder, "autorun", "Test Product");
        ResetLauncherState();
        SetLauncherHost(&host);
    }
    void TearDown() override {
        ResetLauncherState();
        // The host is a member of the fixture and dies with it, so the launcher must not keep its
        // pointer.
        SetLauncherHost(nullptr);
    }

    // Writes a file under the launcher folder (relative host path), making its folders.
    void WriteFile(const std::string& relative, const std::string& contents) {
        std::filesystem::path p = m_root + "/disc/" + relative;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the method returns. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << contents;
    }
    std::string HostPath(const std::string& relative) const { return m_root + "/disc/" + relative; }

    // Writes a bitmap of the given size with ImageMagick (an independent maker of the files).
    void WriteBitmap(const std::string& relative, int width, int height, const std::string& colour = "red") {
        std::filesystem::path p = HostPath(relative);
        std::filesystem::create_directories(p.parent_path());
        std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " xc:" + colour + " -type TrueColor BMP3:'" + p.string() + "'";
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on without its bitmap. The same holds for the registry helpers.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void SetRegistryString(HKEY hive, const std::string& key, const std::string& name,
                           const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(hive, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr), 0);
        // The stored size includes the final NUL that c_str() supplies: "abc" is written as 4
        // bytes.
        RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(opened);
    }
    // Writes the bytes exactly as given under any type, so the caller chooses the byte order and
    // whether a string has its final NUL.
    void SetRegistryValue(HKEY hive, const std::string& key, const std::string& name, DWORD type,
                          const std::vector<BYTE>& data) {
        HKEY opened = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(hive, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr), 0);
        RegSetValueExA(opened, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(opened);
    }

    CScriptedHost host;
    std::string folder; // the launcher folder, Windows form

private:
    test_support::CTempFolder m_Temp{"launcher_test"};
    // Initialised from m_Temp, which must therefore stay declared before it: members are set up in
    // the order of their declaration.
    std::string m_root = m_Temp.String();
};
