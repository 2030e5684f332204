// The network session on the main thread: the session globals and texts, the entry points the
// rest of the program calls, the per-frame step with the game's set-up and end, the nested lock
// of the user interface, the network boxes, the network panes and the in-game chat dialog.
#include "netplay/network_session.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "netplay/chat_text.h"
#include "netplay/lan_session.h"
#include "netplay/network_front.h"
#include "netplay/online_front.h"
#include "netplay/pane_hook.h"
#include "netplay/session.h"
#include "players/user_record.h"
#include "platform/win32/registry.h"
#include "shell/app_state.h"
#include "shell/game_settings.h"
#include "shell/layout_file.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/room_buttons.h"
#include "view/rooms.h"

// ---- Session globals

CNetworkSession* g_pNetSession = nullptr;
// These two own the session objects, at most one per mode; g_pNetSession only points at the one in
// use. ExitNetworkSession frees both and clears all three pointers.
static CNetworkSession* g_pLanSession = nullptr;
static CNetworkSession* g_pOnline = nullptr;
// Set from the start of a session until the last step of its end, so StartNetworkSession refuses a
// second start for as long as the first is still being taken down.
bool g_bNetActive = false;
HKEY g_hNetKey = nullptr;
GameSettings g_NetGameSettings = {};
HWND g_hMenuButton = nullptr;
HWND g_hChatButton = nullptr;
HWND g_hFriendsButton = nullptr;
// The count is how many locks are held; the flag below is the state last applied to the windows.
// They differ while locks nest: two locks make the count 2, but the windows are disabled once.
int g_nNetUiLocks = 0;
bool g_bNetUiDisabled = false;
// Whether disabling really changed the main window's input. Only then is it enabled again, so
// input that was already off for another reason stays off.
static bool s_bDisableChangedInput = false;
static HINSTANCE s_hNetInstance = nullptr;
static HWND s_hNetMainWindow = nullptr;
static HWND s_hWaitForPlayersBox = nullptr;
// Set while the program ends its session on the way out.
static bool s_bEndingAtExit = false;
// The session's own calls on the stack (its step, its dialogs' messages), and the end asked for
// from within one of them (-1: none).
static int s_nSessionCalls = 0;
// Zero is a valid exit code, so "none" has to be negative; the test in ~CSessionCall relies on
// that.
static int s_nDeferredExit = -1;

namespace {

// One of the session's own calls, for its duration. A quit can arrive from within it (a box the
// call shows runs its own message loop): the session then ends once the outermost call has
// returned, never while one of its routines is still on the stack.
class CSessionCall {
public:
    CSessionCall() { ++s_nSessionCalls; }
    ~CSessionCall() {
        // Say a box opened by Step filters a message: the count is 2, falls to 1 when the filter
        // returns and nothing happens, then to 0 when Step returns and the end runs. The stored
        // code is cleared before the call, so the same request can't run twice, and with the count
        // at 0 ExitNetworkSession doesn't defer it again.
        if (--s_nSessionCalls > 0 || s_nDeferredExit < 0) return;
        int code = s_nDeferredExit;
        s_nDeferredExit = -1;
        ExitNetworkSession(code);
    }
    CSessionCall(const CSessionCall&) = delete;
    CSessionCall& operator=(const CSessionCall&) = delete;
};

} // namespace

// The received-move slots the turn steps read.
MovePacket g_ReceivedMoves[22] = {};
MovePacket g_ReceivedTop = {};
// Both flags and the slots above are cleared by SetupNetworkGame, so a move left from one game is
// not played in the next.
bool g_bReceivedMove = false;
bool g_bReceivedTop = false;

// String-table texts.
constexpr int kTextPlayerScored = 2038; // "%s a fait %d\n"
constexpr int kScoresTextSize = 2048;

// ---- Texts

static const char* const kNetTexts[64] = {
    "",
    "Connexion \xE0 Orvnet en cours",
    "Connexion au serveur de salles",
    "Cr\xE9" "ation du compte",
    "Connexion impossible",
    "\xC9" "chec de la cr\xE9" "ation du compte",
    "Le compte a \xE9t\xE9 cr\xE9\xE9 avec succ\xE8s",
    "\xC9" "chec de la connexion \xE0 Orvnet.",
    "Veuillez r\xE9" "essayer",
    "Vous avez \xE9t\xE9 d\xE9" "connect\xE9 d'Orvnet",
    "Vous avez \xE9t\xE9 d\xE9" "connect\xE9 de la salle",
    "Ce nom d'utilisateur existe d\xE9j\xE0.",
    "Le nom d'utilisateur n'est pas au bon format",
    "Le nom de compte contient des \xE9l\xE9ments interdits (terme insultant...)",
    "Ce nom de compte est r\xE9serv\xE9",
    "Le mot de passe n'est pas au bon format",
    "Le mot de passe contient le nom d'utilisateur.",
    "Il y a un probl\xE8me avec la base de donn\xE9" "es.",
    "Ce joueur est d\xE9j\xE0 connect\xE9.",
    "Le mot de passe est incorrect.",
    "Ce compte a \xE9t\xE9 verrouill\xE9.",
    "Ce nom d'utilisateur n'existe pas.",
    "Ce compte a \xE9t\xE9 banni.",
    "Ce compte a \xE9t\xE9 bloqu\xE9.",
    "Connexion au serveur de dialogue",
    "\xC9" "chec de la connexion au serveur de dialogue",
    "\xC9" "chec de l'envoi du login au serveur de dialogue",
    "Vous rejoignez le canal de dialogue",
    "Vous quittez le canal de dialogue",
    "Serveur de dialogue non disponible",
    "Vous devez d'abord rejoindre une salle",
    "Connexion au serveur d'Amis",
    "\xC9" "chec de la connexion au serveur d'Amis",
    "Le serveur d'Amis n'est pas disponible",
    "Vous rejoignez la salle",
    "Vous quittez la salle",
    "Cr\xE9" "ation d'une partie",
    "Vous rejoignez la partie",
    "Vous quittez la partie",
    "Vous avez \xE9t\xE9 \xE9ject\xE9 de la partie en cours",
    "Impossible de rejoindre la salle",
    "Impossible de cr\xE9" "er une partie",
    "Veuillez attendre l'h\xF4te",
    "Impossible de contacter l'h\xF4te",
    "Essai d'une autre adresse IP",
    "Impossible de contacter l'h\xF4te",
    "",
    "",
    "",
    "Le joueur client ne peut pas se connecter \xE0 la partie",
    "Certains joueurs ne peuvent pas se connecter \xE0 la partie",
    "\xC9" "chec du d\xE9marrage de la session LAN.",
    "La partie a \xE9t\xE9 annul\xE9" "e.",
    "Perte de la connexion.",
    "Erreur dans l'\xE9num\xE9ration des parties LAN.",
    "Impossible de rejoindre la partie.",
    "Impossible de cr\xE9" "er une partie.",
    "Il n'y a aucune partie disponible.",
    "La session est au complet. ",
    "Voulez-vous rejeter %hs ?",
    "Voulez-vous annuler la partie ?",
    "Partie abandonn\xE9" "e.",
    "Certains joueurs ne r\xE9pondent pas.",
    "Le joueur distant ne r\xE9pond pas.",
};

