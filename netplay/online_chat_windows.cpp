// The terms of use, the progress box, the one-time information messages, the ladder page, the
// lobby chat and the friends window with its message dialog.
#include "netplay/online_chat_windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "netplay/network_front.h"
#include "netplay/chat_text.h"
#include "netplay/network_session.h"
#include "netplay/online_client.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/pane_hook.h"
#include "netplay/session.h"
#include "netplay/online_session.h"
#include "platform/win32/process.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "players/statistics.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// ---- Terms of use

static const char kTermsOfUse[] =
    "Conditions d'utilisation du service de jeu en ligne Orvnet\r\n"
    "\r\n"
    "1. Le service vous permet de rencontrer d'autres joueurs, de dialoguer avec eux et de "
    "disputer des parties class\xE9" "es ou amicales.\r\n"
    "\r\n"
    "2. Votre compte est personnel. Vous restez responsable de ce qui est fait en son nom ; "
    "gardez votre mot de passe pour vous.\r\n"
    "\r\n"
    "3. Soyez courtois : les propos injurieux, le harc\xE8" "lement et la triche peuvent entra\xEE" "ner "
    "l'exclusion d'une partie ou la fermeture du compte.\r\n"
    "\r\n"
    "4. Le service conserve votre nom d'utilisateur, vos r\xE9" "sultats et votre classement pour "
    "tenir les classements des joueurs. Ils sont visibles des autres joueurs.\r\n"
    "\r\n"
    "5. Le service est fourni tel quel ; il peut \xEA" "tre interrompu \xE0" " tout moment.\r\n"
    "\r\n"
    "En cliquant sur \"J'accepte\", vous acceptez ces conditions.";

const char* OnlineTermsOfUse() {
    return kTermsOfUse;
}

// The answer is the button id that TermsOfUseDialogProc gives to EndDialog: kTermsAccept or
// kTermsRefuse.
INT_PTR RunTermsOfUseDialog(HINSTANCE instance, HWND parent) {
    return RunModalDialog(instance, MAKEINTRESOURCEA(kTermsDialogId), parent, TermsOfUseDialogProc, 0);
}

INT_PTR CALLBACK TermsOfUseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        CenterWindow(dialog, GetParent(dialog));
        SetDlgItemTextA(dialog, kTermsText, kTermsOfUse);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kTermsAccept:
            PlaySoundEffect("SBouOK1.wav", 0);
            EndDialog(dialog, kTermsAccept);
            return TRUE;
        case kTermsRefuse:
        // Escape and the close box reach a dialog as IDCANCEL, so leaving without a choice counts
        // as a refusal.
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, kTermsRefuse);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ---- The progress box

// The box's text until WM_INITDIALOG puts it in.
static char s_szProgressText[128];

