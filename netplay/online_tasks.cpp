// The online client's tasks: their names, which may wait without limit, and what frees their
// records.
#include "netplay/online_tasks.h"

// The table is kept by hand beside the enum, so a new task id needs its own row here or its name
// comes out as "?". The result points at a string literal: it stays valid for the whole run and
// the caller must not free it.
const char* OnlineTaskName(int32_t id) {
    static const struct {
        int32_t id;
        const char* name;
    } kNames[] = {
        {TASK_WAITRESULTS, "TASK_WAITRESULTS"},
        {TASK_READY, "TASK_READY"},
        {INET_GET_CONFIG, "INET_GET_CONFIG"},
        {INET_CONNECT_ON, "INET_CONNECT_ON"},
        {INET_LOG_IN, "INET_LOG_IN"},
        {INET_LOG_OUT, "INET_LOG_OUT"},
        {INET_CREATE_ACCOUNT, "INET_CREATE_ACCOUNT"},
        {INET_SEND_MESSAGE, "INET_SEND_MESSAGE"},
        {INET_LOG_IN_WAIT_MODULE, "INET_LOG_IN_WAIT_MODULE"},
        {INET_JOIN_WAIT_MODULE, "INET_JOIN_WAIT_MODULE"},
        {INET_LOG_IN_LOBBY, "INET_LOG_IN_LOBBY"},
        {INET_JOIN_LOBBY, "INET_JOIN_LOBBY"},
        {INET_CREATE_ROOM, "INET_CREATE_ROOM"},
        {INET_LOBBY_LEAVEGROUP, "INET_LOBBY_LEAVEGROUP"},
        {INET_LOBBY_REFRESHGROUP, "INET_LOBBY_REFRESHGROUP"},
        {INET_GETGROUP_INFO, "INET_GETGROUP_INFO"},
        {INET_LOBBY_GETROOMINFO, "INET_LOBBY_GETROOMINFO"},
        {INET_GETGROUP_AllINFO, "INET_GETGROUP_AllINFO"},
        {INET_GETROOM_INFO, "INET_GETROOM_INFO"},
        {INET_JOIN_GAME, "INET_JOIN_GAME"},
        {INET_SEND_INFO, "INET_SEND_INFO"},
        {INET_LOBBY_GETPLYERGROUPS, "INET_LOBBY_GETPLYERGROUPS"},
        {INET_LADDER_SENDQUERY, "INET_LADDER_SENDQUERY"},
        {INET_IRC_INIT, "INET_IRC_INIT"},
        {INET_IRC_CONNECT, "INET_IRC_CONNECT"},
        {INET_IRC_LOGIN, "INET_IRC_LOGIN"},
        {INET_LOGIN_SEND_PLAYER_INFO, "INET_LOGIN_SEND_PLAYER_INFO"},
        {INET_JOIN_IRC_CHANNEL, "INET_JOIN_IRC_CHANNEL"},
        {INET_LEAVE_IRC_CHANNEL, "INET_LEAVE_IRC_CHANNEL"},
        {INET_SEND_PUBLIC_MESSAGE, "INET_SEND_PUBLIC_MESSAGE"},
        {INET_SEND_PRIVATE_MESSAGE, "INET_SEND_PRIVATE_MESSAGE"},
        {INET_FRIENDS_LOGIN, "INET_FRIENDS_LOGIN"},
        {INET_FRIENDS_ADDFRIEND, "INET_FRIENDS_ADDFRIEND"},
        {INET_FRIENDS_DELFRIEND, "INET_FRIENDS_DELFRIEND"},
        {INET_FRIENDS_IGNOREFRIEND, "INET_FRIENDS_IGNOREFRIEND"},
        {INET_FRIENDS_UNIGNOREFRIEND, "INET_FRIENDS_UNIGNOREFRIEND"},
        {INET_FRIENDS_GETIGNOREDLIST, "INET_FRIENDS_GETIGNOREDLIST"},
        {INET_FRIENDS_PAGEPLAYER, "INET_FRIENDS_PAGEPLAYER"},
        {INET_GAME_READY, "INET_GAME_READY"},
        {INET_GAME_START, "INET_GAME_START"},
        {INET_GAME_FINISH, "INET_GAME_FINISH"},
        {INET_KICK_PLAYER, "INET_KICK_PLAYER"},
        {INET_GAME_CONNECTED, "INET_GAME_CONNECTED"},
        {INET_SET_OK_CODE, "INET_SET_OK_CODE"},
    };
    // Ids are matched by value, not used as an index, because they start at -1 and leave a gap: 0
    // finds TASK_READY, while 1 to 3 match no row and fall through to "?".
    for (auto& n : kNames)
        if (n.id == id) return n.name;
    return "?";
}

// An id not listed here, a newly added one included, gets false: INET_LOG_IN (6) gives true,
// INET_JOIN_LOBBY (13) false.
bool TaskWaitsWithoutLimit(int32_t id) {
    switch (id) {
    case INET_CONNECT_ON:
    case INET_LOG_IN:
    case INET_LOG_OUT:
    case INET_CREATE_ACCOUNT:
    case INET_LOG_IN_WAIT_MODULE:
    case INET_JOIN_WAIT_MODULE:
    case INET_LOG_IN_LOBBY:
    case INET_LADDER_SENDQUERY: return true;
    default: return false;
    }
}

// A request below 2, negative ones included, gives 0 and is not raised to 2, so the caller can
// tell a refusal from a size. Larger requests are cut down: 20 becomes 16 in kModeDuplicate and 4
// in another mode, while 3 stays 3 in both.
int32_t CreateGamePlayerMax(int32_t requested, int32_t mode) {
    if (requested < 2) return 0;
    if (requested > 16) requested = 16;
    if (mode != kModeDuplicate && requested > 4) requested = 4;
    return requested;
}

// The pointer has lost its type, so the id alone picks the destructor. It must be the id the
// record was made for, and the record must come from new: a delete through the wrong type is
// undefined behaviour. The caller's pointer is not cleared, so it must not be used or freed again.
void FreeTaskData(int32_t id, void* data) {
    if (!data) return;
    // A task that starts to carry a record needs a case here, otherwise it reaches the default and
    // the record leaks.
    switch (id) {
    case INET_JOIN_LOBBY:
    case INET_LOBBY_LEAVEGROUP:
    case INET_GETGROUP_INFO:
    case INET_GETGROUP_AllINFO:
    case INET_JOIN_GAME:
    case INET_GAME_START:
    // The cast matters beyond the memory block itself: the destructor also releases the config
    // vector.
    case INET_GAME_FINISH: delete static_cast<GroupTaskData*>(data); break;
    case INET_CREATE_ROOM: delete static_cast<CreateGameTaskData*>(data); break;
    // Only the record goes; its builder and handler are plain function pointers and own nothing.
    case INET_LADDER_SENDQUERY: delete static_cast<LadderTaskData*>(data); break;
    case INET_SEND_PUBLIC_MESSAGE:
    case INET_SEND_PRIVATE_MESSAGE:
    case INET_FRIENDS_ADDFRIEND:
    case INET_FRIENDS_DELFRIEND:
    case INET_FRIENDS_IGNOREFRIEND:
    case INET_FRIENDS_UNIGNOREFRIEND:
    case INET_FRIENDS_PAGEPLAYER:
    case INET_LEAVE_IRC_CHANNEL:
    case INET_KICK_PLAYER: delete static_cast<NameTaskData*>(data); break;
    default: break; // the other tasks carry nothing
    }
}