// The number is the index in the table above. One outside 0 to 63 gives an empty text, not a null
// pointer, so callers can pass the result straight to a box.
const char* NetText(int n) {
    return n >= 0 && n < 64 ? kNetTexts[n] : "";
}

// The inverse of NetModeToGameType for the two modes played: type 1 is mode 1 and type 7 is mode
// 2. Any other type gives 0, which ValidNetGameSettings is there to catch along with other odd
// values.
int GameTypeToNetMode(int type) {
    switch (type) {
    case 1: return 1;
    case 7: return 2;
    default: return 0;
    }
}

int NetModeToGameType(int mode) {
    switch (mode) {
    case 1: return 1;
    case 2: return 7;
    default: return 0;
    }
}

// Accepts settings only if each field checked lies in its known range; one bad field refuses the
// whole set. Flags must be exactly 0 or 1, not merely nonzero.
bool ValidNetGameSettings(const GameSettings& s) {
    // The third network mode has no game this program steps: refused with everything unknown.
    bool mode = s.mode == kModeStandard || s.mode == kModeDuplicate;
    bool flags = (s.ratedGame == 0 || s.ratedGame == 1) && (s.timedGame == 0 || s.timedGame == 1);
    bool timing = s.timingMode == kTimingGameTime || s.timingMode == kTimingTurnTime;
    // One day in milliseconds, 86,400,000, which fits in 32 bits. Zero is accepted as a time,
    // negative values are not.
    constexpr int32_t kLongestTime = 24 * 3600 * 1000;
    bool times = s.turnTime >= 0 && s.turnTime <= kLongestTime && s.gameTime >= 0 && s.gameTime <= kLongestTime;
    return (s.language == 0 || s.language == 1) && mode && flags && timing && times;
}

// ---- The game's lock

CGameLock::CGameLock() : m_pRegistry(GetGameRegistry()) {
    // The registry pointer is taken once, at construction, so the destructor leaves the very
    // section entered here. Without a registry nothing is locked. A critical section may be
    // entered again by the thread that holds it, so nested locks on one thread don't block.
    if (m_pRegistry) EnterCriticalSection(&m_pRegistry->m_lock);
}

CGameLock::~CGameLock() {
    if (m_pRegistry) LeaveCriticalSection(&m_pRegistry->m_lock);
}

// ---- The nested lock of the user interface

void ApplyNetUiEnabled(int enable) {
    // Acts only on a change of state. Enabling does nothing while a lock remains or when nothing
    // is disabled; disabling does nothing the second time. With two locks, the first disables, the
    // second returns early, the first removal leaves the count at 1 and returns, and the last one
    // enables.
    if (enable) {
        if (g_nNetUiLocks > 0 || !g_bNetUiDisabled) return;
        g_bNetUiDisabled = false;
        if (s_bDisableChangedInput) EnableMainWindowInput(TRUE);
        s_bDisableChangedInput = false;
    } else {
        if (g_bNetUiDisabled) return;
        g_bNetUiDisabled = true;
        s_bDisableChangedInput = EnableMainWindowInput(FALSE) != FALSE;
    }
    // The mode chooses which dialogs follow the lock, so both the session pointer and g_iNetMode
    // must still be set when the lock is released at a session's end.
    if (g_pNetSession) {
        if (g_iNetMode == kNetworkOnline)
            OnlineEnableLoginWindow(enable != 0);
        else
            EnableLanDialogs(enable != 0);
    }
    // The handles can outlive their windows, hence the IsWindow test on each.
    for (HWND window : {g_hChatButton, g_hFriendsButton, g_hMenuButton, g_hBoardWnd})
        if (window && IsWindow(window)) EnableWindow(window, enable ? TRUE : FALSE);
}

void SetNetUiEnabled(int enable) {
    g_nNetUiLocks += enable ? -1 : 1;
    // A box may close after ResetNetUiEnabled has already dropped its lock. The floor at 0 absorbs
    // that late removal; a negative count would swallow the next lock.
    if (g_nNetUiLocks < 0) g_nNetUiLocks = 0;
    ApplyNetUiEnabled(enable);
}

