// The terms of use, the progress box, the one-time information messages, the ladder page and
// the friend page's time stamp.
#include "netplay/online_chat_windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_session.h"
#include "platform/win32/process.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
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
    std::snprintf(s_szProgressText, sizeof s_szProgressText, "%s...", text);
    if (HWND foreground = GetForegroundWindow()) PostMessageA(foreground, WM_LBUTTONUP, 0, 0);
    if (g_Online.progressBox) CloseProgressBox();
    g_Online.progressCancelled = false;
    HWND box = CreateDialogParamA(GetNetInstance(), MAKEINTRESOURCEA(kProgressBoxId), parent, ProgressBoxProc, 0);
    if (!box) return;
    g_Online.progressBox = box;
    ShowWindow(box, SW_SHOW);
    MSG message;
    if (PeekMessageA(&message, box, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void CloseProgressBox() {
    if (HWND box = g_Online.progressBox) DestroyWindow(box);
    g_Online.progressBox = nullptr;
}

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
    const char* key;
    int text;
};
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

void ShowInfoMessageOnce(int n, const char* argument) {
    if (n < 0 || n >= kInfoMessageCount) return;
    if (GetPrivateProfileIntA(kInfoSection, kInfoMessages[n].key, 0, GetCurrentIniPath()) != 0) return;
    if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
    s_nInfoMessage = n;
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
        return FALSE;
    }
    case WM_DESTROY:
        SetNetUiEnabled(1);
        if (g_Online.infoWnd == dialog) g_Online.infoWnd = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kInfoNeverAgain:
            PlaySoundEffect(IsDlgButtonChecked(dialog, kInfoNeverAgain) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav",
                            0);
            return TRUE;
        case IDOK: {
            PlaySoundEffect("SBouOK1.wav", 0);
            char value[8];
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
    static const char kHex[] = "0123456789ABCDEF";
    size_t used = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                     *c == '.' || *c == '_' || *c == '~';
        size_t need = plain ? 1 : 3;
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

// The ladder's host: HKLM's value of the program's key, else loopback.
static void ReadLadderHost(char* host, size_t size) {
    std::snprintf(host, size, "%s", "127.0.0.1");
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    char value[128] = {};
    DWORD type = 0, length = sizeof value - 1;
    if (RegQueryValueExA(key, "LadderHost", nullptr, &type, reinterpret_cast<LPBYTE>(value), &length) ==
            ERROR_SUCCESS &&
        type == REG_SZ && value[0])
        std::snprintf(host, size, "%s", value);
    RegCloseKey(key);
}

void FormatLadderAddress(const char* alias, int language, char* address, size_t size) {
    char host[128];
    ReadLadderHost(host, sizeof host);
    char encoded[3 * 64 + 1];
    PercentEncode(alias ? alias : "", encoded, sizeof encoded);
    bool french = language == 1;
    std::snprintf(address, size,
                  "http://%s/index.asp?gamename=LEXADORE2005&eventid=%d&lan=%s&SELECT_ALIAS=EXACT&INPUT_ALIAS=%s", host,
                  french ? 1 : 0, french ? "fr" : "en", encoded);
}

void OpenLadderPage(const char* alias) {
    char address[512];
    FormatLadderAddress(alias, GetCurrentUserLanguage(), address, sizeof address);
    ShellExecuteA(GetNetMainWindow(), "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}
