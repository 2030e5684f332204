// The game core's services that are not built yet: no CrossAgrams mode; the open games are closed
// by their rooms. Each entry goes when its real definition lands.
#include "core/crossagrams_mode.h"
#include "core/game_registry.h"
#include "core/move_list_panel.h"
#include "core/turn_classic.h"

CCrossAgrams* NewCrossAgramsMode() {
    return nullptr;
}
void DeleteCrossAgramsMode(CCrossAgrams*) {}
void StepCrossAgramsGame(CGame*) {}
void CloseAllGames() {}