// Drops all nested locks at once, whoever took them. Used where a game or session starts or ends,
// so a box still open there can't leave the interface disabled.
void ResetNetUiEnabled() {
    g_nNetUiLocks = 0;
    ApplyNetUiEnabled(1);
}

// ---- Boxes

int NetMessageBox(const char* text, UINT type, HWND parent) {
    // The lock covers the whole time the box waits for its answer, and is given back whatever the
    // answer is.
    SetNetUiEnabled(0);
    int answer = parent ? ShowMessageBoxOver(text, type, parent) : ShowMessageBox(text, type);
    SetNetUiEnabled(1);
    return answer;
}

int NetMessageBoxF(const char* format, ...) {
    constexpr int kFormattedLimit = 512;
    // Room for 512 characters, the two of the line end and the terminator: 515 bytes. The size
    // passed to vsnprintf is 513, so a longer text is cut at 512 and the strcat below still fits.
    char text[kFormattedLimit + 3];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, kFormattedLimit + 1, format, args);
    va_end(args);
    std::strcat(text, "\r\n");
    return NetMessageBox(text, MB_OK, nullptr);
}

int NetTextMessageBox(int n, UINT type, HWND parent) {
    return NetMessageBox(NetText(n), type, parent);
}

static void OnNetInfoMsgClosed(int result, int) {
    // A box superseded by a newer one has had its lock given back by the box module.
    if (result != MB_RESULT_SUPERSEDED) SetNetUiEnabled(1);
}

// Unlike NetMessageBox this returns at once with the box still open, so the lock taken here is
// given back by OnNetInfoMsgClosed. Returns 1 when the box is shown, 0 when it could not be made.
int NetInfoMsg(const char* text, UINT type) {
    SetNetUiEnabled(0);
    HWND box = ShowModelessBoxNoTimeout(text, type, OnNetInfoMsgClosed, 0);
    // Without a box no closing call will come, so the lock is removed here.
    if (!box) {
        SetNetUiEnabled(1);
        return 0;
    }
    SetModelessBoxNetLock(box);
    return 1;
}

int NetTextInfoMsg(int n, UINT type) {
    return NetInfoMsg(NetText(n), type);
}

// Does the work of OnNetInfoMsgClosed and also forgets the handle, so that EndWaitForPlayers
// doesn't act on a closed box.
static void OnWaitForPlayersClosed(int result, int) {
    s_hWaitForPlayersBox = nullptr;
    if (result != MB_RESULT_SUPERSEDED) SetNetUiEnabled(1);
}

void NetInfoMsgWaitForPlayers() {
    SetNetUiEnabled(0);
    s_hWaitForPlayersBox = ShowModelessBoxNoTimeout("En attente des joueurs", MB_OK, OnWaitForPlayersClosed, 0);
    if (s_hWaitForPlayersBox)
        SetModelessBoxNetLock(s_hWaitForPlayersBox);
    else
        SetNetUiEnabled(1);
}

// Does nothing when no such box is open. It removes no lock itself; that belongs to the box's
// closing routine.
void EndWaitForPlayers() {
    HWND box = s_hWaitForPlayersBox;
    if (box && IsWindow(box)) DestroyWindow(box);
}

// ---- Panes

int PaneMessageHook(int slot, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keeps the pane registry in step with a pane's window. Returns 1 for a message it dealt with
    // and 0 for the rest.
    HWND window = GetPaneWindow(slot);
    switch (message) {
    case WM_DESTROY: PaneCommand(PANE_UNREGISTER, slot, 0); return 1;
    case WM_SIZE: {
        if (!window) return 1;
        // An answer of 1 keeps the size from being recorded, so the stored full size isn't
        // replaced by the one the window has at that moment.
        if (SendMessageA(window, kMsgPaneRollUp, 1, 0) == 1) return 1;
        RECT r;
        GetWindowRect(window, &r);
        // Left, top, width and height, not the four edges of a RECT: edges 10, 20, 310, 220 give
        // 10, 20, 300, 200.
        int rect[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        PaneCommand(PANE_SET_RECT_SIZE, slot, reinterpret_cast<LPARAM>(rect));
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* given = reinterpret_cast<const WINDOWPOS*>(lParam);
        RECT stored = {};
        PaneCommand(PANE_GET_RECT2, slot, reinterpret_cast<LPARAM>(&stored));
        if (given) {
            // Only the position is taken from the message. The size in this copy is replaced by
            // the stored one, so moving a pane whose window is now smaller doesn't lose its full
            // size.
            WINDOWPOS position = *given;
            position.cx = stored.right - stored.left;
            position.cy = stored.bottom - stored.top;
            PaneCommand(PANE_SET_RECT_POS, slot, reinterpret_cast<LPARAM>(&position));
        }
        if (window && IsWindowVisible(window)) RedrawBoardViewIfVisible();
        return 1;
    }
    case kMsgPaneRollUp:
        // Only the form with a zero lParam records the state. ShowNetPane reads this value back to
        // know whether the pane has to be rolled down.
        if (lParam != 0) return 0;
        PaneCommand(PANE_SET_VALUE, slot, static_cast<LPARAM>(wParam));
        return 1;
    default: return 0;
    }
}

// The window is registered before its size is remembered, since RememberPaneSize is given only the
// slot and not the window.
void RegisterNetPane(int slot, HWND window) {
    PaneCommand(PANE_REGISTER, slot, reinterpret_cast<LPARAM>(window));
    RememberPaneSize(slot);
}

// Hides the registered panes from slot 5 on, except slot 14 and the lobby chat and friends panes,
// which serve outside a game too. The menu button stays in an online session.
void HideGamePanes() {
    for (int slot = 5; slot <= PANE_LAST_PANEL; ++slot) {
        if (slot == 14 || slot == kLobbyChatPaneSlot || slot == kFriendsPaneSlot) continue;
        if (GetPaneWindow(slot)) PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
    }
    if (g_iNetMode != kNetworkOnline && g_hMenuButton && IsWindow(g_hMenuButton)) ShowWindow(g_hMenuButton, SW_HIDE);
}

void ShowNetPane(int which) {
    int slot = which == 0 ? kLobbyChatPaneSlot : which == 1 ? kFriendsPaneSlot : -1;
    if (slot < 0) return;
    HWND window = GetPaneWindow(slot);
    if (!window) return;
    // This toggles: a second press of the button hides the pane. Visibility is therefore read
    // after it, and the pane is rolled down only if it is now shown and its value is nonzero.
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_TOGGLE);
    int value = 0;
    PaneCommand(PANE_GET_VALUE, slot, reinterpret_cast<LPARAM>(&value));
    if (IsPaneVisible(slot) && value != 0) SendMessageA(window, kMsgPaneRollUp, 0, 0);
}

