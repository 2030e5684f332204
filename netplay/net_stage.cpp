// The LAN staging area: the host's table of 16 player slots sent to everybody, the players'
// ready states and chat, the host's kick, cancel and start, and the staging dialog.
#include <cstdio>
#include <cstring>
#include <new>

#include "core/byte_fields.h"
#include "netplay/chat_text.h"
#include "netplay/lan_session.h"
#include "shell/network_mode.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Runs the LAN waiting room over a DirectPlay peer, from the first player joining until a result
// code in m_hrResult tells how it ended. The host owns the slot table: network events and ready
// requests change it under m_Lock, and then the whole table goes out to the group. Received tables
// are copied, held in m_pStageDataMsg and announced to the dialog by a posted WM_APP, so the list
// is redrawn by the dialog procedure. SetPeer must come before StartStage, which creates the
// dialog.
constexpr int kTextCannotKickSelf = 3114;

// ---- Wire forms

void WriteStageData(const StageSlot* slots, uint8_t* bytes) {
    std::memset(bytes, 0, kStageDataSize);
    PutLe32(bytes, static_cast<int32_t>(STAGE_MSGID_SETSTAGEDATA));
    for (int i = 0; i < kStageSlots; ++i) {
        uint8_t* at = bytes + 8 + i * kStageSlotSize;
        PutLe32(at, slots[i].state);
        std::memcpy(at + 4, slots[i].name, strnlen(slots[i].name, kStageSlotName - 1));
        PutLe32(at + 24, slots[i].id);
    }
}

// Checks neither message id nor size: HandleStageMessage does both before it keeps a copy of the
// block.
void ReadStageData(const uint8_t* bytes, StageSlot* slots) {
    for (int i = 0; i < kStageSlots; ++i) {
        const uint8_t* at = bytes + 8 + i * kStageSlotSize;
        slots[i].state = GetLe32(at);
        std::memcpy(slots[i].name, at + 4, kStageSlotName);
        // The name came over the network and may fill its field without a zero; Update later
        // prints it with %s.
        slots[i].name[kStageSlotName - 1] = 0;
        slots[i].id = GetLe32(at + 24);
    }
}

// The packet has its full fixed size even for a short text, because the receiver drops a chat
// message of another length. A null text gives an empty line, a long one is cut to kChatPacketText
// - 1 bytes.
void WriteStageChat(const char* text, uint8_t* bytes) {
    std::memset(bytes, 0, kStageChatSize);
    PutLe32(bytes, static_cast<int32_t>(STAGE_MSGID_CHAT));
    if (text) std::memcpy(bytes + 4, text, strnlen(text, kChatPacketText - 1));
}

// Fills eight bytes, id then value; the slot number and the ready messages share this form.
static void WriteStageWord(DWORD id, LONG value, uint8_t* bytes) {
    PutLe32(bytes, static_cast<int32_t>(id));
    PutLe32(bytes + 4, value);
}