// The state picks both the window the box holds disabled and its text: joining uses text 37 for a
// game and 34 otherwise. Any other state gives a box without a parent whose text is just "...".
void ShowProgressBox(int state, bool game) {
    HWND parent = nullptr;
    const char* text = "";
    switch (state) {
    case kOnlineLogin:
        parent = g_Online.loginWnd;
        text = NetText(1);
        break;
    case kOnlineJoin:
        parent = g_Online.lobbyWnd;
        text = NetText(game ? 37 : 34);
        break;
    case kOnlineContactHost:
        parent = g_Online.lobbyWnd;
        text = NetText(42);
        break;
    default: break;
    }
    // Filled before the box is created, because WM_INITDIALOG runs inside CreateDialogParamA and
    // reads it there.
    std::snprintf(s_szProgressText, sizeof s_szProgressText, "%s...", text);
    if (HWND foreground = GetForegroundWindow()) PostMessageA(foreground, WM_LBUTTONUP, 0, 0);
    // The old box has to go before the new one comes: its WM_DESTROY enables its parent again,
    // which would undo the new box's hold when both have the same parent.
    if (g_Online.progressBox) CloseProgressBox();
    // The flag outlives the box, since Cancel sets it and then destroys the window, so it is
    // cleared here for each new box.
    g_Online.progressCancelled = false;
    HWND box = CreateDialogParamA(GetNetInstance(), MAKEINTRESOURCEA(kProgressBoxId), parent, ProgressBoxProc, 0);
    if (!box) return;
    g_Online.progressBox = box;
    ShowWindow(box, SW_SHOW);
    MSG message;
    // Takes at most one message, and only one meant for the box or its controls. The box gets a
    // first chance to work before the caller goes on; the rest waits for the next message loop.
    if (PeekMessageA(&message, box, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Leaves progressCancelled alone, which tells a close by the program from a Cancel by the player.
// The parent and the interface lock are given back by the box's own WM_DESTROY. Without a box this
// does nothing.
void CloseProgressBox() {
    if (HWND box = g_Online.progressBox) DestroyWindow(box);
    g_Online.progressBox = nullptr;
}

// What WM_INITDIALOG takes (the parent's input and one interface lock) WM_DESTROY gives back, so
// the two stay balanced whichever way the box is destroyed. A new exit path should destroy the
// window rather than undo these steps itself.
INT_PTR CALLBACK ProgressBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemTextA(dialog, kProgressText, s_szProgressText);
        HWND parent = GetParent(dialog);
        CenterWindow(dialog, parent ? parent : GetNetMainWindow());
        if (parent) EnableWindow(parent, FALSE);
        SetNetUiEnabled(0);
        return TRUE;
    }
    case WM_DESTROY:
        if (HWND parent = GetParent(dialog)) EnableWindow(parent, TRUE);
        SetNetUiEnabled(1);
        // On the Cancel path this is what clears the pointer; the comparison keeps a dying box
        // from wiping the handle of another one.
        if (g_Online.progressBox == dialog) g_Online.progressBox = nullptr;
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != kProgressCancel) return FALSE;
        PlaySoundEffect("SBouFer1.wav", 0);
        g_Online.progressCancelled = true;
        DestroyWindow(dialog);
        return TRUE;
    default: return FALSE;
    }
}