// ---- The in-game chat dialog

void CutLineEnd(char* text) {
    // Cuts only at the end: "hello\r\n\r\n" becomes "hello", while line ends inside the text stay.
    // A text made only of line ends becomes empty.
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = 0;
}

INT_PTR CALLBACK NetChatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The registry hook sees each message first and its result is ignored; the dialog's own answer
    // comes from the switch below.
    PaneMessageHook(kChatPaneSlot, message, wParam, lParam);
    CNetworkSession* session = g_pNetSession;
    switch (message) {
    case WM_INITDIALOG:
        RegisterNetPane(kChatPaneSlot, dialog);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        if (session) SetDlgItemTextA(dialog, kChatUserName, session->m_szUserName);
        // Posted, not sent, so the player count is filled in after the dialog has been created.
        // Step posts the same message when a game is set up.
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kChatSend) {
            PlaySoundEffect("SBouOK1.wav", 0);
            char text[kChatPacketText] = {};
            GetDlgItemTextA(dialog, kChatInput, text, sizeof text);
            CutLineEnd(text);
            // An empty line is not sent, nor is anything sent without a session.
            if (!text[0] || !session) return TRUE;
            session->SendChat(text);
            SetDlgItemTextA(dialog, kChatInput, "");
            SetFocus(GetDlgItem(dialog, kChatInput));
        }
        return TRUE;
    case kMsgChatLine: {
        // The packet arrives as a heap block that this dialog now owns. Its text points into the
        // block, so it is freed only once the line has been formatted and added.
        uint8_t* packet = reinterpret_cast<uint8_t*>(lParam);
        if (!packet) return TRUE;
        const char* text = ChatPacketText(packet);
        int sender = GameMsgSender(packet);
        const char* name = "";
        // The sender's number comes from the packet, so it is checked against the player count
        // before it is used as an index. An unknown sender shows as "<>" before the text.
        if (session && sender >= 0 && sender < session->m_nPlayers && session->m_aPlayers[sender].name)
            name = session->m_aPlayers[sender].name;
        char line[kChatPacketText + 64];
        std::snprintf(line, sizeof line, "<%s> %s\r\n", name, text);
        AppendChatText(GetDlgItem(dialog, kChatHistory), line);
        delete[] packet;
        return TRUE;
    }
    case WM_APP:
        if (!session) return TRUE;
        SetDlgItemInt(dialog, kChatPlayerCount, static_cast<UINT>(session->m_nPlayers), FALSE);
        // The name again at each game: an online player's is its account's, known once logged in.
        SetDlgItemTextA(dialog, kChatUserName, session->m_szUserName);
        return TRUE;
    case WM_DESTROY:
        // The handle is cleared only if it is this dialog's, so a session that already has another
        // one keeps it.
        if (session && session->m_hChatDlg == dialog) session->m_hChatDlg = nullptr;
        return TRUE;
    case WM_CLOSE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED: return TRUE;
    default: return FALSE;
    }
}

// ---- Entry points

void InitNetworkModule(HINSTANCE instance, HWND mainWindow) {
    s_hNetInstance = instance;
    s_hNetMainWindow = mainWindow;
    g_iNetMode = kNetworkNone;
    g_bNetActive = false;
}

HINSTANCE GetNetInstance() {
    return s_hNetInstance;
}

HWND GetNetMainWindow() {
    // Falls back on the registered main window pane when start-up gave no window.
    return s_hNetMainWindow ? s_hNetMainWindow : GetPaneWindow(PANE_MAIN_WINDOW);
}

static void OpenNetKey() {
    // On failure the key stays null; CloseNetKey accepts that, and a session goes on without it.
    g_hNetKey = nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kNetRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, &disposition) == ERROR_SUCCESS)
        g_hNetKey = key;
}

static void CloseNetKey() {
    if (g_hNetKey) RegCloseKey(g_hNetKey);
    g_hNetKey = nullptr;
}