namespace {

// Holds the section until the end of the scope, so an early return, as in the ready branch of
// HandleStageMessage, still releases it. A copy would leave the section twice, hence the deleted
// copy operations.
class CHold {
public:
    explicit CHold(CRITICAL_SECTION* section) : m_p(section) { EnterCriticalSection(m_p); }
    ~CHold() { LeaveCriticalSection(m_p); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

private:
    CRITICAL_SECTION* m_p;
};

void FreeSlot(StageSlot& slot) {
    slot.state = kStageFree;
    slot.id = -1;
    slot.name[0] = 0;
}

} // namespace

// ---- The object

CNetStage::CNetStage(HINSTANCE instance, HWND parent, const char* applicationName)
    : m_hInstance(instance), m_hParent(parent) {
    std::snprintf(m_szApplicationName, sizeof m_szApplicationName, "%s", applicationName ? applicationName : "");
    for (StageSlot& slot : m_Slots) FreeSlot(slot);
    InitializeCriticalSection(&m_Lock);
}

// The dialog goes first: DestroyWindow sends WM_DESTROY straight back into OnMessage, which still
// writes to this object.
CNetStage::~CNetStage() {
    DestroyDialog();
    delete[] m_pStageDataMsg;
    DeleteCriticalSection(&m_Lock);
}

// Borrows the peer: no reference is added here and none is released in the destructor. The role is
// client until StartStage sets it.
HRESULT CNetStage::SetPeer(IDirectPlay8Peer* peer) {
    if (!peer) return CO_E_NOTINITIALIZED;
    m_pPeer = peer;
    m_bActive = true;
    m_bHost = 0;
    return 0;
}

// Forgets slots, host id and result but keeps the peer, the role and the active flag. With the
// host id at 0, nothing counts as coming from the host until its player is announced again.
void CNetStage::Reset() {
    CHold hold(&m_Lock);
    m_lLocalSlotNumber = -1;
    m_bHasSlot = false;
    m_dwHostId = 0;
    delete[] m_pStageDataMsg;
    m_pStageDataMsg = nullptr;
    for (StageSlot& slot : m_Slots) FreeSlot(slot);
    m_hrResult = 0;
}

// From here on MessageHandler only releases references of departing players.
void CNetStage::Deactivate() {
    m_bActive = false;
}

// DestroyWindow works only on the thread that created the dialog, so call this there.
void CNetStage::DestroyDialog() {
    if (m_hDlg && IsWindow(m_hDlg)) DestroyWindow(m_hDlg);
    m_hDlg = nullptr;
    m_bDialogReady = false;
}

HRESULT CNetStage::StartStage(const char* playerName, int host) {
    if (!m_pPeer) return CO_E_NOTINITIALIZED;
    // Keeps at most 13 characters of the name and the terminating zero.
    std::snprintf(m_szPlayerName, 14, "%s", playerName ? playerName : "");
    m_bHost = host;
    // The host seats itself in slot 0 without any message. m_dwHostId may still be 0 here; the
    // create message for the host's player then fills in the slot's id.
    if (host) {
        CHold hold(&m_Lock);
        m_nMaxPlayers = kStageSlots;
        for (StageSlot& slot : m_Slots) FreeSlot(slot);
        m_lLocalSlotNumber = 0;
        LocalNetPlayerIndex = 0;
        m_Slots[0].state = kStageNewPlayer;
        m_Slots[0].id = static_cast<LONG>(m_dwHostId);
        std::snprintf(m_Slots[0].name, kStageSlotName, "%s_0", m_szPlayerName);
        m_bHasSlot = true;
    }
    m_hrResult = 0;
    DestroyDialog();
    // WM_INITDIALOG runs inside this call, and there the host already shows slot 0 and sends the
    // table. The slots and the cleared result must therefore be in place before it.
    m_hDlg = CreateDialogParamA(m_hInstance, MAKEINTRESOURCEA(kStageDialogId), m_hParent, DialogProc,
                                reinterpret_cast<LPARAM>(this));
    if (m_hDlg) ShowWindow(m_hDlg, SW_SHOW);
    return 1;
}

void CNetStage::SendStage(DPNID target, const uint8_t* bytes, int length, DWORD flags) {
    if (!m_pPeer) return;
    DPN_BUFFER_DESC buffer = {static_cast<DWORD>(length), const_cast<BYTE*>(bytes)};
    m_pPeer->SendTo(target, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED | flags);
}

// Encodes under the lock and sends after releasing it. The group send also loops back to the host,
// and that returning copy is what makes the host's own list redraw.
void CNetStage::SendStageData() {
    uint8_t bytes[kStageDataSize];
    {
        CHold hold(&m_Lock);
        WriteStageData(m_Slots, bytes);
    }
    SendStage(DPNID_ALL_PLAYERS_GROUP, bytes, sizeof bytes, 0);
}

// Takes the lowest free slot and adds its number to the name, so two players called Bob in slots 1
// and 3 become Bob_1 and Bob_3.
HRESULT CNetStage::AddPlayer(DPNID id, LanPlayerInfo* info) {
    int slot = -1;
    {
        CHold hold(&m_Lock);
        for (int i = 0; i < kStageSlots && slot < 0; ++i)
            if (m_Slots[i].state == kStageFree) slot = i;
        if (slot >= 0) {
            m_Slots[slot].state = kStageNewPlayer;
            m_Slots[slot].id = static_cast<LONG>(id);
            std::snprintf(m_Slots[slot].name, kStageSlotName, "%s_%d", info ? info->name : "", slot);
            // Remembered on the player's record so that a later ready message can be checked
            // against it.
            if (info) info->stageSlot = slot;
        }
    }
    // With no slot free the newcomer is disconnected with the same code as a kick, which its
    // TERMINATE_SESSION branch recognises.
    if (slot < 0) {
        uint8_t code[4];
        PutLe32(code, static_cast<int32_t>(kLanKicked));
        return m_pPeer->DestroyPeer(id, code, sizeof code, 0);
    }
    uint8_t bytes[kStageSlotIdSize];
    WriteStageWord(STAGE_MSGID_SETSLOTID, slot, bytes);
    SendStage(id, bytes, sizeof bytes, 0);
    SendStageData();
    return 0;
}

// Frees the slot without moving the others, so the table can have gaps and players keep their
// numbers. AddPlayer fills such a gap first.
void CNetStage::RemovePlayer(DPNID id) {
    bool changed = false;
    {
        CHold hold(&m_Lock);
        for (StageSlot& slot : m_Slots)
            if ((slot.state & 0x0F) == kStageJoined && static_cast<DPNID>(slot.id) == id) {
                FreeSlot(slot);
                changed = true;
            }
    }
    if (changed) SendStageData();
}

// The reference the staging area took on a player's record goes with the player, also once the
// staging area is inactive (else the record would never be freed).
static void ReleaseStageReference(LanPlayerInfo* info) {
    if (!info) return;
    // Testing and clearing the flag in one locked step lets a second call find it false, so the
    // reference is given back once. The release itself happens after the lock is left.
    EnterCriticalSection(&g_Lan.lock);
    bool held = info->stageRef;
    info->stageRef = false;
    LeaveCriticalSection(&g_Lan.lock);
    if (held) ReleaseLanPlayer(info);
}

// Handles the peer's messages. The first result decided mostly stands, as the loss branches write
// m_hrResult only while it is 0.
HRESULT CNetStage::MessageHandler(DWORD messageId, PVOID message) {
    if (!m_pPeer) return CO_E_NOTINITIALIZED;
    if (!message) return 0;
    if (!m_bActive) {
        if (messageId == DPN_MSGID_DESTROY_PLAYER)
            ReleaseStageReference(static_cast<LanPlayerInfo*>(static_cast<DPNMSG_DESTROY_PLAYER*>(message)->pvPlayerContext));
        return 0;
    }
    switch (messageId) {
    case DPN_MSGID_CREATE_PLAYER: {
        auto* create = static_cast<DPNMSG_CREATE_PLAYER*>(message);
        auto* info = static_cast<LanPlayerInfo*>(create->pvPlayerContext);
        if (info) {
            // The stage keeps its own reference to the record until the matching destroy message.
            EnterCriticalSection(&g_Lan.lock);
            ++info->refs;
            info->stageRef = true;
            LeaveCriticalSection(&g_Lan.lock);
        }
        // Host and clients both learn the host's id here; the sender checks in HandleStageMessage
        // depend on it.
        if (info && (info->playerFlags & DPNPLAYER_HOST)) {
            m_dwHostId = create->dpnidPlayer;
            CHold hold(&m_Lock);
            m_Slots[0].id = static_cast<LONG>(m_dwHostId);
        }
        // The host's own player is left out because StartStage has already given it slot 0.
        if (m_bHost && !(info && (info->playerFlags & DPNPLAYER_LOCAL))) return AddPlayer(create->dpnidPlayer, info);
        return 0;
    }
    case DPN_MSGID_DESTROY_PLAYER: {
        auto* destroy = static_cast<DPNMSG_DESTROY_PLAYER*>(message);
        if (m_bHost) RemovePlayer(destroy->dpnidPlayer);
        // A result already decided stands: a host that cancels and then closes its session has
        // cancelled, not been lost.
        if (destroy->dwReason == DPNDESTROYPLAYERREASON_CONNECTIONLOST && destroy->dpnidPlayer == m_dwHostId &&
            m_dwHostId != 0 && m_hrResult == 0)
            m_hrResult = kLanHostLost;
        ReleaseStageReference(static_cast<LanPlayerInfo*>(destroy->pvPlayerContext));
        return 0;
    }
    case DPN_MSGID_RECEIVE: {
        auto* receive = static_cast<DPNMSG_RECEIVE*>(message);
        // The message id takes four bytes, so anything shorter cannot be read.
        if (receive->dwReceiveDataSize > 3) HandleStageMessage(receive);
        return 0;
    }
    case DPN_MSGID_TERMINATE_SESSION: {
        auto* terminate = static_cast<DPNMSG_TERMINATE_SESSION*>(message);
        // A kick is told from a lost session by its four bytes of data, the code that DestroyPeer
        // was given.
        bool kicked = terminate->dwTerminateDataSize == 4 && terminate->pvTerminateData &&
                      GetLe32(static_cast<const uint8_t*>(terminate->pvTerminateData)) == kLanKicked;
        // After a cancel message has set kLanCancelled, the session ending behind it does not turn
        // that into a lost connection.
        if (m_hrResult == 0) m_hrResult = kicked ? kLanKicked : DPNERR_CONNECTIONLOST;
        return 0;
    }
    default: return 0;
    }
}

// Each branch checks the exact size before reading past the id, and drops what does not fit
// without an answer.
void CNetStage::HandleStageMessage(const DPNMSG_RECEIVE* receive) {
    auto* info = static_cast<LanPlayerInfo*>(receive->pvPlayerContext);
    if (!info) return;
    const uint8_t* data = receive->pReceiveData;
    DWORD size = receive->dwReceiveDataSize;
    // The test against 0 keeps an unknown host from matching.
    bool fromHost = receive->dpnidSender == m_dwHostId && m_dwHostId != 0;
    switch (static_cast<DWORD>(GetLe32(data))) {
    case STAGE_MSGID_SETSLOTID: {
        if (!fromHost || m_bHost || size != kStageSlotIdSize) return;
        LONG slot = GetLe32(data + 4);
        if (slot < 0 || slot >= kStageSlots) return;
        m_lLocalSlotNumber = slot;
        m_bHasSlot = true;
        // Redraws with wParam 0 in case a table came before the slot number: Update left that
        // table held while the slot was still -1.
        if (m_hDlg) PostMessageA(m_hDlg, WM_APP, 0, 0);
        return;
    }
    case STAGE_MSGID_SETSTAGEDATA: {
        if (!fromHost || size != kStageDataSize) return;
        // The receive buffer belongs to DirectPlay and is valid only during the callback, while
        // the dialog reads the table later.
        uint8_t* copy = DupBlock(data, kStageDataSize);
        if (!copy) return;
        {
            CHold hold(&m_Lock);
            // A newer table replaces one not drawn yet. The extra posted updates then find nothing
            // held and return.
            delete[] m_pStageDataMsg;
            m_pStageDataMsg = copy;
        }
        if (m_hDlg) PostMessageA(m_hDlg, WM_APP, kStageUpdateHeld, 0);
        return;
    }
    case STAGE_MSGID_READY:
    case STAGE_MSGID_NOTREADY: {
        if (!m_bHost || size != kStageReadySize) return;
        LONG slot = GetLe32(data + 4);
        if (slot < 0 || slot >= kStageSlots) return;
        bool ready = GetLe32(data) == static_cast<int32_t>(STAGE_MSGID_READY);
        {
            CHold hold(&m_Lock);
            // A player sets only its own slot.
            StageSlot& s = m_Slots[slot];
            // The slot in the message must match both the sender's record and the table: a player
            // seated in slot 2 who names slot 5 is ignored.
            if (info->stageSlot != slot || static_cast<DPNID>(s.id) != receive->dpnidSender ||
                (s.state & 0x0F) != kStageJoined)
                return;
            if (ready)
                s.state |= kStageReady;
            else
                s.state &= ~kStageReady;
        }
        SendStageData();
        return;
    }
    case STAGE_MSGID_STARTGAME:
        // The host ignores its own looped-back message; OnCommand sets its result directly.
        if (fromHost && !m_bHost && size == kStageControlSize) m_hrResult = kLanStarted;
        return;
    case STAGE_MSGID_CANCEL:
        if (fromHost && !m_bHost && size == kStageControlSize) m_hrResult = kLanCancelled;
        return;
    case STAGE_MSGID_CHAT: {
        if (size != kStageChatSize) return;
        uint8_t* copy = DupBlock(data, kStageChatSize);
        if (!copy) return;
        // Ends the text inside the packet, since the dialog prints it with %s.
        copy[4 + kChatPacketText - 1] = 0;
        // A successful post hands the block to the kMsgChatLine handler, which deletes it;
        // otherwise it is freed here.
        if (!m_hDlg ||
            !PostMessageA(m_hDlg, kMsgChatLine, receive->dpnidSender, reinterpret_cast<LPARAM>(copy)))
            delete[] copy;
        return;
    }
    default: return;
    }
}

void CNetStage::SendChat() {
    if (!m_hDlg) return;
    char text[kChatPacketText + 128] = {};
    GetDlgItemTextA(m_hDlg, kStageChatInput, text, sizeof text);
    CutLineEnd(text);
    if (!text[0]) return;
    uint8_t bytes[kStageChatSize];
    WriteStageChat(text, bytes);
    // The line is not added to the box here: it loops back and appears through the same path as
    // everybody else's.
    SendStage(DPNID_ALL_PLAYERS_GROUP, bytes, sizeof bytes, 0);
    SetDlgItemTextA(m_hDlg, kStageChatInput, "");
    SetFocus(GetDlgItem(m_hDlg, kStageChatInput));
}

// The host changes slot 0 itself and sends the table. A client only asks, and its list changes
// when the host's new table arrives.
void CNetStage::SetReady(int ready) {
    m_bLocalReady = ready;
    if (m_bHost) {
        {
            CHold hold(&m_Lock);
            if (ready)
                m_Slots[0].state |= kStageReady;
            else
                m_Slots[0].state &= ~kStageReady;
        }
        SendStageData();
        return;
    }
    // Without a slot number or a known host there is nothing to ask for yet.
    if (m_lLocalSlotNumber < 0 || m_dwHostId == 0) return;
    uint8_t bytes[kStageReadySize];
    WriteStageWord(ready ? STAGE_MSGID_READY : STAGE_MSGID_NOTREADY, m_lLocalSlotNumber, bytes);
    SendStage(m_dwHostId, bytes, sizeof bytes, 0);
}

// ---- The dialog

INT_PTR CALLBACK CNetStage::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CNetStage* stage = nullptr;
    // CreateDialogParamA passes the object in lParam; it is stored in the window for later
    // messages.
    if (message == WM_INITDIALOG) {
        stage = reinterpret_cast<CNetStage*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    } else {
        stage = reinterpret_cast<CNetStage*>(GetWindowLongPtrA(dialog, DWLP_USER));
    }
    // Messages that Windows sends before WM_INITDIALOG, such as WM_SETFONT, find no object stored.
    if (!stage) return FALSE;
    return stage->OnMessage(dialog, message, wParam, lParam);
}