// Adds a printf-style line to the progress box's log and returns its index in the list, or -1 when
// no box is up. Text beyond 512 characters is cut. A failed LB_ADDSTRING returns its negative
// code, which also skips the scrolling.
int NetStatusLog(const char* format, ...) {
    constexpr int kStatusLineChars = 512;
    HWND box = g_Online.progressBox;
    if (!box) return -1;
    char line[kStatusLineChars + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    HWND log = GetDlgItem(box, kProgressLog);
    LRESULT at = SendMessageA(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // The newest line stays in sight once the log is longer than the list.
    RECT client;
    GetClientRect(log, &client);
    LRESULT height = SendMessageA(log, LB_GETITEMHEIGHT, 0, 0);
    LRESULT shown = height > 0 ? (client.bottom - client.top) / height : 1;
    if (at >= shown) SendMessageA(log, LB_SETTOPINDEX, static_cast<WPARAM>(at - shown + 1), 0);
    return static_cast<int>(at);
}

// ---- The one-time information messages

struct InfoMessage {
    // The ini key that remembers the player's choice for this message.
    const char* key;
    // The number of a loaded text, used as a printf format that receives the message's argument as
    // a string.
    int text;
};
// The position in this table is the message number that callers pass, so reordering the entries
// changes which message they show.
static const InfoMessage kInfoMessages[kInfoMessageCount] = {
    {"orvnet_create_account_msg", 3072}, {"orvnet_join_lobby", 3073}, {"orvnet_lobby_welcome", 3074},
    {"orvnet_created_room", 3075},       {"orvnet_joined_room", 3076},
};
constexpr char kInfoSection[] = "settings";

// The message being shown and its argument.
static int s_nInfoMessage = 0;
static char s_szInfoArgument[64];

const char* InfoMessageKey(int n) {
    return n >= 0 && n < kInfoMessageCount ? kInfoMessages[n].key : "";
}

// Shows message n unless its ini value is nonzero; a missing key reads as 0, so the message shows
// until the player asks otherwise. A number outside the table is ignored, and a null argument
// becomes an empty text.
void ShowInfoMessageOnce(int n, const char* argument) {
    if (n < 0 || n >= kInfoMessageCount) return;
    if (GetPrivateProfileIntA(kInfoSection, kInfoMessages[n].key, 0, GetCurrentIniPath()) != 0) return;
    // One message at a time: s_nInfoMessage describes a single box, and OK in an older one would
    // save its choice under the newer message's key. A message replaced this way saves nothing.
    if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
    s_nInfoMessage = n;
    // Copied before the dialog is created, since WM_INITDIALOG formats the text from this buffer
    // during the call. The argument is cut at 63 characters.
    std::snprintf(s_szInfoArgument, sizeof s_szInfoArgument, "%s", argument ? argument : "");
    HWND window = CreateDialogParamA(GetNetInstance(), MAKEINTRESOURCEA(kInfoMessageDialogId), GetNetMainWindow(),
                                     InfoMessageProc, static_cast<LPARAM>(n));
    if (window) ShowWindow(window, SW_SHOW);
}

INT_PTR CALLBACK InfoMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        g_Online.infoWnd = dialog;
        char text[kLoadedTextSize + sizeof s_szInfoArgument];
        std::snprintf(text, sizeof text, CLoadedText(kInfoMessages[s_nInfoMessage].text), s_szInfoArgument);
        SetDlgItemTextA(dialog, kInfoText, text);
        SetNetUiEnabled(0);
        CenterWindow(dialog, GetNetMainWindow());
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE because the focus was just set by hand; with TRUE the dialog manager would move it
        // to its own first control.
        return FALSE;
    }
    case WM_DESTROY:
        SetNetUiEnabled(1);
        if (g_Online.infoWnd == dialog) g_Online.infoWnd = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Ticking the box makes a sound and no more; the choice is written when OK is pressed.
        case kInfoNeverAgain:
            PlaySoundEffect(IsDlgButtonChecked(dialog, kInfoNeverAgain) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav",
                            0);
            return TRUE;
        case IDOK: {
            PlaySoundEffect("SBouOK1.wav", 0);
            char value[8];
            // Unticked writes 0, which lets the message come back next time; ticked writes 1,
            // which makes ShowInfoMessageOnce return early.
            std::snprintf(value, sizeof value, "%d", IsDlgButtonChecked(dialog, kInfoNeverAgain) == BST_CHECKED ? 1 : 0);
            WritePrivateProfileStringA(kInfoSection, kInfoMessages[s_nInfoMessage].key, value, GetCurrentIniPath());
            DestroyWindow(dialog);
            return TRUE;
        }
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ---- The ladder page

static void PercentEncode(const char* text, char* out, size_t size) {
    // Letters, digits and - . _ ~ pass as they are; other bytes become % and two hex digits, so a
    // space gives %20. Bytes are encoded as stored, without a change of character set.
    static const char kHex[] = "0123456789ABCDEF";
    size_t used = 0;
    // Read as unsigned so that accented letters index the hex table properly: 0xE9 splits into 14
    // and 9 and gives %E9, where a negative char would index before the table.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                     *c == '.' || *c == '_' || *c == '~';
        size_t need = plain ? 1 : 3;
        // Stops before a character that would not fit whole, so no escape is cut in half, and
        // keeps one byte for the terminator.
        if (used + need >= size) break;
        if (plain) {
            out[used++] = static_cast<char>(*c);
        } else {
            out[used++] = '%';
            out[used++] = kHex[*c >> 4];
            out[used++] = kHex[*c & 15];
        }
    }
    if (size) out[used < size ? used : size - 1] = 0;
}