void StartNetworkSession(int mode) {
    if (g_bNetActive) return;
    // The mode is checked before anything is marked active, so an unknown mode leaves no session.
    if (mode != kNetworkLocal && mode != kNetworkOnline) return;
    // The room is looked at after the terms, because the player can leave the network room while
    // they are shown. A local session asks neither question.
    if (mode == kNetworkOnline && (!ShowOnlineTermsOfUse() || GetCurrentRoom() != kRoomNetwork)) return;
    g_bNetActive = true;
    g_iNetMode = mode;
    if (g_hBoardWnd) DestroyRoomButtons(g_hBoardWnd);
    // A reference to the owning pointer of the chosen mode, so the object created below is stored
    // where ExitNetworkSession will free it.
    CNetworkSession*& object = mode == kNetworkLocal ? g_pLanSession : g_pOnline;
    if (!object) object = mode == kNetworkLocal ? CreateLanSession() : CreateOnlineSession();
    // Undoes the steps above in full: the marks are cleared and the room's buttons, destroyed a
    // moment ago, are made again.
    if (!object) {
        g_bNetActive = false;
        g_iNetMode = kNetworkNone;
        if (g_hBoardWnd) CreateNetworkRoomButtons(g_hBoardWnd);
        return;
    }
    // The pointer, mode and user name are set before the panes are made: the chat dialog reads
    // g_pNetSession and the name while it is being created, and CreateNetPanes and
    // CreateNetButtons read the mode.
    g_pNetSession = object;
    object->m_iMode = mode;
    std::snprintf(object->m_szUserName, sizeof object->m_szUserName, "%s", GetCurrentUserName());
    OpenNetKey();
    object->CreateNetPanes();
    object->CreateNetButtons();
    ResetNetUiEnabled();
    if (mode == kNetworkLocal)
        OpenLanSession(object);
    else
        OnlineOpenLogin(object);
    // The qualified name runs the base class's BeginSession, whatever a derived class defines. It
    // comes last, since it starts the background work.
    object->CNetworkSession::BeginSession();
}

void NetworkSessionStep(const MSG* message) {
    if (!g_bNetActive || !g_pNetSession) return;
    int result = kConnectWaiting;
    {
        // The inner scope matters: with this object still alive, the exit below would only be
        // deferred. If a quit asked for during the step has already ended the session in its
        // destructor, the later ExitNetworkSession(0) finds none active and returns 0.
        CSessionCall call;
        result = g_pNetSession->Step(message);
    }
    // The session ends here, after its step has returned, so nothing touches it once deleted.
    if (result == kConnectQuit) ExitNetworkSession(0);
}

bool NetPreTranslateMessage(MSG* message) {
    if (!g_bNetActive || !g_pNetSession) return false;
    // Filtering a message can run a dialog's handlers, so it counts as a session call and an exit
    // asked for there waits.
    CSessionCall call;
    if (g_iNetMode == kNetworkLocal) return NetDialogFilter(message) != FALSE;
    return LobbyDialogFilter(message) != FALSE;
}

void SendGameMessage(const void* record, int size) {
    // The size given must equal the one the record itself implies; otherwise the record is dropped
    // without a word to the caller.
    if (!g_pNetSession || !record || size != GameMsgSize(record)) return;
    g_pNetSession->Send(record);
}

void PopReceivedMove() {
    if (g_pNetSession) g_pNetSession->PopReceivedMove();
}

void AbortNetworkGame() {
    CNetworkSession* session = g_pNetSession;
    if (!session) return;
    // The queue is flushed before the abort record goes out. The game's lock is taken only for the
    // result, so it isn't held during the sends.
    session->FlushSendQueue();
    session->SendAbort();
    CGameLock lock;
    SetGameResult(GetCurrentGame(), kGameResultAborted);
}

// Ends a game but not its session. Online, LeaveGame puts the session back in its connecting
// phase; a local game is closed through OnGameEnd.
void EndNetworkGame() {
    CNetworkSession* session = g_pNetSession;
    if (!session) return;
    if (g_iNetMode == kNetworkOnline) {
        StopGameMode();
        session->LeaveGame();
        return;
    }
    session->OnGameEnd(1);
    StopGameMode();
    HideGamePanes();
}

bool IsNetworkGameRunning() {
    return g_pNetSession && g_pNetSession->m_iPhase == 1;
}

bool IsOnlineLoggedIn() {
    return g_iNetMode == kNetworkOnline && g_pOnline && OnlineIsLoggedIn();
}

static bool RatedGame(CGame* game) {
    return game && (game->m_nFlags & kGameFlagRated);
}

int ExitNetworkSession(int code) {
    if (!g_bNetActive) return 0;
    // One of the session's routines is on the stack, so only the code is kept and ~CSessionCall
    // ends the session later. The caller gets its result now, before the end; if several ask, the
    // last code counts.
    if (s_nSessionCalls > 0) {
        s_nDeferredExit = code;
        return code & 0xFF;
    }
    if (CNetworkSession* session = g_pNetSession) {
        // A game in progress is aborted for the other players first. The host of a rated game then
        // keeps stepping until the match is marked ended, and only then is the game mode stopped
        // and the queue cleared by LeaveGame.
        if (session->m_iPhase == 1) {
            AbortNetworkGame();
            CGame* game = GetCurrentGame();
            if (RatedGame(game) && session->m_bHost)
                while (!session->m_bMatchEnded) session->WaitStep();
            // A player who quits the program is not asked to acknowledge the game left: the box
            // would hold the quit until answered, and nobody answers it at a session's end.
            if (!s_bEndingAtExit && !IsQuitInProgress()) NetTextMessageBox(61, MB_OK, nullptr);
            StopGameMode();
            session->LeaveGame();
        }
        // The layout is written while the panes still exist: destroying a pane's window
        // unregisters it through PaneMessageHook.
        WriteRoomLayout(kRoomNetwork);
        if (session->m_hChatDlg && IsWindow(session->m_hChatDlg)) DestroyWindow(session->m_hChatDlg);
        session->m_hChatDlg = nullptr;
        OnlineDestroyInfoWindow();
        // The background thread stops before the transport goes: its step reads the transport's
        // peer, staging area and lists.
        session->StopBackgroundComm();
        session->Shutdown(code);
        // Comes before the mode and the pointer are cleared, because ApplyNetUiEnabled uses both
        // to find the dialogs to enable.
        ResetNetUiEnabled();
    }
    g_iNetMode = kNetworkNone;
    g_pNetSession = nullptr;
    // Both owners are emptied whichever mode ran. Deleting a null LAN pointer does nothing, so
    // only the online one, freed by its own routine, needs the test.
    if (g_pOnline) DeleteOnlineSession(g_pOnline);
    delete g_pLanSession;
    g_pOnline = g_pLanSession = nullptr;
    CloseNetKey();
    int result = code & 0xFF;
    // The low byte decides, not the whole code: 256 gives 0 and makes the buttons again, 257 gives
    // 1 and doesn't.
    if (result == 0) result = g_hBoardWnd ? CreateNetworkRoomButtons(g_hBoardWnd) : 0;
    g_iNetMode = kNetworkNone;
    g_bNetActive = false;
    return result;
}

