// The LAN session: its connect step (wizard, staging, the game's start with its players and
// settings), its sends and receipts over the peer, the offer to play again and its shutdown.
#include <cstdio>
#include <cstring>
#include <new>

#include "core/byte_fields.h"
#include "netplay/lan_session.h"
#include "netplay/session.h"
#include "platform/win32/registry.h"
#include "shell/network_mode.h"
#include "shell/window_helpers.h"

// Runs a LAN game as a small state machine that the caller polls through ConnectStep: it makes the
// peer, waits for the wizard, then for the staging area, and at the start turns the staging slots
// into the player table and reads the game's settings. The wizard, stage and peer live in g_Lan
// and are shared by the class and the free functions. Received game records are popped from
// g_LanGameList by ReceiveNext, while sends go straight to the peer. Open has to run before
// ConnectStep, which fails when the wizard or stage is null.
constexpr int kTextPlayAgain = 1940; // "Rejouer ?"

CNetworkSession* CreateLanSession() {
    return new (std::nothrow) CLanSession;
}

int OpenLanSession(CNetworkSession* session) {
    // The cast is unchecked: the session must be one made by CreateLanSession.
    return static_cast<CLanSession*>(session)->Open();
}

BOOL NetDialogFilter(MSG* message) {
    // TRUE means the dialog has already handled the message, for instance a Tab between controls,
    // so the caller must not dispatch it again.
    if (g_Lan.wizard && g_Lan.wizard->Dialog() && IsDialogMessageA(g_Lan.wizard->Dialog(), message)) return TRUE;
    if (g_Lan.stage && g_Lan.stage->m_hDlg && IsDialogMessageA(g_Lan.stage->m_hDlg, message)) return TRUE;
    return FALSE;
}

void EnableLanDialogs(bool enable) {
    for (HWND dialog : {g_Lan.wizard ? g_Lan.wizard->Dialog() : nullptr, g_Lan.stage ? g_Lan.stage->m_hDlg : nullptr})
        if (dialog && IsWindow(dialog)) EnableWindow(dialog, enable ? TRUE : FALSE);
}

int CLanSession::Open() {
    // Cleared before InitLanSession, so that if it fails the null tests elsewhere do not meet
    // pointers of an earlier session.
    g_Lan.wizard = nullptr;
    g_Lan.stage = nullptr;
    g_Lan.peer = nullptr;
    BOOL result = InitLanSession(GetNetInstance(), GetNetMainWindow());
    LanStep() = 0;
    return result;
}

int CLanSession::Tick(const MSG*) {
    if (g_Lan.stage && g_Lan.stage->m_hDlg) ShowWindow(g_Lan.stage->m_hDlg, SW_HIDE);
    return PollConnection();
}

int CLanSession::PollConnection() {
    return g_Lan.lastResult == DPNERR_CONNECTIONLOST ? kConnLanLost : kConnConnected;
}