void CNetStage::OnInitDialog(HWND dialog) {
    // Set here because CreateDialogParamA has not returned yet, and the messages caused by
    // SendStageData below need the handle to post to.
    m_hDlg = dialog;
    CenterWindow(dialog, m_hParent);
    m_bDialogReady = true;
    DPN_APPLICATION_DESC* desc = nullptr;
    m_szSessionName[0] = 0;
    if (GetLanApplicationDesc(&desc) >= 0 && desc)
        WideToProgramText(desc->pwszSessionName, m_szSessionName, sizeof m_szSessionName);
    // The description was allocated as a byte array, so it is freed as one; null is fine here.
    delete[] reinterpret_cast<uint8_t*>(desc);
    char title[kLanTextSize + 64];
    std::snprintf(title, sizeof title, "Partie en r\xE9seau local : %s", m_szSessionName);
    SetWindowTextA(dialog, title);
    m_bLocalReady = 0;
    ShowWindow(dialog, SW_HIDE);
    if (m_bHost) {
        EnableWindow(GetDlgItem(dialog, kStageStart), FALSE);
        EnableWindow(GetDlgItem(dialog, kStageKick), FALSE);
        AddListLine(GetDlgItem(dialog, kStagePlayerList), m_Slots[0].name, 0);
        SendStageData();
    } else {
        ShowWindow(GetDlgItem(dialog, kStageStart), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kStageKick), SW_HIDE);
    }
    PostMessageA(dialog, WM_APP, 0, 0);
    ShowWindow(dialog, SW_SHOW);
}