// The ladder's host: HKLM's value of the program's key when it is a host name, else loopback.
static void ReadLadderHost(char* host, size_t size) {
    // Loopback goes in first, so each failure below can simply leave it there.
    std::snprintf(host, size, "%s", "127.0.0.1");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // The zeroed buffer and the length one byte short keep the value terminated even when the
    // registry stores it without a final zero. A value too long for the buffer fails the query,
    // and loopback stays.
    char value[128] = {};
    DWORD type = 0, length = sizeof value - 1;
    if (RegQueryValueExA(key, "LadderHost", nullptr, &type, reinterpret_cast<LPBYTE>(value), &length) ==
            ERROR_SUCCESS &&
        type == REG_SZ && IsOnlineHostName(value))
        std::snprintf(host, size, "%s", value);
    RegCloseKey(key);
}

// Language 1 asks for the French ladder (eventid=1, lan=fr), any other for the English one
// (eventid=0, lan=en). With language 1, an alias "a b" ends the address with INPUT_ALIAS=a%20b. A
// null alias gives an empty one.
void FormatLadderAddress(const char* alias, int language, char* address, size_t size) {
    char host[128];
    ReadLadderHost(host, sizeof host);
    // Room for 64 bytes that all need escaping, 192 characters, and the terminator. A longer alias
    // is cut at a whole character.
    char encoded[3 * 64 + 1];
    PercentEncode(alias ? alias : "", encoded, sizeof encoded);
    bool french = language == 1;
    std::snprintf(address, size,
                  "http://%s/index.asp?gamename=LEXADORE2005&eventid=%d&lan=%s&SELECT_ALIAS=EXACT&INPUT_ALIAS=%s", host,
                  french ? 1 : 0, french ? "fr" : "en", encoded);
}

void OpenLadderPage(const char* alias) {
    // Large enough for the longest result: up to 127 characters of host, 192 of alias and fewer
    // than 100 of fixed text.
    char address[512];
    FormatLadderAddress(alias, GetCurrentUserLanguage(), address, sizeof address);
    // Hands the address to whatever program Windows opens web addresses with. The result is not
    // looked at, so a failure to open goes unreported.
    ShellExecuteA(GetNetMainWindow(), "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- The lobby chat

constexpr int kTextChatDown = 29;    // "Serveur de dialogue non disponible"
constexpr int kTextJoinRoomFirst = 30;
constexpr int kTextFriendsDown = 33; // "Le serveur d'Amis n'est pas disponible"
constexpr int kTabManage = 3022;
constexpr int kTabMessages = 3023;

// Returns the window already open, if there is one. Otherwise the handle comes from LobbyChatProc,
// which stores it in g_Online during WM_INITDIALOG, before CreateDialogParamA returns.
HWND CreateLobbyChatWindow(HINSTANCE instance, HWND parent) {
    if (g_Online.lobbyChatWnd && IsWindow(g_Online.lobbyChatWnd)) return g_Online.lobbyChatWnd;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kLobbyChatDialogId), parent, LobbyChatProc, 0);
    return g_Online.lobbyChatWnd;
}

// Checks the service first, then the room, then the text. The first two refusals show a box and
// leave the typed line in the input, so the player can send it later.
static void OnLobbyChatSend(HWND window) {
    PlaySoundEffect("SBouOK1.wav", 0);
    // An action that has not been set counts as a service that is down.
    bool up = g_OnlineActions.chatAvailable && g_OnlineActions.chatAvailable();
    if (!up) {
        NetInfoMsg(NetText(kTextChatDown), MB_OK);
        return;
    }
    if (g_iCurrentGroupId == 0) {
        NetInfoMsg(NetText(kTextJoinRoomFirst), MB_OK);
        return;
    }
    char text[kLobbyChatTextLimit + 1] = {};
    HWND input = GetDlgItem(window, kChatInput);
    GetWindowTextA(input, text, sizeof text);
    // An empty line is dropped without a box.
    if (!text[0]) return;
    if (g_OnlineActions.sayToRoom) g_OnlineActions.sayToRoom(text);
    // Emptied with the focus put back, so the next line can be typed at once.
    SetWindowTextA(input, "");
    SetFocus(input);
}