static void WriteNetValue(const char* name, const char* text) {
    if (!g_hNetKey) return;
    RegSetValueExA(g_hNetKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
}

static void CopyLanText(char* to, const char* from) {
    std::snprintf(to, kLanTextSize, "%s", from ? from : "");
}

// Packs the joined slots without gaps, in slot order: if slots 0, 2 and 3 are joined, they become
// players 0, 1 and 2. A player's index is therefore not the slot number.
void CLanSession::BuildPlayerTable() {
    CNetStage* stage = g_Lan.stage;
    m_nPlayers = 0;
    int next = 0;
    for (int slot = 0; slot < kStageSlots; ++slot) {
        StageSlot& s = stage->m_Slots[slot];
        // The mask drops the ready bit, so both 0x02 and 0x12 count as joined.
        if ((s.state & 0x0F) != kStageJoined || next >= kMaxNetPlayers) continue;
        NetPlayerEntry& entry = m_aPlayers[next];
        // The entry owns its name, so it is freed before the reset below would lose the pointer.
        delete[] entry.name;
        entry = NetPlayerEntry{};
        entry.name = DupString(s.name);
        entry.index = next;
        entry.address = s.id;
        s.state &= ~kStageReady;
        ++next;
    }
    m_nPlayers = next;
    // Player 0 is addressed by the host id the stage knows, whatever id the slot carried.
    m_aPlayers[0].address = static_cast<int32_t>(stage->m_dwHostId);
}

int CLanSession::ConnectStep(const MSG* message) {
    CLanConnectWizard* wizard = g_Lan.wizard;
    CNetStage* stage = g_Lan.stage;
    if (!wizard || !stage) return kConnectFailed;
    int result = kConnectWaiting;
    switch (LanStep()) {
    case 0: {
        HRESULT hr = CreateDirectPlayPeer();
        if (hr >= 0) {
            wizard->SetMaxPlayers(kLanPlayerMaximum);
            wizard->SetPlayerName(g_Lan.playerName);
            wizard->SetSessionName(g_Lan.sessionName);
            wizard->SetProviderName(g_Lan.providerName);
            wizard->SetPort(kLanPort);
            stage->Reset();
            stage->SetPeer(g_Lan.peer);
            hr = wizard->Start();
        }
        if (hr < 0) {
            NetTextMessageBox(51, MB_OK | MB_ICONERROR, nullptr);
            result = kConnectFailed;
            break;
        }
        // Step 1 acts on any nonzero result, so one left from an earlier round would pass for a
        // new answer.
        wizard->ClearResult();
        LanStep() = 1;
        break;
    }
    case 1: {
        HRESULT hr = wizard->Result();
        if (hr == 0) break;
        if (hr < 0) {
            result = kConnectFailed;
            break;
        }
        // Quitting the wizard ends the whole session: the caller ends it once this returns.
        if (hr == kLanQuit) return kConnectQuit;
        wizard->SetPeer(g_Lan.peer);
        if (hr == kLanStarted) {
            int hosting = wizard->Hosting();
            stage->SetPeer(g_Lan.peer);
            CopyLanText(g_Lan.playerName, wizard->PlayerName());
            stage->StartStage(g_Lan.playerName, hosting);
            stage->m_hrResult = 0;
            LanStep() = 2;
            if (stage->m_hDlg) ShowWindow(stage->m_hDlg, SW_SHOW);
        }
        break;
    }
    case 2: {
        if (message && message->message == WM_CHAR && message->wParam == 13 && stage->m_hDlg &&
            GetFocus() == GetDlgItem(stage->m_hDlg, kStageChatInput))
            stage->SendChat();
        HRESULT hr = stage->m_hrResult;
        if (hr == 0) break;
        if (hr == kLanStarted) {
            // A start with nobody else present is dropped: the result is cleared below and step 2
            // goes on waiting.
            if (g_Lan.playerCount > 1) {
                if (stage->m_hDlg) ShowWindow(stage->m_hDlg, SW_HIDE);
                CopyLanText(g_Lan.playerName, wizard->PlayerName());
                CopyLanText(g_Lan.sessionName, wizard->SessionName());
                CopyLanText(g_Lan.providerName, wizard->ProviderName());
                WriteNetValue("Player Name", g_Lan.playerName);
                WriteNetValue("Session Name", g_Lan.sessionName);
                WriteNetValue("Preferred Provider", g_Lan.providerName);
                LanStep() = 3;
                result = kConnectReady;
            }
            // Cleared after a real start too, because OnGameEnd returns to step 2 and the old
            // start would otherwise launch the next game at once.
            stage->m_hrResult = 0;
            break;
        }
        stage->Deactivate();
        switch (hr) {
        case kLanKicked: NetTextMessageBox(39, MB_OK, nullptr); break;
        case kLanCancelled: NetTextMessageBox(52, MB_OK, nullptr); break;
        case kLanHostLost:
        case DPNERR_CONNECTIONLOST: NetTextMessageBox(53, MB_OK, nullptr); break;
        default: break;
        }
        stage->DestroyDialog();
        LanStep() = 0;
        break;
    }
    default: break;
    }
    if (result == kConnectFailed) {
        wizard->DestroyDialog();
        stage->DestroyDialog();
        // Comes last and is followed by the return: the local wizard and stage pointers are not to
        // be used once the session is closed.
        CloseLanSession();
        return kConnectFailed;
    }
    if (result == kConnectReady) {
        m_bHost = wizard->Hosting();
        // The last table the host sent is taken now, even if the dialog has not shown it yet.
        stage->ApplyHeldStageData();
        m_iMyPlayerNumber = LocalNetPlayerIndex;
        CopyLanText(m_szGameName, wizard->SessionName());
        // A loss recorded earlier would make PollConnection report the new game as lost.
        g_Lan.lastResult = 0;
        g_iNetMode = kNetworkLocal;
        BuildPlayerTable();
        DPN_APPLICATION_DESC* desc = nullptr;
        GetLanApplicationDesc(&desc);
        GameSettings settings = {};
        // ReadGameSettingsBytes gets no length, so the size is checked here first.
        bool read = desc && desc->pvApplicationReservedData && desc->dwApplicationReservedDataSize >= kGameSettingsSize;
        if (read) ReadGameSettingsBytes(static_cast<const uint8_t*>(desc->pvApplicationReservedData), settings);
        // Freed only after the read, since the settings data belongs to the description; a null
        // description is harmless to delete.
        delete[] reinterpret_cast<uint8_t*>(desc);
        // Settings that are short or out of range refuse the game: back to the wizard.
        if (!read || !ValidNetGameSettings(settings) || m_iMyPlayerNumber < 0 || m_iMyPlayerNumber >= m_nPlayers) {
            NetTextMessageBox(55, MB_OK | MB_ICONERROR, nullptr);
            stage->Deactivate();
            stage->DestroyDialog();
            LanStep() = 0;
            return kConnectWaiting;
        }
        // Set only past the checks, so a refused game leaves the previous settings in place.
        g_NetGameSettings = settings;
    }
    return result;
}

void CLanSession::OnGameEnd(int) {
    if (NetMessageBox(CLoadedText(kTextPlayAgain), MB_YESNO, nullptr) == IDYES) {
        if (g_Lan.stage) g_Lan.stage->SetReady(1);
        // Records left from the finished game would otherwise be read as moves of the next one.
        DiscardIncoming();
        m_iConnState = kConnIdle;
        m_iPhase = 0;
        LanStep() = 2;
        if (g_Lan.stage && g_Lan.stage->m_hDlg) ShowWindow(g_Lan.stage->m_hDlg, SW_SHOW);
        return;
    }
    LeaveGame();
}

void CLanSession::ExitGameSpecific(int flag) {
    if (flag == 0) return;
    if (CNetStage* stage = g_Lan.stage) {
        // Only the host cancels for everybody. The message is the bare id, 0x12007, sent as bytes
        // 07 20 01 00, and it goes out before the stage is shut.
        if (stage->m_bHost && g_Lan.peer) {
            uint8_t bytes[kStageControlSize];
            PutLe32(bytes, static_cast<int32_t>(STAGE_MSGID_CANCEL));
            DPN_BUFFER_DESC buffer = {kStageControlSize, bytes};
            g_Lan.peer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        }
        stage->Deactivate();
        stage->DestroyDialog();
    }
    DiscardIncoming();
    LanStep() = 0;
}

void CLanSession::Shutdown(int) {
    // The phase is tested again below, so a game left here can still have its dialogs destroyed.
    if (m_iPhase == 1) LeaveGame();
    if (m_iPhase == 0 && m_iConnState != kConnFailed) {
        if (g_Lan.wizard) g_Lan.wizard->DestroyDialog();
        if (g_Lan.stage) g_Lan.stage->DestroyDialog();
    }
    if (m_iConnState != kConnFailed) CloseLanSession();
}

// Returns a pointer into m_Received, valid until the next call. Null means an empty list or a
// dropped record (too short, or an unknown id), so it does not prove that the list is empty.
uint8_t* CLanSession::ReceiveNext(int* length) {
    HeldRecord* held = g_LanGameList.Pop();
    if (!held) return nullptr;
    // Records longer than the buffer were never listed (no record is longer than 508 bytes).
    int n = held->length <= kReceiveBufferSize ? held->length : 0;
    std::memcpy(m_Received, held->bytes, static_cast<size_t>(n));
    FreeHeldRecord(held);
    if (n < kGameMsgHeaderSize) return nullptr;
    if (length) *length = n;
    switch (GameMsgId(m_Received)) {
    case GAME_MSGID_FIRSTRACK:
    case GAME_MSGID_MOVE:
    case GAME_MSGID_TOP:
    case GAME_MSGID_CHAT:
    case GAME_MSGID_ABORT:
    case GAME_MSGID_ABORT2: return m_Received;
    default: return nullptr;
    }
}

void CLanSession::SendToAll(const uint8_t* record, int length) {
    // Broadcasts are the host's alone; another player's call does nothing. SendToPlayer has no
    // such limit.
    if (!g_Lan.peer || g_Lan.playerCount == 1 || !g_Lan.stage || !g_Lan.stage->m_bHost) return;
    DPN_BUFFER_DESC buffer = {static_cast<DWORD>(length), const_cast<BYTE*>(record)};
    g_Lan.peer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
}

void CLanSession::SendToPlayer(const uint8_t* record, int length, int index) {
    if (!g_Lan.peer || g_Lan.playerCount == 1 || index < 0 || index >= kMaxNetPlayers) return;
    DPN_BUFFER_DESC buffer = {static_cast<DWORD>(length), const_cast<BYTE*>(record)};
    g_Lan.peer->SendTo(static_cast<DPNID>(m_aPlayers[index].address), &buffer, 1, 0, nullptr,
                       DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
}

void CLanSession::Pump() {
    // Repeats the nudge about every half second until ConnectStep clears the result.
    if (LanStep() == 2 && g_Lan.stage && g_Lan.stage->m_hrResult == kLanStarted) {
        if (g_Lan.stage->m_hDlg) PostMessageA(g_Lan.stage->m_hDlg, kMsgStageBlink, 0, 0);
        // The main loop wakes to take the start; no click reaches any window.
        PostWakeUpMessage();
        Sleep(500);
    }
    if (m_iPhase == 0) Sleep(150);
}
