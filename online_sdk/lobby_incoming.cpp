// The lobby module's handlers: each takes its message from the lobby queue, reads it by position
// and raises its slot. A message that does not read whole raises nothing.
#include "online_sdk/lobby_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/module_base.h"

#include <cstring>

namespace {

// A text item of at most max characters; a longer one does not read.
template <size_t N>
bool Text(const clDataList& list, unsigned n, char (&buffer)[N]) {
    // N is taken from the array itself, terminator included, so the limit follows the field's
    // declaration; a plain pointer would not compile here.
    return WholeTextItem(list, n, buffer, N);
}

// Optional byte item: read when it is a non-empty binary item, copied whole with a NUL after it.
struct Bytes {
    // Holds the item plus one NUL, which Count leaves out: a 3-byte item is stored as 4 bytes and
    // counted as 3. A missing or empty item gives a null pointer and 0. Pointer leads into this
    // vector, so it is good only until the next Read or the end of the object.
    ExtAlloc::vector<uint8_t> data;
    void Read(const clDataList& list, unsigned n) {
        const clDataBin* item = nullptr;
        data.clear();
        if (list.GetBinaryItem(n, item) && item->Size() > 0) {
            data.assign(item->begin(), item->end());
            data.push_back(0);
        }
    }
    const uint8_t* Pointer() const { return data.empty() ? nullptr : data.data(); }
    int32_t Count() const { return data.empty() ? 0 : int32_t(data.size() - 1); }
};

// One lobby or room as it comes in a list. Kind 0 ends after item 13; other kinds must also carry
// items 14 to 19. RaiseDescription picks the slot by the same kind.
struct GroupDescription {
    uint16_t kind = 0;
    char name[kGroupNameMax + 1] = "";
    int32_t group = 0, server = 0, parent = 0, flags = 0;
    uint16_t value6 = 0;
    char text7[kGroupHostMax + 1] = "", text8[kGroupText8Max + 1] = "", text9[kGroupGameIdMax + 1] = "";
    Bytes bytes;
    int32_t item11 = 0, item12 = 0, item13 = 0, item14 = 0, item15 = 0;
    char text16[kGameText16Max + 1] = "", text17[kGameText16Max + 1] = "";
    char text18[kGameText18Max + 1] = "", text19[kGameText19Max + 1] = "";

    bool Read(const clDataList& l) {
        if (!l.GetShort(0, kind) || !Text(l, 1, name) || !l.GetLong(2, group) || !l.GetLong(3, server) ||
            !l.GetLong(4, parent) || !l.GetLong(5, flags) || !l.GetShort(6, value6) || !Text(l, 7, text7) ||
            !Text(l, 8, text8) || !Text(l, 9, text9))
            return false;
        // The bytes may be missing or of another type without failing the read, but they keep
        // their place: the next value is still item 11.
        bytes.Read(l, 10);
        if (!l.GetLong(11, item11) || !l.GetLong(12, item12) || !l.GetLong(13, item13)) return false;
        // Items 14 to 19 keep their zero and empty defaults for kind 0, and RaiseDescription does
        // not pass them on for it.
        if (kind == 0) return true;
        return l.GetLong(14, item14) && l.GetLong(15, item15) && Text(l, 16, text16) && Text(l, 17, text17) &&
               Text(l, 18, text18) && Text(l, 19, text19);
    }
};

} // namespace

// Has to agree with the switch in Handle, which uses names where this table uses numbers. A code
// listed here without a case there would still have its message taken from the queue, and Handle
// would then return false.
bool CLobbyModule::Handles(uint16_t code) {
    static const uint16_t kCodes[] = {6,  8,  9,  10, 12, 14, 15, 17, 18, 21, 23, 24, 27,  30,
                                      31, 32, 33, 36, 40, 41, 42, 43, 45, 46, 50, 51, 53,  54,
                                      55, 56, 57, 59, 61, 62, 63, 64, 65, 66, 69, 71, 106, 151};
    for (uint16_t known : kCodes)
        if (known == code) return true;
    return false;
}

