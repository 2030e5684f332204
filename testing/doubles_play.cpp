// The stand-ins of testing/doubles_play.h.
#include "testing/doubles_play.h"

#include <cstring>

#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace play_services {

std::map<std::string, std::string> g_SkinProperties;
bool g_bChampionshipAuto = false;

void Reset() {
    g_SkinProperties.clear();
    g_bChampionshipAuto = false;
}

} // namespace play_services

using namespace play_services;

// Shell: skins.
void GetSkinProperty(LPCSTR skinFile, LPCSTR key, LPSTR value) {
    services::g_Calls.push_back(std::string("GetSkinProperty(") + skinFile + ", " + key + ")");
    auto it = g_SkinProperties.find(std::string(skinFile) + "/" + key);
    std::string text = it == g_SkinProperties.end() ? "" : it->second;
    strncpy(value, text.c_str(), THEME_NAME_SIZE - 1);
    value[THEME_NAME_SIZE - 1] = 0;
}

// Shell: sound levels.
void SetMusicVolume(int level) {
    services::g_Calls.push_back("SetMusicVolume(" + std::to_string(level) + ")");
}
HRESULT SetSoundVolume(int level) {
    services::g_Calls.push_back("SetSoundVolume(" + std::to_string(level) + ")");
    return S_OK;
}

// Rooms: the championship's tournament.
bool IsChampionshipAutoPlaying() {
    return g_bChampionshipAuto;
}