void EndNetworkSessionAtExit() {
    if (!g_bNetActive) return;
    // The flag holds back the "game abandoned" box for this call. The code is 1, not 0, so the
    // room's buttons are not rebuilt while the program closes.
    s_bEndingAtExit = true;
    ExitNetworkSession(1);
    s_bEndingAtExit = false;
}

// ---- The session object

CNetworkSession::CNetworkSession() {
    // The queue owns what is put in it: this routine frees an item's record and then the item, and
    // accepts a null item.
    m_pSendQueue = new CRingQueue(kSendQueueCapacity, kQueueFifo, [](int32_t, void* data) {
        SendItem* item = static_cast<SendItem*>(data);
        if (!item) return;
        delete[] item->record;
        delete item;
    });
    InitializeCriticalSection(&m_DispatchLock);
}

CNetworkSession::~CNetworkSession() {
    // Cleared only if it points here, so deleting one session object never hides another that is
    // in use.
    if (g_pNetSession == this) g_pNetSession = nullptr;
    m_pSendQueue->Clear();
    delete m_pSendQueue;
    // The session owns the players' names; an unused entry's null is harmless to delete[].
    for (NetPlayerEntry& entry : m_aPlayers) delete[] entry.name;
    DeleteCriticalSection(&m_DispatchLock);
}

// Resets the connection state and fills the shared settings from the current game and user. A type
// 7 game, for example, offers mode 2. Without a current game the mode and timing keep their
// earlier values.
void CNetworkSession::BeginSession() {
    m_iConnState = kConnIdle;
    m_iPhase = 0;
    CGame* game = GetCurrentGame();
    g_NetGameSettings.language = GetCurrentUserLanguage();
    if (game) game->m_nLanguage = g_NetGameSettings.language;
    // Loaded before the timing fields are copied from the game below, so the copy follows the
    // load.
    LoadGameTimingSettings();
    if (game) {
        g_NetGameSettings.mode = GameTypeToNetMode(game->m_nGameType);
        g_NetGameSettings.timedGame = game->m_bTimed;
        g_NetGameSettings.timingMode = game->m_nTimingMode;
        g_NetGameSettings.gameTime = game->m_nGameTime;
        g_NetGameSettings.turnTime = game->m_nTurnTime;
    }
    g_NetGameSettings.sessionMarker = 1;
    StartBackground();
}

void CNetworkSession::CreateNetPanes() {
    // WM_INITDIALOG runs inside this call, before m_hChatDlg is assigned, so the dialog has to use
    // its own handle there. The layout is reloaded last, when the panes to place are registered.
    m_hChatDlg = CreateDialogParamA(GetNetInstance(), MAKEINTRESOURCEA(kChatDialogId), GetNetMainWindow(),
                                    NetChatDialogProc, 0);
    if (m_iMode == kNetworkOnline) OnlineCreatePanes(this);
    ReloadRoomLayout(kRoomNetwork);
}

void CNetworkSession::CreateNetButtons() {
    if (!g_hBoardWnd) return;
    // A button left from an earlier session is reused if its window still exists. It stays hidden
    // until LaunchNetworkGame shows it.
    if (!g_hMenuButton || !IsWindow(g_hMenuButton)) g_hMenuButton = CreateMenuButton();
    if (g_hMenuButton) ShowWindow(g_hMenuButton, SW_HIDE);
    if (m_iMode == kNetworkOnline) OnlineCreateButtons(this);
}

// Copies the agreed settings and players into the current game; Step calls it with the game's lock
// held. Settings come from g_NetGameSettings, so that must be final by then.
void CNetworkSession::SetupNetworkGame() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    game->m_nLanguage = g_NetGameSettings.language;
    game->m_nGameType = NetModeToGameType(g_NetGameSettings.mode);
    // A game counts as rated only in an online session; elsewhere the flag is cleared, even if the
    // settings ask for it or an earlier game had it.
    if (g_NetGameSettings.ratedGame && m_iMode == kNetworkOnline)
        game->m_nFlags |= kGameFlagRated;
    else
        game->m_nFlags &= ~kGameFlagRated;
    game->m_bTimed = g_NetGameSettings.timedGame;
    game->m_nTimingMode = g_NetGameSettings.timingMode;
    game->m_nGameTime = g_NetGameSettings.gameTime;
    game->m_nTurnTime = g_NetGameSettings.turnTime;
    int count = m_nPlayers < 1 ? 1 : m_nPlayers > kMaxNetPlayers ? kMaxNetPlayers : m_nPlayers;
    // Players sit in slots from 1 in the game but from 0 in the session. With 3 players, slots 1
    // to 3 are kept or made and the later ones deleted; if this machine's number is 1, slot 2 is
    // the human and slots 1 and 3 are remote.
    for (int i = count + 1; i <= kMaxPlayerSlots; ++i) {
        delete game->m_pPlayers[i];
        game->m_pPlayers[i] = nullptr;
    }
    game->m_nPlayerCount = count;
    for (int i = 0; i < count; ++i) {
        CPlayer*& player = game->m_pPlayers[i + 1];
        if (!player) player = new CPlayer(i + 1);
        std::snprintf(player->m_szName, sizeof player->m_szName, "%s", m_aPlayers[i].name ? m_aPlayers[i].name : "");
        if (i == m_iMyPlayerNumber) {
            player->m_nKind = kPlayerHuman;
            if (player->m_pProfile) {
                player->m_pProfile->m_nDictionaryLevel = 10;
                player->m_pProfile->m_bRackLeave = 1;
            }
        } else {
            player->m_nKind = kPlayerRemote;
        }
    }
    std::memset(static_cast<void*>(g_ReceivedMoves), 0, sizeof g_ReceivedMoves);
    std::memset(static_cast<void*>(&g_ReceivedTop), 0, sizeof g_ReceivedTop);
    g_bReceivedMove = false;
    g_bReceivedTop = false;
    LocalNetPlayerIndex = m_iMyPlayerNumber;
}