// The message is taken before the switch, so one that its handler cannot read is used up as well
// and not tried again. False means that there was no message, that it did not read or that it was
// not wanted. True mostly means a raised slot, but a room turned away by the game filter gives
// true as well.
bool CLobbyModule::Handle(uint16_t code) {
    NextMessage(code);
    if (!m_current) return false;
    switch (code) {
    // Needs nothing from the message's list, only the tag of the server it came from.
    case LB_WAKEUP: RaiseSlot(m_callbacks->m_InfoRefresh, m_current->m_sourceTag); return true;
    case LB_GROUPLEAVE:
    case LB_GAMESTART:
    case LB_MATCHSTART:
    case LB_MATCHRESULTS:
    case LB_UPDATEGROUPSETTINGS:
    case LB_GAMEREADY:
    case LB_GAMEUPDATEINFO: return OnAnswerGroup(code);
    case LB_LOBBYLOGIN:
    case kLobbySetPlayerInfo: return OnAnswerOnly(code);
    case LB_GROUPINFOGET: return OnGroupInfoFailed();
    case LB_PLAYERKICK: return OnPlayerKick();
    case LB_ROOMCREATE: return OnRoomCreate();
    case LB_PARENTGROUPIDGET: return OnParentGroup();
    case kLobbyServerLost: return OnServerLost();
    case LB_LOBBYJOIN:
    case LB_ROOMJOIN: return OnJoin(code);
    case LB_MASTERNEW: return OnMasterNew();
    case LB_UPDATEPING: return OnUpdatePing();
    case LB_PLAYERBAN:
    case LB_PLAYERUNBAN: return OnGroupText(code);
    case kLobbyEnd: return EndIfNoServer();
    case LB_MATCHFINISH: return OnMatchFinish();
    case kLobbyGroupBytes: return OnGroupBytes();
    case LB_MEMBERGROUPJOIN: return OnMemberJoin();
    case LB_MEMBERGROUPLEAVE: return OnMemberLeave();
    case LB_GROUPINFO: return OnGroupInfo();
    case LB_GROUPNEW: return OnGroupNew();
    case LB_GROUPREMOVE: return OnGroupRemove();
    case LB_GAMESTARTED: return OnGameStarted();
    case LB_GROUPCONFIGUPDATE:
    case LB_MATCHSTARTED: return OnGroupValue(code);
    case LB_MASTERCHANGE: return OnMasterChange();
    case kLobbyKickedOut:
    case kLobbyBanned: return OnPushText(code);
    case LB_PLAYERBANNEDLIST: return OnBannedList();
    case LB_MATCHREADY: return OnMatchReady();
    case kLobbyPlayerInfo: return OnPlayerInfo();
    case LB_PLAYERUPDATESTATUS: return OnPlayerStatus();
    case kLobbyFinalResults: return OnFinalResults();
    case LB_PLAYERGROUPGET: return OnPlayerGroups();
    case LB_GMMEMBERSLIST: return OnGameMembers();
    default: return false;
    }
}

// ---- answers

// The answer's data list (D) and where its values start: one place on from a failure code.
static const clDataList* AnswerData(const CCurMessage& message, unsigned& shift, uint8_t status) {
    clDataList* items = nullptr;
    clDataList* data = nullptr;
    // A failed answer puts its code in front of the values. Success with group 7 is {7, ...} and
    // the group is read at 0; failure is {code, 7, ...} and it is read at 1. The data list lies
    // two levels down, as item 1 of the message's item 1. Callers must test for null before they
    // use the shift.
    shift = status == PWFAIL ? 1 : 0;
    if (!message.m_list->GetListItem(1, items) || !items->GetListItem(1, data)) return nullptr;
    return data;
}

// These answers carry nothing beyond status and code, so the data list is not looked at.
bool CLobbyModule::OnAnswerOnly(uint16_t code) {
    uint8_t s = 0;
    int32_t e = 0;
    if (!ReadReply(code, s, e)) return false;
    if (code == LB_LOBBYLOGIN)
        RaiseSlot(m_callbacks->m_LoginReply, s, e);
    else
        RaiseSlot(m_callbacks->m_SetPlayerInfoReply, s, e);
    return true;
}

