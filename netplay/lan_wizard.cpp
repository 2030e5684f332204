// The LAN connect wizard: the service provider, the search for hosted games and their list,
// the join of a listed game, and the create-game dialog that hosts a new one.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "netplay/chat_text.h"
#include "netplay/lan_session.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/codepage.h"
#include "play/game_settings.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Runs the LAN lobby as a modeless dialog over a DirectPlay peer. SetPeer must come before Start,
// which picks a provider and opens the dialog; the outcome is left in m_hrResult. DirectPlay's
// messages reach MessageHandler, which updates the host list under m_Lock and leaves window work
// to the dialog. Two timers on the dialog's thread carry the results over: one expires silent
// hosts and redraws the list, the other waits for the end of a connection attempt. Join connects
// to a listed game and Create hosts a new one, and both paths close the dialog on success.
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT_PTR kConnectTimer = 2;
constexpr UINT kSearchTimerPeriod = 250;
constexpr UINT kConnectTimerPeriod = 100;
constexpr int kDefaultCreateCount = 3;

namespace {

// Holds the section for a scope, so the early returns in OnEnumResponse and RefreshList still
// leave it. The same thread may enter it again.
class CHold {
public:
    explicit CHold(CRITICAL_SECTION* section) : m_p(section) { EnterCriticalSection(m_p); }
    ~CHold() { LeaveCriticalSection(m_p); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

private:
    CRITICAL_SECTION* m_p;
};

std::u16string ToWide(const char* text) {
    return Cp1252ToWide(text ? text : "");
}

// Returns null on failure, otherwise an address the caller owns and gives up through
// ReleaseAddress. COM must be initialised on the calling thread.
IDirectPlay8Address* MakeAddress(const GUID& provider) {
    void* object = nullptr;
    if (CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Address, &object) < 0)
        return nullptr;
    auto* address = static_cast<IDirectPlay8Address*>(object);
    address->SetSP(&provider);
    return address;
}

// The pointer is taken by reference and cleared, so a second release does nothing and null is
// accepted.
void ReleaseAddress(IDirectPlay8Address*& address) {
    if (address) address->Release();
    address = nullptr;
}

} // namespace

