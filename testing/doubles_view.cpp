// Stand-ins for the frame positions of the user's layout file, the board view as the game's
// tests watch it (started on a window of its own, its presented frames counted), and the
// pictures the tests give the archive and the skin.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/gravik/engine.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "platform/skinlor/skinlor.h"
#include "shell/app_state.h"
#include "shell/layout_cameras.h"
#include "shell/skin_setup.h"
#include "testing/service_doubles.h"
#include "view/board_scene.h"

namespace services {

static std::map<std::string, std::vector<uint8_t>> s_SkinPictures;
static std::vector<std::string> s_ArchiveFiles;
static bool s_bSkinSetUp = false;

static std::string HostPath(const std::string& windowsPath) {
    std::string host;
    MapPathToHost(windowsPath.c_str(), &host);
    return host;
}

static std::vector<uint8_t> BmpBytes(const BITMAPINFO* dib) {
    std::string path = std::string(GetProgramFolder()) + "\\picture_double.bmp";
    std::vector<uint8_t> bytes;
    if (!dibWriteFile(path.c_str(), dib)) return bytes;
    std::ifstream in(HostPath(path), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    DeleteFileA(path.c_str());
    return bytes;
}

static void WriteText(const std::string& windowsPath, const std::string& text) {
    std::filesystem::path host = HostPath(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << text;
}

void AddArchivePicture(const char* name, const BITMAPINFO* dib) {
    std::string path = std::string(GetProgramFolder()) + "\\" + name;
    if (dibWriteFile(path.c_str(), dib)) s_ArchiveFiles.push_back(path);
}

void AddSkinPicture(const char* name, const BITMAPINFO* dib) {
    s_SkinPictures[name] = BmpBytes(dib);
    std::string data = GetDataFolder();
    WriteText(data + "\\Themes\\standard_theme.ini", "[settings]\nskin=standard_skin.ini\nambiance=none\n");
    WriteText(data + "\\Skin\\standard_skin.ini",
              "[properties]\nname=Test\n[configuration files]\nGUIResources=test\\GUIResources\n");
    std::vector<SkinResourceEntry> entries;
    for (const auto& [picture, bytes] : s_SkinPictures) entries.push_back({picture, bytes});
    std::string container = data + "\\Skin\\test\\GUIResources";
    WriteText(container, "");
    WriteSkinResourceContainer(container.c_str(), entries);
    if (s_bSkinSetUp) ReleaseSkin(GetModuleHandleA(nullptr));
    s_bSkinSetUp = SetUpSkin() != 0;
}

void ClearPictures() {
    for (const std::string& path : s_ArchiveFiles) DeleteFileA(path.c_str());
    s_ArchiveFiles.clear();
    s_SkinPictures.clear();
    if (s_bSkinSetUp) ReleaseSkin(GetModuleHandleA(nullptr));
    s_bSkinSetUp = false;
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