// Shared by the answers whose first value is the group. The group is required on failure too, so
// that the game can tell which request failed.
bool CLobbyModule::OnAnswerGroup(uint16_t code) {
    uint8_t s = 0;
    int32_t e = 0, group = 0;
    unsigned shift = 0;
    if (!ReadReply(code, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(shift, group)) return false;
    int32_t server = m_current->m_sourceTag;
    switch (code) {
    case LB_GROUPLEAVE: RaiseSlot(m_callbacks->m_GroupLeaveReply, s, e, group, server); break;
    case LB_GAMESTART: RaiseSlot(m_callbacks->m_StartGameReply, s, e, group, server); break;
    case LB_MATCHSTART: RaiseSlot(m_callbacks->m_StartMatchReply, s, e, group, server); break;
    // The one slot of this switch that does not get the server.
    case LB_MATCHRESULTS: RaiseSlot(m_callbacks->m_SubmitMatchResultReply, s, e, group); break;
    case LB_UPDATEGROUPSETTINGS: RaiseSlot(m_callbacks->m_UpdateRoomConfigReply, s, e, group, server); break;
    case LB_GAMEREADY: RaiseSlot(m_callbacks->m_GameReadyReply, s, e, group, server); break;
    // Takes LB_GAMEUPDATEINFO, the only code Handle sends here that has no case above. Another
    // code added to that group in Handle needs its own case, or it would be raised as a game info
    // reply.
    default: RaiseSlot(m_callbacks->m_UpdateGameInfoReply, s, e, group, server); break;
    }
    return true;
}

// Accepts only the failure; an answer with success raises nothing here. Since the status is
// PWFAIL, the group is at the fixed place 1, after the code.
bool CLobbyModule::OnGroupInfoFailed() {
    uint8_t s = 0;
    int32_t e = 0, group = 0;
    unsigned shift = 0;
    if (!ReadReply(LB_GROUPINFOGET, s, e) || s != PWFAIL) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(1, group)) return false;
    RaiseSlot(m_callbacks->m_GroupInfoFailed, s, e, group);
    return true;
}