bool CompareGuidBytes(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Works by exclusion: a provider not named here counts as IP style and is given the host name and
// port, if set.
bool IsIpStyleProvider(const GUID& provider) {
    return !CompareGuidBytes(provider, CLSID_DP8SP_MODEM) && !CompareGuidBytes(provider, CLSID_DP8SP_SERIAL) &&
           !CompareGuidBytes(provider, CLSID_DP8SP_BLUETOOTH);
}

// ---- The object

CLanConnectWizard::CLanConnectWizard(HINSTANCE instance, HWND parent, const char* applicationName,
                                     const GUID& application)
    : m_hInstance(instance), m_hParent(parent), m_Application(application) {
    std::snprintf(m_szApplicationName, sizeof m_szApplicationName, "%s", applicationName ? applicationName : "");
    std::snprintf(m_szProviderName, sizeof m_szProviderName, "%s", kDefaultProviderName);
    InitializeCriticalSection(&m_Lock);
    // Auto-reset and not signalled at first: the wait in OnConnectTimer that sees the event also
    // clears it.
    m_hConnectEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The list is a ring through m_HostList, which holds no game itself; it is empty when its next
    // points back to itself.
    m_HostList.next = &m_HostList;
}

CLanConnectWizard::~CLanConnectWizard() {
    // Order matters: destroying the dialog runs WM_DESTROY, which may still call the peer to
    // cancel a search, and ClearHostList enters m_Lock, so the section is deleted after both.
    DestroyDialog();
    ClearHostList();
    DeleteCriticalSection(&m_Lock);
    if (m_hConnectEvent) CloseHandle(m_hConnectEvent);
}

HRESULT CLanConnectWizard::SetPeer(IDirectPlay8Peer* peer) {
    if (!peer) return E_INVALIDARG;
    m_pPeer = peer;
    m_hEnum = 0;
    m_hConnect = 0;
    return 0;
}

static void CopyName(char* to, const char* from) {
    // The target must hold kLanTextSize bytes. Longer names are cut and still terminated, and null
    // becomes an empty name.
    std::snprintf(to, kLanTextSize, "%s", from ? from : "");
}

void CLanConnectWizard::SetPlayerName(const char* name) {
    CopyName(m_szPlayerName, name);
}
void CLanConnectWizard::SetSessionName(const char* name) {
    CopyName(m_szSessionName, name);
}
void CLanConnectWizard::SetProviderName(const char* name) {
    CopyName(m_szProviderName, name);
}

void CLanConnectWizard::DestroyDialog() {
    if (m_hDlg && IsWindow(m_hDlg)) DestroyWindow(m_hDlg);
    m_hDlg = nullptr;
}

HRESULT CLanConnectWizard::Start() {
    if (!m_pPeer) return E_INVALIDARG;
    DWORD size = 0;
    DWORD count = 0;
    // The first call asks only for the size and the second fills the buffer. The names point into
    // that buffer, so it has to outlive both loops below.
    HRESULT hr = m_pPeer->EnumServiceProviders(nullptr, nullptr, nullptr, &size, &count, 0);
    std::string buffer;
    if (hr == DPNERR_BUFFERTOOSMALL && size > 0) {
        buffer.assign(size, '\0');
        hr = m_pPeer->EnumServiceProviders(nullptr, nullptr, reinterpret_cast<DPN_SERVICE_PROVIDER_INFO*>(buffer.data()),
                                           &size, &count, 0);
    }
    if (hr < 0) count = 0;
    const auto* providers = reinterpret_cast<const DPN_SERVICE_PROVIDER_INFO*>(buffer.data());
    int chosen = -1;
    // An exact name wins over order, and only without one does the first IP-style provider serve.
    // If neither a modem at 0 nor TCP/IP at 1 carries the wanted name, the second loop picks 1.
    for (DWORD i = 0; i < count && chosen < 0; ++i) {
        char name[kLanTextSize];
        WideToProgramText(providers[i].pwszName, name, sizeof name);
        if (std::strcmp(name, m_szProviderName) == 0) chosen = static_cast<int>(i);
    }
    for (DWORD i = 0; i < count && chosen < 0; ++i)
        if (IsIpStyleProvider(providers[i].guid)) chosen = static_cast<int>(i);
    if (chosen < 0) {
        m_hrResult = -1;
        return -1;
    }
    m_Provider = providers[chosen].guid;
    if (g_pNetSession) CopyName(m_szPlayerName, g_pNetSession->m_szUserName);
    DPN_SP_CAPS caps = {};
    caps.dwSize = sizeof caps;
    hr = m_pPeer->GetSPCaps(&m_Provider, &caps, 0);
    if (hr < 0) return hr;
    // A host may miss a few answers before it is dropped: with a retry interval of 1500 ms it
    // expires after 4500 ms of silence.
    m_dwHostExpiry = 3 * caps.dwDefaultEnumRetryInterval;
    m_bHosting = 0;
    DestroyDialog();
    // The dialog is modeless, so Start returns 1 at once, while the search and the user's choice
    // are still to come.
    m_hDlg = CreateDialogParamA(m_hInstance, MAKEINTRESOURCEA(kGamesDialogId), m_hParent, GamesDialogProc,
                                reinterpret_cast<LPARAM>(this));
    if (m_hDlg) ShowWindow(m_hDlg, SW_SHOW);
    return 1;
}

// ---- The host list

void CLanConnectWizard::ClearHostList() {
    // Entries are freed here, while expiry just marks them. List box lines keep raw pointers to
    // entries, so callers that keep the dialog open run ShowHints next to drop those lines.
    CHold hold(&m_Lock);
    LanHostEntry* entry = m_HostList.next;
    while (entry && entry != &m_HostList) {
        LanHostEntry* next = entry->next;
        delete[] entry->sessionName;
        delete[] static_cast<uint8_t*>(entry->desc.pvApplicationReservedData);
        ReleaseAddress(entry->hostAddress);
        ReleaseAddress(entry->deviceAddress);
        delete entry;
        entry = next;
    }
    m_HostList.next = &m_HostList;
}

void CLanConnectWizard::OnEnumResponse(const DPNMSG_ENUM_HOSTS_RESPONSE* response) {
    const DPN_APPLICATION_DESC* desc = response->pApplicationDescription;
    // The settings reader is given no length, so a block shorter than kGameSettingsSize is turned
    // away before it is read.
    if (!desc || !desc->pvApplicationReservedData || desc->dwApplicationReservedDataSize < kGameSettingsSize) return;
    GameSettings theirs;
    ReadGameSettingsBytes(static_cast<const uint8_t*>(desc->pvApplicationReservedData), theirs);
    // Hosts of another language are not listed.
    if (theirs.language != g_NetGameSettings.language) return;
    CHold hold(&m_Lock);
    LanHostEntry* entry = nullptr;
    // A game already known keeps its entry, found by its instance GUID. Otherwise the first
    // expired entry is reused, and only when there is none is a new one added at the front.
    for (LanHostEntry* e = m_HostList.next; e != &m_HostList && !entry; e = e->next)
        if (CompareGuidBytes(e->desc.guidInstance, desc->guidInstance)) entry = e;
    for (LanHostEntry* e = m_HostList.next; e != &m_HostList && !entry; e = e->next)
        if (!e->active) entry = e;
    if (!entry) {
        entry = new (std::nothrow) LanHostEntry{};
        if (!entry) return;
        entry->next = m_HostList.next;
        m_HostList.next = entry;
    }
    bool wasActive = entry->active != 0;
    // The old copies go before the new ones are made. In a fresh entry these pointers are null,
    // and deleting null does nothing.
    delete[] entry->sessionName;
    delete[] static_cast<uint8_t*>(entry->desc.pvApplicationReservedData);
    ReleaseAddress(entry->hostAddress);
    ReleaseAddress(entry->deviceAddress);
    // The structure copy still points at DirectPlay's memory, which lasts only for this message.
    // The name and the settings block are therefore replaced by copies the entry owns, and
    // ClearHostList frees them.
    entry->desc = *desc;
    std::u16string name = desc->pwszSessionName ? std::u16string(desc->pwszSessionName) : std::u16string();
    entry->sessionName = new (std::nothrow) WCHAR[name.size() + 1];
    if (entry->sessionName) std::memcpy(entry->sessionName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    entry->desc.pwszSessionName = entry->sessionName;
    entry->desc.pvApplicationReservedData = DupBlock(desc->pvApplicationReservedData, kGameSettingsSize);
    entry->desc.dwApplicationReservedDataSize = entry->desc.pvApplicationReservedData ? kGameSettingsSize : 0;
    // Without a sender address hostAddress stays null, and Join then refuses the entry.
    if (response->pAddressSender) response->pAddressSender->Duplicate(&entry->hostAddress);
    if (response->pAddressDevice) response->pAddressDevice->Duplicate(&entry->deviceAddress);
    entry->lastSeen = timeGetTime();
    char session[kLanTextSize];
    WideToProgramText(entry->sessionName, session, sizeof session);
    char text[kLanTextSize + 64];
    // With a player limit the line reads like Soir (2/4) (Duplicate); without one it shows the
    // latency instead, like Soir (2) (35ms).
    if (desc->dwMaxPlayers)
        std::snprintf(text, sizeof text, "%s (%u/%u) (%s)", session, static_cast<unsigned>(desc->dwCurrentPlayers),
                      static_cast<unsigned>(desc->dwMaxPlayers), theirs.mode == kModeDuplicate ? "Duplicate" : "Standard");
    else
        std::snprintf(text, sizeof text, "%s (%u) (%ums)", session, static_cast<unsigned>(desc->dwCurrentPlayers),
                      static_cast<unsigned>(response->dwRoundTripLatencyMS));
    // Only a new or visibly different line asks for a redraw, so repeated identical answers do not
    // make RefreshList rebuild the box every 250 ms.
    if (!wasActive || std::strcmp(text, entry->text) != 0) m_bListChanged = true;
    std::snprintf(entry->text, sizeof entry->text, "%.*s", static_cast<int>(sizeof entry->text - 1), text);
    entry->active = 1;
}

HRESULT CLanConnectWizard::MessageHandler(DWORD messageId, PVOID message) {
    // DirectPlay calls in on its own threads, so no window is changed directly here.
    if (!message) return 0;
    switch (messageId) {
    case DPN_MSGID_ENUM_HOSTS_RESPONSE: OnEnumResponse(static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message)); break;
    case DPN_MSGID_ASYNC_OP_COMPLETE: {
        auto* done = static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(message);
        // The reset touches the dialog: it is done on its own thread.
        if (done->hAsyncOp != 0 && done->hAsyncOp == m_hEnum && m_hDlg)
            PostMessageA(m_hDlg, WM_APP, 0, static_cast<LPARAM>(done->hAsyncOp));
        break;
    }
    case DPN_MSGID_CONNECT_COMPLETE:
        // The result is stored before the event is set, because OnConnectTimer reads it as soon as
        // its wait succeeds.
        m_hrConnect = static_cast<DPNMSG_CONNECT_COMPLETE*>(message)->hResultCode;
        SetEvent(m_hConnectEvent);
        break;
    default: break;
    }
    return 0;
}

void CLanConnectWizard::ExpireHosts() {
    CHold hold(&m_Lock);
    // Unsigned subtraction holds across the wrap of timeGetTime: 0x100 - 0xFFFFFF00 gives 0x200,
    // or 512 ms. An expired entry stays in the ring for OnEnumResponse to reuse.
    DWORD now = timeGetTime();
    for (LanHostEntry* e = m_HostList.next; e != &m_HostList; e = e->next)
        if (e->active && now - e->lastSeen > m_dwHostExpiry) {
            e->active = 0;
            m_bListChanged = true;
        }
}

void CLanConnectWizard::ShowHints() {
    HWND list = GetDlgItem(m_hDlg, kGamesList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The hint lines carry item data 0, which RefreshList and Join read as no game.
    if (m_bSearching) {
        AddListLine(list, "Recherche de parties...", 0);
    } else {
        AddListLine(list, "Clicker sur \"Chercher\" pour chercher les parties.", 0);
        // The strings are split after \xE9 because a hex escape takes every hex digit that
        // follows, and the e of "er" would become part of it.
        AddListLine(list, "Clicker sur \"Cr\xE9" "er une partie\" pour cr\xE9" "er une nouvelle partie.", 0);
    }
    EnableWindow(GetDlgItem(m_hDlg, kGamesJoin), FALSE);
}

void CLanConnectWizard::RefreshList() {
    CHold hold(&m_Lock);
    if (!m_bListChanged) return;
    m_bListChanged = false;
    HWND list = GetDlgItem(m_hDlg, kGamesList);
    // The selection is remembered by instance GUID, since line numbers can change when the box is
    // refilled.
    GUID selected = {};
    bool hadSelection = false;
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line >= 0) {
        auto* entry = reinterpret_cast<LanHostEntry*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
        if (entry) {
            selected = entry->desc.guidInstance;
            hadSelection = true;
        }
    }
    bool any = false;
    for (LanHostEntry* e = m_HostList.next; e != &m_HostList; e = e->next) any = any || e->active;
    if (!any) {
        ShowHints();
        return;
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int select = 0;
    for (LanHostEntry* e = m_HostList.next; e != &m_HostList; e = e->next) {
        if (!e->active) continue;
        int index = AddListLine(list, e->text, reinterpret_cast<LPARAM>(e));
        if (hadSelection && CompareGuidBytes(e->desc.guidInstance, selected)) select = index;
    }
    if (!m_bConnecting) EnableWindow(GetDlgItem(m_hDlg, kGamesJoin), TRUE);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void CLanConnectWizard::StartSearch() {
    IDirectPlay8Address* device = MakeAddress(m_Provider);
    IDirectPlay8Address* host = MakeAddress(m_Provider);
    HRESULT hr = device && host ? 0 : E_OUTOFMEMORY;
    if (hr >= 0 && IsIpStyleProvider(m_Provider)) {
        if (m_szHostAddress[0]) {
            std::u16string name = ToWide(m_szHostAddress);
            host->AddComponent(DPNA_KEY_HOSTNAME, name.c_str(), static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)),
                               DPNA_DATATYPE_STRING);
        }
        if (m_dwPort) {
            host->AddComponent(DPNA_KEY_PORT, &m_dwPort, sizeof m_dwPort, DPNA_DATATYPE_DWORD);
            device->AddComponent(DPNA_KEY_PORT, &m_dwPort, sizeof m_dwPort, DPNA_DATATYPE_DWORD);
        }
    }
    if (hr >= 0) {
        DPN_APPLICATION_DESC desc = {};
        desc.dwSize = DPN_APPLICATION_DESC_SIZE;
        desc.guidApplication = m_Application;
        // The search repeats without end until cancelled. A retry interval of 0 means the
        // provider's default, the value Start multiplies for m_dwHostExpiry. Providers that are
        // not IP style may ask the user for missing address parts.
        hr = m_pPeer->EnumHosts(&desc, host, device, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE, nullptr,
                                &m_hEnum, IsIpStyleProvider(m_Provider) ? 0 : DPNENUMHOSTS_OKTOQUERYFORADDRESSING);
    }
    ReleaseAddress(device);
    ReleaseAddress(host);
    if (hr < 0) {
        // The caller had already started the timer and set m_bSearching. Both are undone before
        // the box is shown, because its message loop would still deliver timer messages.
        KillTimer(m_hDlg, kSearchTimer);
        m_hEnum = 0;
        m_bSearching = false;
        NetTextMessageBox(54, MB_OK | MB_ICONERROR, m_hDlg);
        ResetSearch();
    }
}

void CLanConnectWizard::StopSearch() {
    if (!m_hDlg) return;
    EnableWindow(GetDlgItem(m_hDlg, kGamesSearch), FALSE);
    SetDlgItemTextA(m_hDlg, kGamesSearch, "Arr\xEAt...");
    KillTimer(m_hDlg, kSearchTimer);
    // A cancelled search ends with a completion message, which comes back as WM_APP and runs
    // ResetSearch; until then the button stays disabled. With no search, or if cancelling fails,
    // no such message can be counted on, so the reset is done at once.
    if (!m_hEnum || m_pPeer->CancelAsyncOperation(m_hEnum, 0) < 0) ResetSearch();
}

void CLanConnectWizard::ResetSearch() {
    ClearHostList();
    m_hEnum = 0;
    m_bSearching = false;
    if (!m_hDlg) return;
    ShowHints();
    CheckDlgButton(m_hDlg, kGamesSearch, BST_UNCHECKED);
    SetDlgItemTextA(m_hDlg, kGamesSearch, "Chercher");
    EnableWindow(GetDlgItem(m_hDlg, kGamesSearch), TRUE);
}

void CLanConnectWizard::Join() {
    HWND list = GetDlgItem(m_hDlg, kGamesList);
    // The entry is copied under the lock; no box is shown while the handler is kept waiting.
    int problem = 0;
    DPN_APPLICATION_DESC desc = {};
    std::u16string session;
    IDirectPlay8Address* host = nullptr;
    IDirectPlay8Address* device = nullptr;
    {
        CHold hold(&m_Lock);
        LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
        LanHostEntry* entry = line >= 0 ? reinterpret_cast<LanHostEntry*>(
                                              SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0))
                                        : nullptr;
        // A hint line, an expired game or one without an address ends here.
        if (!entry || !entry->active || !entry->hostAddress) {
            problem = 57;
        } else if (entry->desc.dwMaxPlayers && entry->desc.dwCurrentPlayers >= entry->desc.dwMaxPlayers) {
            problem = 58;
        } else {
            desc = entry->desc;
            // The description must not point into the entry, which the handler may rewrite once
            // the lock is gone; the local string lives until Connect returns.
            if (entry->sessionName) session = entry->sessionName;
            desc.pwszSessionName = session.data();
            desc.pvApplicationReservedData = nullptr;
            desc.dwApplicationReservedDataSize = 0;
            entry->hostAddress->Duplicate(&host);
            if (entry->deviceAddress) entry->deviceAddress->Duplicate(&device);
        }
    }
    if (problem) {
        NetTextMessageBox(problem, MB_OK, m_hDlg);
        return;
    }
    m_bConnecting = true;
    std::u16string name = ToWide(m_szPlayerName);
    DPN_PLAYER_INFO info = {};
    info.dwSize = DPN_PLAYER_INFO_SIZE;
    info.dwInfoFlags = DPNINFO_NAME;
    info.pwszName = name.data();
    m_pPeer->SetPeerInfo(&info, 0);
    // Clears the signal of an earlier attempt, which the timer would otherwise take for this one's
    // result. It has to come before Connect, as the completion may arrive before that call
    // returns.
    ResetEvent(m_hConnectEvent);
    HRESULT hr = m_pPeer->Connect(&desc, host, device, &m_hConnect, DPNCONNECT_OKTOQUERYFORADDRESSING);
    ReleaseAddress(host);
    ReleaseAddress(device);
    if (hr >= 0 || hr == E_PENDING) {
        SetTimer(m_hDlg, kConnectTimer, kConnectTimerPeriod, nullptr);
        EnableWindow(GetDlgItem(m_hDlg, kGamesJoin), FALSE);
        EnableWindow(GetDlgItem(m_hDlg, kGamesCreate), FALSE);
        return;
    }
    m_bConnecting = false;
    NetTextMessageBox(55, MB_OK | MB_ICONERROR, m_hDlg);
}