INT_PTR CALLBACK LobbyChatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pane code sees messages first and may consume them. WM_DESTROY goes on regardless,
    // because the switch below still has to clear the window's handle in g_Online.
    if (PaneMessageHook(kLobbyChatPaneSlot, message, wParam, lParam) && message != WM_DESTROY) return TRUE;
    INT_PTR handled = FALSE;
    switch (message) {
    case WM_INITDIALOG:
        RegisterNetPane(kLobbyChatPaneSlot, window);
        g_Online.lobbyChatWnd = window;
        SendDlgItemMessageA(window, kChatInput, EM_LIMITTEXT, kLobbyChatTextLimit, 0);
        // Enter in the input sends the line: "Envoyer" is the dialog's default button.
        SendMessageA(window, DM_SETDEFID, kChatSend, 0);
        ShowWindow(window, SW_HIDE);
        return TRUE;
    case WM_DESTROY:
        if (g_Online.lobbyChatWnd == window) g_Online.lobbyChatWnd = nullptr;
        return FALSE;
    // TRUE keeps the default handling away: WM_CLOSE does not turn into IDCANCEL, and
    // WM_WINDOWPOSCHANGED does not produce further size and move messages.
    case WM_SIZE:
    case WM_CLOSE:
    case WM_WINDOWPOSCHANGED: return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kChatSend) {
            OnLobbyChatSend(window);
            handled = TRUE;
        }
        break;
    default: break;
    }
    HWND input = GetDlgItem(window, kChatInput);
    // Reached with handled set after a send, which Enter triggers while the focus stays in the
    // input; a line that was refused is still there and is held to the limit.
    if (handled && input && GetFocus() == input) TruncateEditText(input, kLobbyChatTextLimit);
    return handled;
}

// ---- The friends window

static HWND s_aFriendsPages[2] = {};
// The tab in front, and the index of its page in s_aFriendsPages: 0 manages friends, 1 holds the
// messages.
static int s_iFriendsTab = 1;
// The view of the last refresh, read later by the page buttons, the tab change and the message
// dialog. It points to the member lists, so these must outlive it or be replaced by a new refresh.
static FriendsView s_FriendsView;
// How many lines of the message list are already in the message box; a refresh appends those after
// them.
static int32_t s_nFriendMessagesShown = 0;

HWND GetFriendsPage(int n) {
    return n == 0 || n == 1 ? s_aFriendsPages[n] : nullptr;
}

HWND CreateFriendsWindow(HINSTANCE instance, HWND parent) {
    if (g_Online.friendsWnd && IsWindow(g_Online.friendsWnd)) return g_Online.friendsWnd;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kFriendsDialogId), parent, FriendsListProc, 0);
    return g_Online.friendsWnd;
}

// A null list counts as 0, and a friend without a record is not counted as online.
int CountOnlineFriends(const CMemberList* friends) {
    int n = 0;
    for (int i = 0; friends && i < friends->Count(); ++i) {
        const FriendRecord* record = friends->GetAt(i)->Data<FriendRecord>();
        if (record && IsPresenceOnline(record->status)) ++n;
    }
    return n;
}

static void WriteFriendsNotes(const FriendsView& view) {
    HWND window = g_Online.friendsWnd;
    if (!window) return;
    SetDlgItemTextA(window, kFriendsNotes, "");
    // With the service down the tabs are disabled and the notes say so in place of the counts.
    EnableWindow(GetDlgItem(window, kFriendsTabs), view.serviceUp);
    if (!view.serviceUp) {
        SetDlgItemTextA(window, kFriendsNotes, NetText(kTextFriendsDown));
        return;
    }
    char notes[96];
    // The messages tab tells how many friends are online, the manage tab how many friends and
    // ignored players there are, as in "5 amis, 2 ignor\xE9s".
    if (s_iFriendsTab == 1)
        std::snprintf(notes, sizeof notes, "Les amis online : %d", CountOnlineFriends(view.friends));
    else
        std::snprintf(notes, sizeof notes, "%d amis, %d ignor\xE9s", view.friends ? view.friends->Count() : 0,
                      view.ignored ? view.ignored->Count() : 0);
    SetDlgItemTextA(window, kFriendsNotes, notes);
}