// Returns the session to phase 0, so the next Step goes back to ConnectStep. Records still queued
// are dropped, not sent; whoever needs them delivered must flush first, as AbortNetworkGame does.
void CNetworkSession::LeaveGame() {
    m_pSendQueue->Clear();
    ExitGameSpecific(1);
    m_iConnState = kConnIdle;
    m_iPhase = 0;
    HideGamePanes();
    ResetNetUiEnabled();
}

static void ShowNetworkFinalScores(CGame* game) {
    CPlayer* sorted[kMaxPlayerSlots];
    int n = game->SortPlayers(sorted, &CPlayer::m_nTotal);
    char text[kScoresTextSize] = "";
    size_t used = 0;
    for (int i = 0; i < n; ++i) {
        int written = std::snprintf(text + used, sizeof text - used, CLoadedText(kTextPlayerScored),
                                    sorted[i]->ShownName(), sorted[i]->m_nTotal);
        // snprintf returns the length it wanted. With 2040 bytes used, a 12-character line would
        // reach 2052, so the list stops there with a cut but terminated text. This also keeps the
        // remaining size above zero.
        if (written < 0 || used + static_cast<size_t>(written) >= sizeof text) break;
        used += static_cast<size_t>(written);
    }
    NetMessageBox(text, MB_OK, nullptr);
}

