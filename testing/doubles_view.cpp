// Stand-ins for the frame positions of the user's layout file, and the board view as the game's
// tests watch it: started on a window of its own, its presented frames counted.
#include <cstring>
#include <map>
#include <string>

#include "platform/gravik/engine.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/archives.h"
#include "shell/layout_cameras.h"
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

void AddArchivePicture(const char* name, const BITMAPINFO* dib) {
    Put(s_ArchivePictures, name, dib);
}

void AddSkinPicture(const char* name, const BITMAPINFO* dib) {
    Put(s_SkinPictures, name, dib);
}

void ClearPictures() {
    for (auto* map : {&s_ArchivePictures, &s_SkinPictures}) {
        for (auto& [name, dib] : *map) dibFree(dib);
        map->clear();
    }
}

static BITMAPINFO* CopyOf(const std::map<std::string, BITMAPINFO*>& from, const char* name) {
    auto it = name ? from.find(name) : from.end();
    return it == from.end() ? nullptr : dibDuplicate(it->second);
}

float g_LayoutBoardPosition[3] = {0.0809f, 3.0549f, 0.7303f};
float g_LayoutRackPosition[3] = {-0.9771f, -8.7146f, 10.0f};
int g_nPresentedFrames = 0;

void ResetLayoutPositions() {
    const float board[3] = {0.0809f, 3.0549f, 0.7303f}, rack[3] = {-0.9771f, -8.7146f, 10.0f};
    std::memcpy(g_LayoutBoardPosition, board, sizeof board);
    std::memcpy(g_LayoutRackPosition, rack, sizeof rack);
}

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

void LoadBoardCamera(float* position) {
    std::memcpy(position, services::g_LayoutBoardPosition, sizeof services::g_LayoutBoardPosition);
}
void LoadRackCamera(float* position) {
    std::memcpy(position, services::g_LayoutRackPosition, sizeof services::g_LayoutRackPosition);
}
void SaveBoardCamera(const float* position) {
    services::g_Calls.push_back("SaveBoardCamera");
    std::memcpy(services::g_LayoutBoardPosition, position, sizeof services::g_LayoutBoardPosition);
}
void SaveRackCamera(const float* position) {
    services::g_Calls.push_back("SaveRackCamera");
    std::memcpy(services::g_LayoutRackPosition, position, sizeof services::g_LayoutRackPosition);
}

void* LoadMainArchiveItem(LPCSTR name) {
    return services::CopyOf(services::s_ArchivePictures, name);
}
void FreeArchiveItem(void* item) {
    dibFree(static_cast<BITMAPINFO*>(item));
}
HMODULE GetGUIResourcesManager() {
    static int s_Manager;
    return reinterpret_cast<HMODULE>(&s_Manager);
}
BITMAPINFO* guiLoadDibResStr(HMODULE manager, LPCSTR name) {
    return manager ? services::CopyOf(services::s_SkinPictures, name) : nullptr;
}