static void FillFriendLines(HWND list, const CMemberList* friends) {
    RefillListKeepingSelection(list, [&] {
        char line[160];
        for (int i = 0; friends && i < friends->Count(); ++i) {
            const LobbyMember* member = friends->GetAt(i);
            const FriendRecord* record = member->Data<FriendRecord>();
            // A friend without a record is shown with the name of state 1.
            std::snprintf(line, sizeof line, "%s : %s", member->name.c_str(), PresenceStateName(record ? record->status : 1));
            // The item's data is the length of the name, which marks where the name ends in a line
            // that also holds the state: 4 for a friend named "quiz".
            AddListItem(list, line, static_cast<LPARAM>(member->name.size()));
        }
    });
}

static void FillNames(HWND list, const CMemberList* members, const char* except) {
    RefillListKeepingSelection(list, [&] {
        for (int i = 0; members && i < members->Count(); ++i) {
            const LobbyMember* member = members->GetAt(i);
            // Leaves out one name, the player's own in the list of players; null keeps the whole
            // list.
            if (except && member->name == except) continue;
            AddListItem(list, member->name.c_str(), static_cast<LPARAM>(member->name.size()));
        }
    });
}

void RefreshFriendsLists(const FriendsView& view) {
    // Stored before the window is checked, so the latest view is kept even while there is no
    // window to show it.
    s_FriendsView = view;
    if (!g_Online.friendsWnd) return;
    WriteFriendsNotes(view);
    HWND manage = s_aFriendsPages[0], messages = s_aFriendsPages[1];
    if (manage) {
        FillFriendLines(GetDlgItem(manage, kManageFriends), view.friends);
        FillNames(GetDlgItem(manage, kManagePlayers), view.players, view.userName);
        FillNames(GetDlgItem(manage, kManageIgnored), view.ignored, nullptr);
    }
    if (!messages) return;
    FillFriendLines(GetDlgItem(messages, kMessagesFriends), view.friends);
    HWND box = GetDlgItem(messages, kMessagesBox);
    int32_t count = view.messages ? view.messages->LineCount() : 0;
    // Fewer lines than already shown means the list has started over, so the box is emptied and
    // filled from the first line again.
    if (count == 0 || count < s_nFriendMessagesShown) {
        SetWindowTextA(box, "");
        s_nFriendMessagesShown = 0;
    }
    int32_t n = 0;
    char line[kChatTextLength + 64];
    for (CallbackNode* node = view.messages ? view.messages->Lines().Head() : nullptr; node; node = node->next, ++n) {
        if (n < s_nFriendMessagesShown) continue;
        const auto* chat = static_cast<const ChatLine*>(node->item);
        std::snprintf(line, sizeof line, "%s: %s\r\n", chat->source ? chat->source : "", chat->text ? chat->text : "");
        AppendChatText(box, line);
    }
    s_nFriendMessagesShown = n;
}