// A pane placed for a larger screen goes to the screen's top right corner, beside the board,
// below the main window's menu.
static void KeepOnScreen(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    // A window wholly on the primary screen is left where the player put it.
    if (r.right <= width && r.bottom <= height && r.left >= 0 && r.top >= 0) return;
    RECT client = {0, 0, 0, 0};
    POINT top = {0, 0};
    if (HWND main = GetNetMainWindow()) {
        GetClientRect(main, &client);
        ClientToScreen(main, &top);
    }
    // On a screen 1024 wide, a pane 300 wide goes to 724. One too low is raised to end at the
    // bottom edge, and a pane larger than the screen starts at 0, so its top left corner stays
    // reachable.
    int x = width - (r.right - r.left);
    int y = top.y + 20;
    if (y + (r.bottom - r.top) > height) y = height - (r.bottom - r.top);
    SetWindowPos(window, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The launch on the main thread once every first rack is known.
static void LaunchNetworkGame(CNetworkSession* session, CGame* game) {
    {
        // The lock covers the game's preparation only and is released before the screen is set up.
        CGameLock lock;
        ResetHistory(game);
        session->StartStillHere(true);
        RecordPlayedMove(game, nullptr, nullptr);
        int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
        // Steps back one player, with wrap-around, since SelectNextPlayer is about to choose the
        // next one. With 4 players, 1 becomes 4 and 3 becomes 2; with one player it stays 1.
        game->m_nPlayerToMove = (count + game->m_nPlayerToMove - 2) % count + 1;
        game->SelectNextPlayer(0);
        game->m_pPendingMove = nullptr;
        for (int i = 1; i <= count; ++i)
            if (CPlayer* p = game->PlayerAt(i)) std::memcpy(p->m_RackAtTurnStart, p->m_Rack, kRackBufferSize);
    }
    SetUpGameScreen();
    // Each machine's rack grid shows its own player's rack, whoever moves first.
    if (CPlayer* me = game->PlayerAt(session->m_iMyPlayerNumber + 1)) ShowRackOnGrid(me->m_Rack);
    ResetNetUiEnabled();
    if (HWND chat = session->m_hChatDlg) {
        SetDlgItemTextA(chat, kChatHistory, "");
        ShowWindow(chat, SW_SHOW);
        KeepOnScreen(chat);
    }
    if (g_hMenuButton) ShowWindow(g_hMenuButton, SW_SHOW);
    if (g_iNetMode == kNetworkOnline) OnlineHideLobbyWindows();
    g_bReceivedTop = false;
    // The game's state is set before the step, since the ePlaying case of Step acts on m_nState.
    game->m_nState = kGamePlaying;
    session->m_iStep = ePlaying;
}

// One turn of the main loop. In phase 0 it advances the connection and, once that is ready, sets
// up the game; in phase 1 it runs the tick, the current step and the checks for an aborted game or
// silent players. Only kConnectQuit tells the caller to end the session.
int CNetworkSession::Step(const MSG* message) {
    CGame* game = GetCurrentGame();
    if (m_iPhase == 0) {
        // Cleared on each connecting step, so the wait after set-up ends only on a sign that came
        // since then.
        m_bStillHereOk = 0;
        int result = ConnectStep(message);
        // A failed step has closed its transport; either way the caller ends the session once this
        // returns, so nothing here touches the object afterwards.
        if (result == kConnectFailed) m_iConnState = kConnFailed;
        if (result == kConnectQuit || result == kConnectFailed) return kConnectQuit;
        m_iConnState = static_cast<int16_t>(result);
        if (result != kConnectReady) return result;
        // Read again: the pointer taken at the top dates from before ConnectStep.
        game = GetCurrentGame();
        if (!game) return kConnectQuit;
        {
            CGameLock lock;
            // The order counts: the rules are set up from the language stored here, and StartGame
            // needs the players and the rules in place.
            SetupNetworkGame();
            g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
            game->StartGame();
            // The racks come from the first-rack exchange: what the start drew goes back.
            for (int i = 1; i <= game->m_nPlayerCount; ++i)
                if (CPlayer* p = game->PlayerAt(i)) p->ReturnRackToBag();
            SetGameResult(game, 0);
            m_nRacksKnown = 0;
            m_nRackSends = game->m_nGameType == kGameDuplicate && m_iMyPlayerNumber != 0 ? 2 : 0;
        }
        // The chat pane shows the game's number of players.
        if (m_hChatDlg) PostMessageA(m_hChatDlg, WM_APP, 0, 0);
        // Leftovers of an earlier game are dropped before the background work starts, so they
        // can't be sent or taken as part of this one.
        m_pSendQueue->Clear();
        DiscardStaleRecords();
        StartBackground();
        while (!m_bStillHereOk) WaitStep();
        // The step is set before the phase, so whoever sees phase 1 also finds a step that belongs
        // to this game.
        m_iStep = eFirstRacks;
        m_iPhase = 1;
        return kConnectReady;
    }

    Tick(message);
    // Losing the connection ends the game, not the session: LeaveGame resets the state to idle and
    // the phase to 0, and the next step connects afresh.
    if (m_iConnState == kConnFailed) {
        NetTextMessageBox(53, MB_OK, nullptr);
        StopGameMode();
        LeaveGame();
        return kConnectWaiting;
    }
    if (message && message->message == WM_CHAR && message->wParam == 13 && m_hChatDlg) {
        HWND input = GetDlgItem(m_hChatDlg, kChatInput);
        // The line goes as the send button sends it; a line end the Enter left in it is cut when
        // it is read (a backspace here would take the line's last character instead).
        if (input && GetFocus() == input) SendMessageA(m_hChatDlg, WM_COMMAND, MAKEWPARAM(kChatSend, BN_CLICKED), 0);
    }
    if (!game) return kConnectWaiting;
    switch (m_iStep.load()) {
    case eLaunchGame: LaunchNetworkGame(this, game); break;
    case ePlaying:
        // A result of 0 means the game has not ended. A paused game only has its buttons
        // refreshed; no turn step runs.
        if (GetGameResult(game) == 0) {
            if (game->m_nState == kGamePlaying) {
                CGameLock lock;
                if (game->m_nGameType == kGameDuplicate)
                    StepDuplicateGame(game);
                else
                    StepClassicGame(game);
            } else if (game->m_nState == kGamePaused) {
                UpdateMoveButtons(game->m_nGameType == kGameDuplicate ? 1 : 0);
            }
        }
        // An unrated game that has gone idle without being aborted is over. A rated one isn't
        // closed here; it waits for its results in the eMatchFinish case.
        if (GetGameResult(game) != kGameResultAborted && game->m_nState == kGameIdle && !RatedGame(game)) {
            {
                // The lock ends before the scores are shown, because that box waits for the player
                // and the lock would be held all that time.
                CGameLock lock;
                game->SettleFinalScores();
            }
            ShowNetworkFinalScores(game);
            EndNetworkGame();
            return kConnectWaiting;
        }
        break;
    case eMatchFinish:
        // Until the final results have arrived this case does nothing, and each further step tests
        // again.
        if (GetGameResult(game) != kGameResultAborted && game->m_nState == kGameIdle && OnlineFinalResultsReceived()) {
            char text[kScoresTextSize];
            OnlineFormatMatchResults(this, text, sizeof text);
            NetMessageBox(text, MB_OK, nullptr);
            StopGameMode();
            LeaveGame();
            return kConnectWaiting;
        }
        break;
    default: break;
    }
    // Reached whether the abort came from this machine or through a result set elsewhere. The host
    // of a rated game first waits for the match to be marked ended, as in ExitNetworkSession.
    if (m_iPhase == 1 && GetGameResult(game) == kGameResultAborted) {
        if (RatedGame(game) && m_bHost)
            while (!m_bMatchEnded) WaitStep();
        // The tile being dragged is dropped here, on the thread that owns it.
        CancelTileDrag();
        NetTextMessageBox(61, MB_OK, nullptr);
        StopGameMode();
        LeaveGame();
        return kConnectWaiting;
    }
    // Read again after the switch, so a game launched in this very step already counts as playing
    // in the check below.
    int step = m_iStep;
    if (m_iPhase == 1 && (step == eFirstRacks || step == ePlaying) && GetGameResult(game) == 0 && !m_bStillHereOk) {
        {
            CGameLock lock;
            // Only the result is set here; the next step finds the game aborted and leaves it
            // through the branch above.
            SetGameResult(game, kGameResultAborted);
        }
        CancelTileDrag();
        // With two players the text speaks of the one remote player, with three or more of
        // several.
        NetTextMessageBox(m_nPlayers < 3 ? 63 : 62, MB_OK, nullptr);
    }
    return kConnectWaiting;
}