void CLanConnectWizard::OnConnectTimer() {
    // A zero wait keeps the dialog responsive; ticks before the completion simply return.
    if (WaitForSingleObject(m_hConnectEvent, 0) != WAIT_OBJECT_0) return;
    m_bConnecting = false;
    EnableWindow(GetDlgItem(m_hDlg, kGamesCreate), TRUE);
    KillTimer(m_hDlg, kConnectTimer);
    if (m_hrConnect < 0) {
        NetTextMessageBox(55, MB_OK | MB_ICONERROR, m_hDlg);
        return;
    }
    m_bHosting = 0;
    m_hrResult = kLanStarted;
    // StopSearch works on the dialog's controls and returns early without a dialog, so it comes
    // before DestroyDialog.
    StopSearch();
    DestroyDialog();
}

// ---- Creating a game

static GameSettings s_CreateSettings;
// These statics carry the dialog's answers to Create, which reads them only after IDOK.
static int s_nCreateCount = kDefaultCreateCount;
static char s_szCreateName[kSessionNameLimit + 1];

INT_PTR CALLBACK CLanConnectWizard::CreateGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wizard = reinterpret_cast<CLanConnectWizard*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        wizard = reinterpret_cast<CLanConnectWizard*>(lParam);
        SendDlgItemMessageA(dialog, kCreateName, EM_LIMITTEXT, kSessionNameLimit, 0);
        SetDlgItemTextA(dialog, kCreateName, wizard ? wizard->m_szSessionName : "");
        CheckDlgButton(dialog, kCreateRated, BST_CHECKED);
        EnableWindow(GetDlgItem(dialog, kCreateRated), FALSE);
        ReadGameSettings(s_CreateSettings);
        s_CreateSettings.ratedGame = 0;
        InitCreateGamePage(dialog, s_CreateSettings);
        SendDlgItemMessageA(dialog, kCreateCount, SKLR_MSG_SPIN_SET, kDefaultCreateCount, 0);
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_HELP:
        ShowMessageBoxOver("The name used to help other players identify\nyour session across the network.", MB_OK,
                           dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            PlaySoundEffect("SBouOK1.wav", 0);
            char name[kSessionNameLimit + 1] = {};
            GetDlgItemTextA(dialog, kCreateName, name, sizeof name);
            if (!name[0]) {
                ShowMessageBoxOver("Entrez un nom de partie.", MB_OK, dialog);
                return TRUE;
            }
            int count = static_cast<int>(SendDlgItemMessageA(dialog, kCreateCount, SKLR_MSG_SPIN_GET, 0, 0));
            if (count < 2) return TRUE;
            // The limit depends on the mode: a Standard game asked for with 6 players is hosted
            // for 4, while a Duplicate one may go up to kMaxNetPlayers.
            int limit = s_CreateSettings.mode == kModeDuplicate ? kMaxNetPlayers : 4;
            s_nCreateCount = count > limit ? limit : count;
            std::snprintf(s_szCreateName, sizeof s_szCreateName, "%s", name);
            ApplyCreateGamePage(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            GetCurrentGameSettings(s_CreateSettings);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kPageStandardRadio:
        case kPageDuplicateRadio:
        case kPagePerGameRadio:
        case kPagePerMoveRadio:
            PlaySoundEffect("SOptSel1.wav", 0);
            OnCreateGamePageCommand(dialog, wParam);
            return TRUE;
        case kPageTimedBox:
            PlaySoundEffect(IsDlgButtonChecked(dialog, kPageTimedBox) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav",
                            0);
            OnCreateGamePageCommand(dialog, wParam);
            return TRUE;
        default: OnCreateGamePageCommand(dialog, wParam); return TRUE;
        }
    default: return FALSE;
    }
}

