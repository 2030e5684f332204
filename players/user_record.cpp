// The connected user's record: what the game core reads of it.
#include "players/user_record.h"

#include "shell/app_state.h"

int GetCurrentUserLanguage() {
    const UserRecord* user = GetCurrentUserRecord();
    return user && user->language == 1 ? 1 : 0;
}