void CNetStage::ApplyHeldStageData() {
    if (m_hDlg) Update(kStageUpdateHeld);
}

// Rebuilds the list from the table. A client first decodes the held block; the host takes its
// returned copy merely as a signal to redraw. While the slot number is unknown the held block is
// left for a later call.
void CNetStage::Update(WPARAM which) {
    HWND dialog = m_hDlg;
    if (!dialog) return;
    CHold hold(&m_Lock);
    if (m_lLocalSlotNumber < 0 || !m_bDialogReady) return;
    if (!m_bHost) {
        if (!m_pStageDataMsg) return;
        ReadStageData(m_pStageDataMsg, m_Slots);
    } else if (!m_pStageDataMsg && which == kStageUpdateHeld) {
        return;
    }
    // The host's own table is the truth; a client shows what the host sent.
    HWND list = GetDlgItem(dialog, kStagePlayerList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int shown = 0;
    bool allReady = true;
    for (int slot = 0; slot < kStageSlots; ++slot) {
        const StageSlot& s = m_Slots[slot];
        if ((s.state & 0x0F) != kStageJoined) continue;
        bool ready = (s.state & kStageReady) != 0;
        allReady = allReady && ready;
        char line[kStageSlotName + 16];
        std::snprintf(line, sizeof line, ready ? "%s (Pr\xEAt)" : "%s (?)", s.name);
        AddListLine(list, line, slot);
        // The player index counts shown lines, not slots: with slots 0, 2 and 3 taken, the player
        // in slot 3 gets index 2.
        if (slot == m_lLocalSlotNumber) LocalNetPlayerIndex = shown;
        ++shown;
    }
    m_nShownPlayers = shown;
    // Start is disabled on every redraw and enabled again just when at least two players are
    // listed and all are ready.
    EnableWindow(GetDlgItem(dialog, kStageStart), FALSE);
    const char* status = "En attente des joueurs.";
    if (allReady) {
        if (!m_bHost) {
            status = "Partie pr\xEAte";
        } else if (shown < 2) {
            status = "En attente de plus de joueurs.";
        } else {
            status = "Partie pr\xEAte";
            EnableWindow(GetDlgItem(dialog, kStageStart), TRUE);
        }
    }
    SetDlgItemTextA(dialog, kStageStatus, status);
    if (m_bHost) EnableWindow(GetDlgItem(dialog, kStageKick), shown > 1 ? TRUE : FALSE);
    // Only an update posted for a table frees it; one with wParam 0 leaves the block for the post
    // still waiting.
    if (which == kStageUpdateHeld) {
        delete[] m_pStageDataMsg;
        m_pStageDataMsg = nullptr;
    }
}

// The first switch only plays the button's sound, the second acts. Leaving does not destroy the
// window here: the outcome is reported through m_hrResult.
void CNetStage::OnCommand(int id) {
    HWND dialog = m_hDlg;
    switch (id) {
    case kStageSend:
    case kStageKick:
    case kStageStart:
    case 1550:
    case 1551: PlaySoundEffect("SBouOK1.wav", 0); break;
    case kStageCancel: PlaySoundEffect("SBouFer1.wav", 0); break;
    default: break;
    }
    switch (id) {
    case kStageCancel:
    case IDCANCEL: {
        if (m_bHost) {
            if (NetTextMessageBox(60, MB_YESNO, dialog) != IDYES) return;
            uint8_t bytes[kStageControlSize];
            PutLe32(bytes, static_cast<int32_t>(STAGE_MSGID_CANCEL));
            // No loopback, as the host sets its own result just below.
            SendStage(DPNID_ALL_PLAYERS_GROUP, bytes, sizeof bytes, DPNSEND_NOLOOPBACK);
        }
        // IDCANCEL, which Esc and the close box send, gives a different result from the Cancel
        // button.
        m_hrResult = id == IDCANCEL ? kLanQuit : kLanClosed;
        return;
    }
    case kStageSend: SendChat(); return;
    case kStageKick: {
        if (!m_bHost) return;
        HWND list = GetDlgItem(dialog, kStagePlayerList);
        LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives -1 when no line is selected.
        if (line < 0) return;
        LRESULT slot = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
        if (slot < 0 || slot >= kStageSlots) return;
        if (slot == m_lLocalSlotNumber) {
            NetMessageBox(CLoadedText(kTextCannotKickSelf), MB_OK, dialog);
            return;
        }
        char question[kLanTextSize];
        std::snprintf(question, sizeof question, NetText(59), m_Slots[slot].name);
        if (NetMessageBox(question, MB_YESNO, dialog) != IDYES) return;
        // The message box runs its own message loop, so the player may have left while the
        // question was open. The slot is looked at again, and a target of 0 means there is nobody
        // to kick.
        DPNID target = 0;
        {
            CHold hold(&m_Lock);
            if ((m_Slots[slot].state & 0x0F) == kStageJoined) target = static_cast<DPNID>(m_Slots[slot].id);
        }
        if (target != 0) {
            uint8_t code[4];
            PutLe32(code, static_cast<int32_t>(kLanKicked));
            // The slot is not freed here; the destroy message that follows does that through
            // RemovePlayer.
            m_pPeer->DestroyPeer(target, code, sizeof code, 0);
        }
        return;
    }
    case kStageStart: {
        if (!m_bHost || m_nShownPlayers < 2) return;
        // Lowers the session's limit to the players present, so with three listed no fourth can
        // join after the start. If this fails, nothing is sent and the stage stays open.
        m_nMaxPlayers = m_nShownPlayers;
        DPN_APPLICATION_DESC* desc = nullptr;
        if (GetLanApplicationDesc(&desc) < 0 || !desc) return;
        desc->dwMaxPlayers = static_cast<DWORD>(m_nMaxPlayers);
        HRESULT hr = m_pPeer->SetApplicationDesc(desc, 0);
        delete[] reinterpret_cast<uint8_t*>(desc);
        if (hr < 0) return;
        uint8_t bytes[kStageControlSize];
        PutLe32(bytes, static_cast<int32_t>(STAGE_MSGID_STARTGAME));
        SendStage(DPNID_ALL_PLAYERS_GROUP, bytes, sizeof bytes, 0);
        m_hrResult = kLanStarted;
        return;
    }
    default: return;
    }
}

INT_PTR CNetStage::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    case WM_APP: Update(wParam); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
    case kMsgChatLine: {
        uint8_t* packet = reinterpret_cast<uint8_t*>(lParam);
        if (!packet) return TRUE;
        char name[kLanPlayerNameField] = "";
        void* context = nullptr;
        // The lock covers both finding the record and copying its name. If the sender is already
        // gone the name stays empty and the line begins with <>.
        EnterCriticalSection(&g_Lan.lock);
        if (m_pPeer && m_pPeer->GetPlayerContext(static_cast<DPNID>(wParam), &context, 0) >= 0 && context)
            std::snprintf(name, sizeof name, "%s", static_cast<LanPlayerInfo*>(context)->name);
        LeaveCriticalSection(&g_Lan.lock);
        char line[kChatPacketText + 64];
        std::snprintf(line, sizeof line, "<%s> %s\r\n", name, reinterpret_cast<const char*>(packet + 4));
        AppendChatText(GetDlgItem(dialog, kStageChatBox), line);
        delete[] packet;
        return TRUE;
    }
    case kMsgStageBlink:
        m_bBlinkOn = !m_bBlinkOn;
        SetDlgItemTextA(dialog, kStageStatus, m_bBlinkOn ? "The game have been started" : "");
        return TRUE;
    case WM_DESTROY:
        // Also clears the handle when the window is destroyed by something other than
        // DestroyDialog, so nothing more is posted to it.
        if (m_hDlg == dialog) m_hDlg = nullptr;
        m_bDialogReady = false;
        return TRUE;
    default: return FALSE;
    }
}