HRESULT CLanConnectWizard::HostGame() {
    if (m_bSearching) StopSearch();
    m_bHosting = 1;
    IDirectPlay8Address* device = MakeAddress(m_Provider);
    if (!device) return E_OUTOFMEMORY;
    if (IsIpStyleProvider(m_Provider) && m_dwPort)
        device->AddComponent(DPNA_KEY_PORT, &m_dwPort, sizeof m_dwPort, DPNA_DATATYPE_DWORD);
    std::u16string player = ToWide(m_szPlayerName);
    DPN_PLAYER_INFO info = {};
    info.dwSize = DPN_PLAYER_INFO_SIZE;
    info.dwInfoFlags = DPNINFO_NAME;
    info.pwszName = player.data();
    m_pPeer->SetPeerInfo(&info, 0);
    std::u16string session = ToWide(m_szSessionName);
    // A searching player's OnEnumResponse reads language and mode from this block, whose size is
    // exactly the minimum accepted there. The block and both strings are locals that must live
    // until Host returns.
    uint8_t reserved[kGameSettingsSize];
    WriteGameSettingsBytes(g_NetGameSettings, reserved);
    DPN_APPLICATION_DESC desc = {};
    desc.dwSize = DPN_APPLICATION_DESC_SIZE;
    desc.dwFlags = DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED;
    desc.guidApplication = m_Application;
    desc.dwMaxPlayers = static_cast<DWORD>(m_nMaxPlayers);
    desc.pwszSessionName = session.data();
    desc.pvApplicationReservedData = reserved;
    desc.dwApplicationReservedDataSize = sizeof reserved;
    HRESULT hr = m_pPeer->Host(&desc, &device, 1, DPNHOST_OKTOQUERYFORADDRESSING);
    ReleaseAddress(device);
    return hr;
}