// The values are the group and then the player's name; the slot takes them the other way round.
bool CLobbyModule::OnPlayerKick() {
    uint8_t s = 0;
    int32_t e = 0, group = 0;
    unsigned shift = 0;
    char player[kLobbyNameMax + 1] = "";
    if (!ReadReply(LB_PLAYERKICK, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(shift, group) || !Text(*d, shift + 1, player)) return false;
    RaiseSlot(m_callbacks->m_PlayerKickReply, s, e, static_cast<const char*>(player), group,
              m_current->m_sourceTag);
    return true;
}

bool CLobbyModule::OnRoomCreate() {
    uint8_t s = 0;
    int32_t e = 0, group = 0, server = 0;
    unsigned shift = 0;
    char name[kGroupNameMax + 1] = "";
    if (!ReadReply(LB_ROOMCREATE, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    // The name is item 1 in both forms, {group, name, server} on success and {code, name} on
    // failure, so the shift is not used. A failure is raised with group and server 0.
    if (!d || !Text(*d, 1, name)) return false;
    if (s == PWSUCCESS) {
        if (!d->GetLong(0, group) || !d->GetLong(2, server)) return false;
        // Done before the slot is raised, so the new room is already known when the game's
        // callback runs.
        if (m_servers) m_servers->AddKnownGroup(group, server);
    }
    RaiseSlot(m_callbacks->m_CreateRoomReply, s, e, static_cast<const char*>(name), group, server);
    return true;
}

bool CLobbyModule::OnParentGroup() {
    uint8_t s = 0;
    int32_t e = 0, group = 0, parent = 0;
    unsigned shift = 0;
    if (!ReadReply(LB_PARENTGROUPIDGET, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(shift, group)) return false;
    // Success is {group, parent} and failure {code, group}. Item 1 is therefore the parent only on
    // success, and the status has to be tested before it is read; a failure is raised with parent
    // 0.
    if (s == PWSUCCESS && !d->GetLong(1, parent)) return false;
    RaiseSlot(m_callbacks->m_ParentGroupIDReply, s, e, group, m_current->m_sourceTag, parent);
    return true;
}

// While the module is not active the message is used up without telling the game.
bool CLobbyModule::OnServerLost() {
    if (!m_active) return false;
    RaiseSlot(m_callbacks->m_Disconnection, m_current->m_sourceTag);
    return true;
}

bool CLobbyModule::OnJoin(uint16_t code) {
    uint8_t s = 0;
    int32_t e = 0, group = 0;
    unsigned shift = 0;
    char text[kLobbyTextMax + 1] = "";
    if (!ReadReply(code, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(shift, group)) return false;
    // The text may be missing and is then raised as empty. One that is there but does not read
    // drops the whole answer.
    if (d->GetItem(shift + 1) && !CutTextItem(*d, shift + 1, text)) return false;
    RaiseSlot(code == LB_LOBBYJOIN ? m_callbacks->m_JoinLobbyReply : m_callbacks->m_JoinRoomReply, s, e,
              static_cast<const char*>(text), group, m_current->m_sourceTag);
    return true;
}

// The text comes before the number here, the reverse of the order in OnPlayerKick and OnGroupText.
bool CLobbyModule::OnMasterNew() {
    uint8_t s = 0;
    int32_t e = 0, value = 0;
    unsigned shift = 0;
    char text[kLobbyTextMax + 1] = "";
    if (!ReadReply(LB_MASTERNEW, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !Text(*d, shift, text) || !d->GetLong(shift + 1, value)) return false;
    RaiseSlot(m_callbacks->m_MasterNewReply, s, e, static_cast<const char*>(text), value,
              m_current->m_sourceTag);
    return true;
}

// Ban and unban answers have the same form, {group, text} after the shift, and differ only in the
// slot.
bool CLobbyModule::OnGroupText(uint16_t code) {
    uint8_t s = 0;
    int32_t e = 0, group = 0;
    unsigned shift = 0;
    char text[kKickTextMax + 1] = "";
    if (!ReadReply(code, s, e)) return false;
    const clDataList* d = AnswerData(*m_current, shift, s);
    if (!d || !d->GetLong(shift, group) || !Text(*d, shift + 1, text)) return false;
    RaiseSlot(code == LB_PLAYERBAN ? m_callbacks->m_PlayerBanReply : m_callbacks->m_PlayerUnBanReply, s, e,
              group, m_current->m_sourceTag, static_cast<const char*>(text));
    return true;
}

// 45 and 46 carry the status as item 0 and the data list as item 1.
static bool StatusAndData(const CCurMessage& message, uint16_t code, uint8_t& s, const clDataList*& d) {
    // Unlike the answers read through AnswerData, the code sits inside item 1, in front of the
    // data list: {status, {code, {data}}}. The status is compared at its full 16 bits before it is
    // narrowed, so 256 more than a valid status does not pass for it. The outputs are written only
    // when everything has matched.
    uint16_t status = 0, answered = 0;
    clDataList* items = nullptr;
    clDataList* data = nullptr;
    if (message.m_type != LOBBY_MSG || !message.m_list->GetShort(0, status) ||
        (status != PWSUCCESS && status != PWFAIL) || !message.m_list->GetListItem(1, items) ||
        !items->GetShort(0, answered) || answered != code || !items->GetListItem(1, data))
        return false;
    s = uint8_t(status);
    d = data;
    return true;
}

bool CLobbyModule::OnMatchFinish() {
    uint8_t s = 0;
    const clDataList* d = nullptr;
    int32_t e = 0, group = 0;
    if (!StatusAndData(*m_current, LB_MATCHFINISH, s, d)) return false;
    // Failure carries {code, group} and success only {group}, so the group's place depends on the
    // status.
    if (s == PWFAIL ? !(d->GetLong(0, e) && d->GetLong(1, group)) : !d->GetLong(0, group)) return false;
    RaiseSlot(m_callbacks->m_MatchFinishReply, s, e, group, m_current->m_sourceTag);
    return true;
}

bool CLobbyModule::OnGroupBytes() {
    uint8_t s = 0;
    const clDataList* d = nullptr;
    int32_t e = 0, group = 0;
    Bytes bytes;
    if (!StatusAndData(*m_current, kLobbyGroupBytes, s, d)) return false;
    if (s == PWFAIL) {
        if (!d->GetLong(0, e) || !d->GetLong(1, group)) return false;
    } else {
        if (!d->GetLong(0, group)) return false;
        // The bytes are optional on success. With none, and on failure, the slot gets a null
        // pointer and a count of 0.
        bytes.Read(*d, 1);
    }
    RaiseSlot(m_callbacks->m_GroupReply, s, e, bytes.Pointer(), bytes.Count(), group, m_current->m_sourceTag);
    return true;
}

// ---- pushes

// L: item 1 of the message; codes that name themselves in item 0 must do so.
static const clDataList* PushList(const CCurMessage& message, uint16_t code, bool checkHead) {
    clDataList* items = nullptr;
    uint16_t head = 0;
    if (message.m_type != LOBBY_MSG || !message.m_list->GetShort(0, head)) return nullptr;
    // With checkHead the first item must be the code itself. Without it any head passes except the
    // two status values, which would mean that an answer, not a push, came under this code.
    if (checkHead ? head != code : (head == PWSUCCESS || head == PWFAIL)) return nullptr;
    return message.m_list->GetListItem(1, items) ? items : nullptr;
}

// The list is {group, {name, ping}, {name, ping}, ...} and the slot is raised once for each pair.
// The loop ends at the first place that does not read, which is also how it finds the end of the
// list. Pairs before that place have been raised already; false means that there was not one.
bool CLobbyModule::OnUpdatePing() {
    const clDataList* l = PushList(*m_current, LB_UPDATEPING, false);
    int32_t group = 0;
    if (!l || !l->GetLong(0, group)) return false;
    bool raised = false;
    for (unsigned i = 1;; i++) {
        clDataList* pair = nullptr;
        char name[kLobbyNameMax + 1] = "";
        uint16_t ping = 0;
        if (!l->GetListItem(i, pair) || !Text(*pair, 0, name) || !pair->GetShort(1, ping)) break;
        RaiseSlot(m_callbacks->m_UpdatePing, group, m_current->m_sourceTag, static_cast<const char*>(name),
                  ping);
        raised = true;
    }
    return raised;
}

// Raises the same slot as the member list in OnGroupInfo, so the single group is passed as an
// array of one. The 1 before the last argument sets this push apart from a listed member, for
// which OnGroupInfo passes 0; 0xFFFF is what that method passes for a missing item 6.
bool CLobbyModule::OnMemberJoin() {
    const clDataList* l = PushList(*m_current, LB_MEMBERGROUPJOIN, true);
    char name[kMemberNameMax + 1] = "", text3[kMemberText2Max + 1] = "", text4[kMemberText3Max + 1] = "";
    uint8_t flag = 0;
    int32_t group = 0;
    uint16_t value = 0;
    if (!l || !Text(*l, 0, name) || !l->GetChar(1, flag) || !l->GetLong(2, group) || !Text(*l, 3, text3) ||
        !Text(*l, 4, text4))
        return false;
    Bytes bytes;
    bytes.Read(*l, 5);
    // This last item may be missing and then counts as 0; in OnGroupInfo the matching item 7 is
    // required.
    if (!l->GetShort(6, value)) value = 0;
    const int32_t groups[1] = {group};
    RaiseSlot(m_callbacks->m_MemberJoined, static_cast<const char*>(name), uint8_t(flag ? 1 : 0),
              static_cast<const int32_t*>(groups), int32_t(1), m_current->m_sourceTag,
              static_cast<const char*>(text3), static_cast<const char*>(text4), uint16_t(0xFFFF),
              bytes.Pointer(), bytes.Count(), int32_t(1), value);
    return true;
}

// One message can name several groups: {"Ann", 5, 9} raises the slot for group 5 and again for
// group 9. A name without any group raises nothing and returns false.
bool CLobbyModule::OnMemberLeave() {
    const clDataList* l = PushList(*m_current, LB_MEMBERGROUPLEAVE, false);
    char name[kMemberLeaveNameMax + 1] = "";
    if (!l || !Text(*l, 0, name)) return false;
    bool raised = false;
    int32_t group = 0;
    for (unsigned i = 1; l->GetLong(i, group); i++) {
        RaiseSlot(m_callbacks->m_MemberLeave, static_cast<const char*>(name), group, m_current->m_sourceTag);
        raised = true;
    }
    return raised;
}

// asInfo picks between the info slots and the slots for a new lobby or room. The caller's server
// is overwritten as soon as the description has been read, whether or not a slot is raised, and
// left alone when it does not read.
bool CLobbyModule::RaiseDescription(const clDataList& list, bool asInfo, bool filterGames, int32_t& server) {
    GroupDescription g;
    if (!g.Read(list)) return false;
    server = g.server;
    if (m_servers) m_servers->AddKnownGroup(g.group, g.server);
    if (g.kind == 0) {
        RaiseSlot(asInfo ? m_callbacks->m_Info : m_callbacks->m_NewLobby, g.kind,
                  static_cast<const char*>(g.name), g.group, g.server, g.parent, g.flags, g.value6,
                  static_cast<const char*>(g.text7), static_cast<const char*>(g.text8),
                  static_cast<const char*>(g.text9), g.bytes.Pointer(), g.bytes.Count(), g.item12, g.item13,
                  g.item11);
        return true;
    }
    // Only rooms are filtered by game, never lobbies. A room turned away has already been added to
    // the known groups, and the result is true because the message itself was good.
    if (filterGames && !IsGameAccepted(g.text9)) return true;
    RaiseSlot(asInfo ? m_callbacks->m_RoomInfo : m_callbacks->m_NewRoom, g.kind,
              static_cast<const char*>(g.name), g.group, g.server, g.parent, g.flags, g.value6,
              static_cast<const char*>(g.text7), static_cast<const char*>(g.text8),
              static_cast<const char*>(g.text9), static_cast<const char*>(g.text16),
              static_cast<const char*>(g.text17), g.bytes.Pointer(), g.bytes.Count(), g.item12, g.item13,
              g.item14, g.item15, static_cast<const char*>(g.text18), static_cast<const char*>(g.text19),
              g.item11);
    return true;
}

bool CLobbyModule::OnGroupNew() {
    const clDataList* l = PushList(*m_current, LB_GROUPNEW, true);
    int32_t server = 0;
    // The server that RaiseDescription hands back is not needed here; OnGroupInfo uses it for the
    // members.
    return l && RaiseDescription(*l, false, true, server);
}

// The mask tells which parts to read, but the parts keep their places: 0x40 is the group itself at
// item 2, 0x100 its sub-groups at item 3 and 0x80 its members at item 4. With mask 0xC0 the group
// and the members are read, and the members are still at item 4.
bool CLobbyModule::OnGroupInfo() {
    const clDataList* l = PushList(*m_current, LB_GROUPINFO, true);
    int32_t group = 0, mask = 0;
    if (!l || !l->GetLong(0, group) || !l->GetLong(1, mask)) return false;
    // Starts as the sender's tag and takes the server of each description read below. The members
    // are raised with the last value, so the descriptions have to be handled before them.
    int32_t server = m_current->m_sourceTag;
    bool raised = false;
    clDataList* own = nullptr;
    if ((mask & 0x40) && l->GetListItem(2, own))
        raised = RaiseDescription(*own, true, false, server) || raised;
    clDataList* subGroups = nullptr;
    if ((mask & 0x100) && l->GetListItem(3, subGroups)) {
        for (unsigned i = 0; i < subGroups->Count(); i++) {
            clDataList* sub = nullptr;
            // Sub-groups go to the slots for new lobbies and rooms, without the game filter. One
            // that does not read is passed over and the rest still count, whereas the member loop
            // below stops at its first failure.
            if (subGroups->GetListItem(i, sub) && RaiseDescription(*sub, false, false, server)) raised = true;
        }
    }
    clDataList* members = nullptr;
    if ((mask & 0x80) && l->GetListItem(4, members)) {
        for (unsigned i = 0;; i++) {
            clDataList* m = nullptr;
            char name[kMemberNameMax + 1] = "", text2[kMemberText2Max + 1] = "",
                                       text3[kMemberText3Max + 1] = "";
            uint8_t flag = 0;
            uint16_t value6 = 0xFFFF, value7 = 0;
            // Also the normal way out: the loop has no count, so reading past the last member ends
            // it.
            if (!members->GetListItem(i, m) || !Text(*m, 0, name) || !m->GetChar(1, flag) ||
                !Text(*m, 2, text2) || !Text(*m, 3, text3))
                break;
            Bytes bytes;
            bytes.Read(*m, 4);
            // The group asked about comes first, then the member's further groups: group 7 with
            // {9, 12} gives 7, 9, 12 and a count of 3. At most kMemberGroupsMax further ids are
            // taken, which with the first one fills the array exactly; the rest are left out.
            int32_t groups[kMemberGroupsMax + 1];
            int32_t count = 0;
            groups[count++] = group;
            clDataList* further = nullptr;
            if (m->GetListItem(5, further)) {
                int32_t id = 0;
                for (unsigned j = 0; count <= int32_t(kMemberGroupsMax) && further->GetLong(j, id); j++)
                    groups[count++] = id;
            }
            if (!m->GetShort(6, value6)) value6 = 0xFFFF;
            // Items 4, 5 and 6 may be missing, but this one may not: a member without it is not
            // raised and ends the list.
            if (!m->GetShort(7, value7)) break;
            RaiseSlot(m_callbacks->m_MemberJoined, static_cast<const char*>(name), uint8_t(flag ? 1 : 0),
                      static_cast<const int32_t*>(groups), count, server, static_cast<const char*>(text2),
                      static_cast<const char*>(text3), value6, bytes.Pointer(), bytes.Count(), int32_t(0),
                      value7);
            raised = true;
        }
    }
    return raised;
}

bool CLobbyModule::OnGroupRemove() {
    const clDataList* l = PushList(*m_current, LB_GROUPREMOVE, false);
    int32_t group = 0;
    if (!l || !l->GetLong(0, group)) return false;
    // The group is forgotten before the slot is raised, so it is no longer among the known groups
    // when the callback runs.
    if (m_servers) m_servers->RemoveKnownGroup(group, m_current->m_sourceTag);
    RaiseSlot(m_callbacks->m_GroupRemove, group, m_current->m_sourceTag);
    return true;
}

bool CLobbyModule::OnGameStarted() {
    const clDataList* l = PushList(*m_current, LB_GAMESTARTED, false);
    int32_t group = 0;
    uint16_t port = 0;
    char text1[kLobbyAddressMax + 1] = "", text2[kLobbyAddressMax + 1] = "";
    Bytes bytes;
    if (!l || !l->GetLong(0, group)) return false;
    // The bytes may be missing, but the port is read at item 2 either way. The port comes before
    // the two texts in the message and after them in the slot.
    bytes.Read(*l, 1);
    if (!l->GetShort(2, port) || !Text(*l, 3, text1) || !Text(*l, 4, text2)) return false;
    RaiseSlot(m_callbacks->m_GameStarted, group, m_current->m_sourceTag, bytes.Pointer(), bytes.Count(),
              static_cast<const char*>(text1), static_cast<const char*>(text2), port);
    return true;
}

// Both pushes carry {group, value}; the code only chooses the slot.
bool CLobbyModule::OnGroupValue(uint16_t code) {
    const clDataList* l = PushList(*m_current, code, false);
    int32_t group = 0, value = 0;
    if (!l || !l->GetLong(0, group) || !l->GetLong(1, value)) return false;
    RaiseSlot(code == LB_MATCHSTARTED ? m_callbacks->m_MatchStarted : m_callbacks->m_GroupConfigUpdate, group,
              m_current->m_sourceTag, value);
    return true;
}

bool CLobbyModule::OnMasterChange() {
    const clDataList* l = PushList(*m_current, LB_MASTERCHANGE, false);
    int32_t group = 0;
    char t1[kMasterTextMax + 1] = "", t2[kMasterTextMax + 1] = "", t3[kMasterTextMax + 1] = "";
    if (!l || !l->GetLong(0, group) || !Text(*l, 1, t1) || !Text(*l, 2, t2) || !Text(*l, 3, t3)) return false;
    RaiseSlot(m_callbacks->m_MasterChanged, group, m_current->m_sourceTag, static_cast<const char*>(t1),
              static_cast<const char*>(t2), static_cast<const char*>(t3));
    return true;
}

// Being kicked out and being banned arrive in the same form, {group, text}, and differ only in the
// slot.
bool CLobbyModule::OnPushText(uint16_t code) {
    const clDataList* l = PushList(*m_current, code, false);
    int32_t group = 0;
    char text[kKickTextMax + 1] = "";
    if (!l || !l->GetLong(0, group) || !Text(*l, 1, text)) return false;
    RaiseSlot(code == kLobbyKickedOut ? m_callbacks->m_KickOut : m_callbacks->m_PlayerBanned, group,
              m_current->m_sourceTag, static_cast<const char*>(text));
    return true;
}

// The group is followed by plain names, not by nested lists. The slot is raised for one name at a
// time, and an empty ban list raises nothing and returns false.
bool CLobbyModule::OnBannedList() {
    const clDataList* l = PushList(*m_current, LB_PLAYERBANNEDLIST, true);
    int32_t group = 0;
    if (!l || !l->GetLong(0, group)) return false;
    bool raised = false;
    for (unsigned i = 1;; i++) {
        char name[kLobbyNameMax + 1] = "";
        if (!Text(*l, i, name)) break;
        RaiseSlot(m_callbacks->m_PlayerBanList, group, m_current->m_sourceTag,
                  static_cast<const char*>(name));
        raised = true;
    }
    return raised;
}

bool CLobbyModule::OnMatchReady() {
    const clDataList* l = PushList(*m_current, LB_MATCHREADY, false);
    int32_t group = 0;
    if (!l || !l->GetLong(0, group)) return false;
    RaiseSlot(m_callbacks->m_MatchReady, group, m_current->m_sourceTag);
    return true;
}

// Only the name is required; without the bytes the slot is still raised, with a null pointer and a
// count of 0.
bool CLobbyModule::OnPlayerInfo() {
    const clDataList* l = PushList(*m_current, kLobbyPlayerInfo, false);
    char name[kMemberLeaveNameMax + 1] = "";
    if (!l || !Text(*l, 0, name)) return false;
    Bytes bytes;
    bytes.Read(*l, 1);
    RaiseSlot(m_callbacks->m_PlayerInfoUpdate, static_cast<const char*>(name), bytes.Pointer(),
              bytes.Count());
    return true;
}

bool CLobbyModule::OnPlayerStatus() {
    const clDataList* l = PushList(*m_current, LB_PLAYERUPDATESTATUS, false);
    char name[kLobbyNameMax + 1] = "";
    uint16_t status = 0;
    if (!l || !Text(*l, 0, name) || !l->GetShort(1, status)) return false;
    RaiseSlot(m_callbacks->m_PlayerStatusUpdate, static_cast<const char*>(name), status);
    return true;
}

// The list is {group, status, data}. Once these three have been read, the game hears about
// success, about failure with the sender's code, and about results that do not read; only a
// failure without a code raises nothing.
bool CLobbyModule::OnFinalResults() {
    const clDataList* l = PushList(*m_current, kLobbyFinalResults, false);
    int32_t group = 0;
    uint8_t status = 0;
    clDataList* data = nullptr;
    if (!l || !l->GetLong(0, group) || !l->GetChar(1, status) || !l->GetListItem(2, data)) return false;
    if (status != PWSUCCESS) {
        int32_t code = 0;
        if (!data->GetLong(0, code)) return false;
        RaiseSlot(m_callbacks->m_FinalMatchResults, group, uint8_t(PWFAIL), code,
                  static_cast<const clFinalResult*>(nullptr), int32_t(0));
        return true;
    }
    // Keeps the name and values of one entry alive while clFinalResult only points at them. The
    // entries are therefore filled completely first, and the records are made from them
    // afterwards.
    struct Entry {
        char name[kFinalNameMax + 1];
        ExtAlloc::vector<int32_t> values;
    };
    ExtAlloc::vector<Entry> entries(data->Count());
    bool readable = true;
    for (unsigned i = 0; i < data->Count() && readable; i++) {
        clDataList* entry = nullptr;
        clDataList* values = nullptr;
        // The value count is later passed as a uint16_t; 65536 values would turn into 0, so a
        // longer list makes the results unreadable.
        if (!data->GetListItem(i, entry) || !Text(*entry, 0, entries[i].name) ||
            !entry->GetListItem(1, values) || values->Count() > 0xFFFF) {
            readable = false;
            break;
        }
        for (unsigned j = 0; j < values->Count(); j++) {
            int32_t v = 0;
            if (!values->GetLong(j, v)) {
                readable = false;
                break;
            }
            entries[i].values.push_back(v);
        }
    }
    // One bad entry discards the whole set. The game gets a failure with its own code and no
    // records, instead of part of the results.
    if (!readable) {
        RaiseSlot(m_callbacks->m_FinalMatchResults, group, uint8_t(PWFAIL),
                  int32_t(kLobbyFinalResultsUnreadable), static_cast<const clFinalResult*>(nullptr),
                  int32_t(0));
        return true;
    }
    ExtAlloc::vector<clFinalResult> records;
    // The entry has to be taken by reference: the record keeps pointers to its name and values,
    // and those of a copy would be dead after each turn. Nothing may be added to entries or their
    // values from here on, since a vector that grows moves its contents.
    for (const Entry& e : entries)
        records.push_back(clFinalResult{e.name, uint16_t(e.values.size()), e.values.data()});
    // The records and what they point at are locals of this method and end with it. An empty data
    // list is a success with a count of 0.
    RaiseSlot(m_callbacks->m_FinalMatchResults, group, uint8_t(PWSUCCESS), int32_t(0),
              static_cast<const clFinalResult*>(records.data()), int32_t(records.size()));
    return true;
}

// A pair is {group, value} in the message but goes to the slot as value, then group: {"Ann", {5,
// 2}} raises ("Ann", 2, 5) and then ("Ann", 0, 0).
bool CLobbyModule::OnPlayerGroups() {
    const clDataList* l = PushList(*m_current, LB_PLAYERGROUPGET, false);
    char name[kMemberLeaveNameMax + 1] = "";
    if (!l || !Text(*l, 0, name)) return false;
    for (unsigned i = 1;; i++) {
        clDataList* pair = nullptr;
        int32_t group = 0, value = 0;
        if (!l->GetListItem(i, pair) || !pair->GetLong(0, group) || !pair->GetLong(1, value)) break;
        RaiseSlot(m_callbacks->m_PlayerGroupList, static_cast<const char*>(name), value, group);
    }
    // Closes the list with zeros. It is raised even when there was no pair, so the game can tell
    // an empty list from one still coming.
    RaiseSlot(m_callbacks->m_PlayerGroupList, static_cast<const char*>(name), int32_t(0), int32_t(0));
    return true;
}

// Members are {name, flag} lists after the group, raised one by one until a place does not read.
// The flag is reduced to 0 or 1, as it is for m_MemberJoined.
bool CLobbyModule::OnGameMembers() {
    const clDataList* l = PushList(*m_current, LB_GMMEMBERSLIST, true);
    int32_t group = 0;
    if (!l || !l->GetLong(0, group)) return false;
    bool raised = false;
    for (unsigned i = 1;; i++) {
        clDataList* member = nullptr;
        char name[kMemberLeaveNameMax + 1] = "";
        uint8_t flag = 0;
        if (!l->GetListItem(i, member) || !Text(*member, 0, name) || !member->GetChar(1, flag)) break;
        RaiseSlot(m_callbacks->m_NewGameMember, group, m_current->m_sourceTag, static_cast<const char*>(name),
                  uint8_t(flag ? 1 : 0));
        raised = true;
    }
    return raised;
}