// The tab must be 0 or 1, as it indexes the pages. The old page is hidden before the index
// changes. TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back through WM_NOTIFY.
static void ShowFriendsTab(HWND window, int tab) {
    if (s_aFriendsPages[s_iFriendsTab]) ShowWindow(s_aFriendsPages[s_iFriendsTab], SW_HIDE);
    s_iFriendsTab = tab;
    SendDlgItemMessageA(window, kFriendsTabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    if (s_aFriendsPages[tab]) ShowWindow(s_aFriendsPages[tab], SW_SHOW);
}

static void OnFriendsInit(HWND window) {
    RegisterNetPane(kFriendsPaneSlot, window);
    g_Online.friendsWnd = window;
    const int templates[2] = {kFriendsManagePageId, kFriendsMessagesPageId};
    const int captions[2] = {kTabManage, kTabMessages};
    HWND tab = GetDlgItem(window, kFriendsTabs);
    RECT area;
    GetClientRect(tab, &area);
    // Turns the tab control's full area into the part below its labels, where the pages go.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (int i = 0; i < 2; ++i) {
        s_aFriendsPages[i] = AddTabPage(window, i, templates[i], kFriendsTabs, CLoadedText(captions[i]), FriendsPageProc);
        // A page that could not be made stays null; the code that shows or fills pages checks for
        // that, and the other page still works.
        if (!s_aFriendsPages[i]) continue;
        MoveWindow(s_aFriendsPages[i], area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
        ShowWindow(s_aFriendsPages[i], SW_HIDE);
    }
    s_iFriendsTab = 1;
    ShowFriendsTab(window, 1);
    ShowWindow(window, SW_HIDE);
}

INT_PTR CALLBACK FriendsListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PaneMessageHook(kFriendsPaneSlot, message, wParam, lParam) && message != WM_DESTROY) return TRUE;
    switch (message) {
    case WM_INITDIALOG: OnFriendsInit(window); return TRUE;
    case WM_DESTROY:
        // Closed while the pages still exist, as child windows are destroyed after their parent's
        // WM_DESTROY, so the dialog can enable its page again and give back its lock.
        if (g_Online.friendMessageDlg) DestroyWindow(g_Online.friendMessageDlg);
        if (g_Online.friendsWnd == window) g_Online.friendsWnd = nullptr;
        s_aFriendsPages[0] = s_aFriendsPages[1] = nullptr;
        // A window made later starts with an empty message box and must receive the whole list
        // again.
        s_nFriendMessagesShown = 0;
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != kFriendsTabs || header->code != TCN_SELCHANGE) return FALSE;
        PlaySoundEffect("SMenCli1.wav", 0);
        LRESULT tab = SendDlgItemMessageA(window, kFriendsTabs, TCM_GETCURSEL, 0, 0);
        // TCM_GETCURSEL gives -1 when no tab is selected, which must not reach the page array.
        if (tab == 0 || tab == 1) ShowFriendsTab(window, static_cast<int>(tab));
        // The notes depend on the tab. With the service down, its message is left in place.
        if (s_FriendsView.serviceUp) WriteFriendsNotes(s_FriendsView);
        return TRUE;
    }
    case WM_SIZE:
    case WM_CLOSE:
    case WM_WINDOWPOSCHANGED:
    case WM_COMMAND: return TRUE;
    default: return FALSE;
    }
}

// The friend a message goes to, by name (the member may leave the list meanwhile).
static char s_szMessageFriend[kLoginNameSize + 16];
// The page the message dialog holds while it is open.
static HWND s_hMessageParent = nullptr;

// One message dialog at a time. The friend's name and the page are stored before the dialog is
// created, because its WM_INITDIALOG already needs the page to center on and disable.
static void OpenFriendMessage(HWND page, const LobbyMember* member) {
    if (g_Online.friendMessageDlg) return;
    std::snprintf(s_szMessageFriend, sizeof s_szMessageFriend, "%s", member->name.c_str());
    s_hMessageParent = page;
    CreateDialogParamA(GetNetInstance(), MAKEINTRESOURCEA(kFriendMessageDialogId), page, FriendMessageProc, 0);
}