void CLanConnectWizard::Create() {
    EnableWindow(m_hDlg, FALSE);
    int rated = g_NetGameSettings.ratedGame;
    // Cleared only while the dialog is up and put back whatever the answer.
    g_NetGameSettings.ratedGame = 0;
    INT_PTR answer = RunModalDialog(m_hInstance, MAKEINTRESOURCEA(kCreateGameDialogId), m_hDlg, CreateGameDialogProc,
                                    reinterpret_cast<LPARAM>(this));
    EnableWindow(m_hDlg, TRUE);
    g_NetGameSettings.ratedGame = rated;
    if (answer != IDOK) return;
    // The game's settings go with the session to every player.
    int language = g_NetGameSettings.language;
    // Fields are copied one by one so that the others in g_NetGameSettings, such as ratedGame,
    // keep their values.
    g_NetGameSettings.mode = s_CreateSettings.mode;
    g_NetGameSettings.timedGame = s_CreateSettings.timedGame;
    g_NetGameSettings.timingMode = s_CreateSettings.timingMode;
    g_NetGameSettings.turnTime = s_CreateSettings.turnTime;
    g_NetGameSettings.gameTime = s_CreateSettings.gameTime;
    g_NetGameSettings.language = language;
    m_nMaxPlayers = s_nCreateCount;
    CopyName(m_szSessionName, s_szCreateName);
    HRESULT hr = HostGame();
    if (hr < 0) {
        // HostGame set the flag before trying, so a failure takes it back and leaves the games
        // dialog open for another try.
        m_bHosting = 0;
        ShowMessageBoxOver("La partie n'a pas \xE9t\xE9 cr\xE9" "e! essayer avec un nom diff\xE9rent.", MB_OK | MB_ICONERROR,
                           m_hDlg);
        return;
    }
    m_hrResult = kLanStarted;
    DestroyDialog();
}

