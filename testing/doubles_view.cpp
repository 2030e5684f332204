// The board view as the game's tests watch it: started on a window of its own, its presented
// frames counted; and the archive's and the skin's pictures the tests give.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gravik/engine.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/skin_setup.h"
#include "testing/service_doubles.h"
#include "view/board_scene.h"

namespace services {

// The pictures the archive and the skin give, by name; each answer is a copy the caller frees.
static std::map<std::string, BITMAPINFO*> s_ArchivePictures, s_SkinPictures;

static void Put(std::map<std::string, BITMAPINFO*>& into, const char* name, const BITMAPINFO* dib) {
    auto it = into.find(name);
    if (it != into.end()) dibFree(it->second);
    into[name] = dibDuplicate(dib);
}

// An archive picture is a loose file of the program folder, which the archives serve first.
void AddArchivePicture(const char* name, const BITMAPINFO* dib) {
    Put(s_ArchivePictures, name, dib);
    std::string path = std::string(GetProgramFolder() ? GetProgramFolder() : ".") + "\\" + name;
    dibWriteFile(path.c_str(), dib);
}

static void MakeSkinManager();
static void DropSkinManager();

// A skin picture joins the pictures of the current "GUIResources" manager.
void AddSkinPicture(const char* name, const BITMAPINFO* dib) {
    Put(s_SkinPictures, name, dib);
    MakeSkinManager();
}

void ClearPictures() {
    DropSkinManager();
    for (auto& [name, dib] : s_ArchivePictures)
        DeleteFileA((std::string(GetProgramFolder() ? GetProgramFolder() : ".") + "\\" + name).c_str());
    for (auto* map : {&s_ArchivePictures, &s_SkinPictures}) {
        for (auto& [name, dib] : *map) dibFree(dib);
        map->clear();
    }
}

int g_nPresentedFrames = 0;

static void CountPresent(HWND, const RenderTarget*, void*) {
    ++g_nPresentedFrames;
}

static LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

BoardViewWatch::BoardViewWatch(int width, int height) {
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WatchWindowProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = "LxBoardViewWatch";
        s_bRegistered = RegisterClassA(&wc) != 0;
    }
    window = CreateWindowExA(0, "LxBoardViewWatch", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                             nullptr, nullptr, nullptr);
    ForgetBoardViewWindow();
    Start3DView(window);
    RECT rect = {0, 0, width, height};
    SetBoardViewRect(&rect);
    SetPresentHook(CountPresent, nullptr);
    g_nPresentedFrames = 0;
}

BoardViewWatch::~BoardViewWatch() {
    SetPresentHook(nullptr, nullptr);
    ShutDown3DView();
    ForgetBoardViewWindow();
    if (window) DestroyWindow(window);
}

} // namespace services

// The skin's pictures as a real resource manager of the skin library, made again from the
// pictures added since it was last made.
namespace services {
static HMODULE s_Manager = nullptr;

static void DropSkinManager() {
    if (s_Manager && GetGUIResourcesManager() == s_Manager) SetGUIResourcesManager(nullptr);
    if (s_Manager) DeleteResourceManager(s_Manager);
    s_Manager = nullptr;
}

static void MakeSkinManager() {
    DropSkinManager();
    SetGUIResourcesManager(nullptr);
    std::vector<SkinResourceEntry> entries;
    for (auto& [name, dib] : s_SkinPictures) {
        size_t size = dibSize(dib);
        SkinResourceEntry e;
        e.name = name;
        e.bmp.resize(14 + size);
        const uint32_t fileSize = static_cast<uint32_t>(14 + size);
        const uint32_t bits = static_cast<uint32_t>(14 + size - dib->bmiHeader.biSizeImage);
        uint8_t header[14] = {'B', 'M'};
        for (int i = 0; i < 4; ++i) {
            header[2 + i] = static_cast<uint8_t>(fileSize >> (8 * i));
            header[10 + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
        std::memcpy(e.bmp.data(), header, 14);
        std::memcpy(e.bmp.data() + 14, dib, size);
        entries.push_back(std::move(e));
    }
    if (entries.empty()) return;
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/lexadore_test_skin_" + std::to_string(getpid()) + ".lxsr";
    if (WriteSkinResourceContainer(path.c_str(), entries)) s_Manager = CreateResourceManager(path.c_str());
    std::remove(path.c_str());
    SetGUIResourcesManager(s_Manager);
}
} // namespace services
