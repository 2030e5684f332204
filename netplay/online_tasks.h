// The online client's tasks: their ids, the records they carry (owned copies, never a borrowed
// directory record), and what frees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/game_settings.h"

enum OnlineTaskId : int32_t {
    TASK_WAITRESULTS = -1,
    TASK_READY = 0,
    INET_GET_CONFIG = 4,
    INET_CONNECT_ON = 5,
    INET_LOG_IN = 6,
    INET_LOG_OUT = 7,
    INET_CREATE_ACCOUNT = 8,
    INET_SEND_MESSAGE = 9,
    INET_LOG_IN_WAIT_MODULE = 10,
    INET_JOIN_WAIT_MODULE = 11,
    INET_LOG_IN_LOBBY = 12,
    INET_JOIN_LOBBY = 13,
    INET_CREATE_ROOM = 14,
    INET_LOBBY_LEAVEGROUP = 15,
    INET_LOBBY_REFRESHGROUP = 16,
    INET_GETGROUP_INFO = 17,
    INET_LOBBY_GETROOMINFO = 18,
    INET_GETGROUP_AllINFO = 19,
    INET_GETROOM_INFO = 20,
    INET_JOIN_GAME = 21,
    INET_SEND_INFO = 22,
    INET_LOBBY_GETPLYERGROUPS = 23,
    INET_LADDER_SENDQUERY = 24,
    INET_IRC_INIT = 25,
    INET_IRC_CONNECT = 26,
    INET_IRC_LOGIN = 27,
    INET_LOGIN_SEND_PLAYER_INFO = 28,
    INET_JOIN_IRC_CHANNEL = 29,
    INET_LEAVE_IRC_CHANNEL = 30,
    INET_SEND_PUBLIC_MESSAGE = 31,
    INET_SEND_PRIVATE_MESSAGE = 32,
    INET_FRIENDS_LOGIN = 33,
    INET_FRIENDS_ADDFRIEND = 34,
    INET_FRIENDS_DELFRIEND = 35,
    INET_FRIENDS_IGNOREFRIEND = 36,
    INET_FRIENDS_UNIGNOREFRIEND = 37,
    INET_FRIENDS_GETIGNOREDLIST = 38,
    INET_FRIENDS_PAGEPLAYER = 39,
    INET_GAME_READY = 40,
    INET_GAME_START = 41,
    INET_GAME_FINISH = 42,
    INET_KICK_PLAYER = 43,
    INET_GAME_CONNECTED = 44,
    INET_SET_OK_CODE = 45,
};

// A task's name ("?" for an id without one).
const char* OnlineTaskName(int32_t id);

// How long a waiting task waits for its answer before it is abandoned.
constexpr uint32_t kTaskTimeout = 20000;
// Whether a task of that id may wait for its answer without limit.
bool TaskWaitsWithoutLimit(int32_t id);

// ---- Task records (each owned by its task; FreeTaskData frees it by the task's id)

// A group named by its ids (tasks 13, 15, 17, 19, 21, 41, 42).
struct GroupTaskData {
    int32_t kind = 0; // 0 a room, else a game
    int32_t groupId = 0;
    int32_t serverId = 0;
    int32_t parentId = 0;
    std::vector<uint8_t> config; // a game's configuration block (task 41)
};

// The game to create (task 14).
struct CreateGameTaskData {
    int32_t parentId = 0;
    int32_t serverId = 0;
    std::string name;
    int32_t maxPlayers = 0;
    GameSettings settings = {};
};

// One name, and a text for the tasks that carry one (tasks 32, 34 to 37, 39, 43, 31's line).
struct NameTaskData {
    std::string name;
    std::string text;
    int32_t groupId = 0;
    int32_t serverId = 0;
};

// A ladder query (task 24): who builds the request, who reads the answer, and their two values.
typedef bool (*LADDER_REQUEST_BUILDER)(int32_t value, int32_t kind);
typedef void (*LADDER_REPLY_HANDLER)(uint8_t status, int32_t code, int32_t requestId, int32_t value, int32_t kind);
struct LadderTaskData {
    LADDER_REQUEST_BUILDER builder = nullptr;
    LADDER_REPLY_HANDLER handler = nullptr;
    int32_t value = 0;
    int32_t kind = 0;
};

// The player maximum a game is created with: none below 2 (0: nothing is sent), at most 16,
// and at most 4 outside Duplicate.
int32_t CreateGamePlayerMax(int32_t requested, int32_t mode);

// Frees the data of a task of that id (the task queue's deleter).
void FreeTaskData(int32_t id, void* data);