// ---- The games dialog

INT_PTR CALLBACK CLanConnectWizard::GamesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CLanConnectWizard* wizard = nullptr;
    if (message == WM_INITDIALOG) {
        wizard = reinterpret_cast<CLanConnectWizard*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    } else {
        // Windows may send messages before WM_INITDIALOG, when no pointer is stored yet; those get
        // FALSE and default handling.
        wizard = reinterpret_cast<CLanConnectWizard*>(GetWindowLongPtrA(dialog, DWLP_USER));
    }
    return wizard ? wizard->OnGamesMessage(dialog, message, wParam, lParam) : FALSE;
}

INT_PTR CLanConnectWizard::OnGamesMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Set here because CreateDialogParamA has not returned yet and ShowHints already needs the
        // handle.
        m_hDlg = dialog;
        CenterWindow(dialog, m_hParent);
        SetWindowTextA(dialog, "Parties multi-joueurs en r\xE9seau local");
        m_bSearching = false;
        // The games heard of before (the dialog went when a game was joined) are forgotten: the
        // new list is empty, and each game it hears of is new to it.
        ClearHostList();
        m_bListChanged = false;
        ShowHints();
        // The posted click starts the search once the dialog is set up, by the same path as the
        // button.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kGamesSearch, BN_CLICKED), 0);
        ShowWindow(GetDlgItem(dialog, kGamesCancel), SW_HIDE);
        return TRUE;
    case WM_APP:
        // Comparing handles drops a late completion of an earlier search, which would otherwise
        // wipe the list of the current one.
        if (static_cast<DPNHANDLE>(lParam) == m_hEnum) ResetSearch();
        return TRUE;
    case WM_TIMER:
        if (wParam == kSearchTimer && m_bSearching) {
            ExpireHosts();
            RefreshList();
        } else if (wParam == kConnectTimer) {
            OnConnectTimer();
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kGamesSearch:
            PlaySoundEffect("SBouOK1.wav", 0);
            if (!m_bSearching) {
                // Set before StartSearch, which clears it again on failure; ShowHints also reads
                // it to choose its text.
                m_bSearching = true;
                SetDlgItemTextA(dialog, kGamesSearch, "Recherche...");
                SetTimer(dialog, kSearchTimer, kSearchTimerPeriod, nullptr);
                ShowHints();
                StartSearch();
            } else {
                StopSearch();
            }
            return TRUE;
        case kGamesJoin:
            PlaySoundEffect("SBouOK1.wav", 0);
            Join();
            return TRUE;
        case kGamesList:
            if (HIWORD(wParam) == LBN_DBLCLK) Join();
            return TRUE;
        case kGamesCreate:
            PlaySoundEffect("SBouOK1.wav", 0);
            Create();
            return TRUE;
        case kGamesQuit:
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            m_hrResult = kLanQuit;
            DestroyDialog();
            return TRUE;
        default: return TRUE;
        }
    case WM_DESTROY:
        KillTimer(dialog, kSearchTimer);
        KillTimer(dialog, kConnectTimer);
        // The window that would receive the completion is going away, so the search state is
        // cleared here and does not wait for WM_APP.
        if (m_hEnum && m_pPeer) m_pPeer->CancelAsyncOperation(m_hEnum, 0);
        m_hEnum = 0;
        m_bSearching = false;
        if (m_hDlg == dialog) m_hDlg = nullptr;
        return TRUE;
    default: return FALSE;
    }
}