// Serves both pages, told apart by their control ids. A button whose list has no selected member,
// or whose action is not set, makes its sound and does nothing else.
INT_PTR CALLBACK FriendsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // Lists report through WM_COMMAND too; the test for BN_CLICKED drops their selection changes.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const FriendsView& view = s_FriendsView;
    int command = LOWORD(wParam);
    auto selected = [&](int list, const CMemberList* members) {
        return SelectedListMember(GetDlgItem(page, list), members);
    };
    LobbyMember* member = nullptr;
    switch (command) {
    case kManageAddFriend:
        PlaySoundEffect("SBouOK1.wav", 0);
        member = selected(kManagePlayers, view.players);
        if (member && member->name != view.userName && g_OnlineActions.addFriend)
            g_OnlineActions.addFriend(member->name.c_str());
        return TRUE;
    case kManageRemove:
        PlaySoundEffect("SBouOK1.wav", 0);
        member = selected(kManageFriends, view.friends);
        if (member && g_OnlineActions.deleteFriend) g_OnlineActions.deleteFriend(member->name.c_str());
        return TRUE;
    case kManageIgnoreFriend:
    case kManageIgnorePlayer:
        PlaySoundEffect("SBouOK1.wav", 0);
        member = command == kManageIgnoreFriend ? selected(kManageFriends, view.friends)
                                                : selected(kManagePlayers, view.players);
        if (member && g_OnlineActions.ignorePlayer) g_OnlineActions.ignorePlayer(member->name.c_str());
        return TRUE;
    case kManageUnignore:
        PlaySoundEffect("SBouOK1.wav", 0);
        member = selected(kManageIgnored, view.ignored);
        if (member && g_OnlineActions.unignorePlayer) g_OnlineActions.unignorePlayer(member->name.c_str());
        return TRUE;
    case kMessagesSend:
        PlaySoundEffect("SBouOK1.wav", 0);
        member = selected(kMessagesFriends, view.friends);
        if (member) OpenFriendMessage(page, member);
        return TRUE;
    default: return FALSE;
    }
}

// While open it holds the friends page disabled and one interface lock, and WM_DESTROY returns
// both. Send and Cancel therefore just destroy the window.
INT_PTR CALLBACK FriendMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    INT_PTR handled = FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        g_Online.friendMessageDlg = dialog;
        CenterWindow(dialog, s_hMessageParent);
        if (s_hMessageParent) EnableWindow(s_hMessageParent, FALSE);
        SendDlgItemMessageA(dialog, kFriendMessageText, EM_LIMITTEXT, kFriendMessageLimit, 0);
        ShowWindow(dialog, SW_SHOW);
        SetNetUiEnabled(0);
        return TRUE;
    }
    case WM_DESTROY:
        // The page may be gone before the dialog, so its handle is checked before use.
        if (s_hMessageParent && IsWindow(s_hMessageParent)) EnableWindow(s_hMessageParent, TRUE);
        s_hMessageParent = nullptr;
        SetNetUiEnabled(1);
        if (g_Online.friendMessageDlg == dialog) g_Online.friendMessageDlg = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kFriendMessageSend: {
            PlaySoundEffect("SBouOK1.wav", 0);
            char text[kFriendMessageLimit + 1] = {};
            GetDlgItemTextA(dialog, kFriendMessageText, text, sizeof text);
            // Looked up again by name, because the lists may have changed while the player typed.
            // If the friend is no longer there, or the text is empty, nothing is sent and the
            // dialog closes all the same.
            LobbyMember* member = s_FriendsView.friends ? s_FriendsView.friends->Find(s_szMessageFriend) : nullptr;
            if (member && text[0] && g_OnlineActions.pagePlayer) g_OnlineActions.pagePlayer(member, text);
            DestroyWindow(dialog);
            return TRUE;
        }
        case kFriendMessageCancel:
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            DestroyWindow(dialog);
            return TRUE;
        default: handled = FALSE; break;
        }
        break;
    default: break;
    }
    HWND text = GetDlgItem(dialog, kFriendMessageText);
    // The edit control's own notifications, such as a change of text, arrive as WM_COMMAND and
    // fall through to here, so the limit is applied as the player types.
    if (message == WM_COMMAND && text && GetFocus() == text) TruncateEditText(text, kFriendMessageLimit);
    return handled;
}
