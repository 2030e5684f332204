// The login window and the new-account dialog of an online session, over the saved logins.
#include "netplay/online_login_window.h"

#include <cstdio>
#include <cstring>

#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_session.h"
#include "netplay/saved_logins.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// The new account's texts.
constexpr int kTextNameLength = 3115;      // "Le nom d'utilisateur doit faire entre 3 et 15 caractères"
constexpr int kTextNameFirstLetter = 3116; // "Le nom d'utilisateur doit commencer par une lettre"
constexpr int kTextPasswordLength = 3117;  // "Le mot de passe doit faire entre 6 et 16 caractères"
constexpr int kTextConfirm = 3118;         // "Veuillez retaper le mot de passe"
// The two minimums are also spelled out in the loaded texts 3115 and 3117, so a change here needs
// the same change there.
constexpr int kShortestName = 3;
constexpr int kShortestPassword = 6;

// The edit controls' own procedures behind the new account's filters.
static WNDPROC s_NameEditProc = nullptr;
static WNDPROC s_PasswordEditProc = nullptr;

// A path too long for size is cut but still ends in a NUL, as snprintf guarantees for a size above
// 0.
void GetOnlineLoginsFolder(char* folder, size_t size) {
    std::snprintf(folder, size, "%s\\%s", GetUsersFolder(), GetCurrentUserName());
}

// ---- The login window

// The entry's name and, when kept, its password into the fields; an empty entry empties them.
static void ShowSavedEntry(HWND window, const SavedLogin* entry) {
    SetDlgItemTextA(window, kLoginName, entry ? entry->name : "");
    // Without a kept password the stored bytes are not decrypted at all; the field is emptied
    // instead, so the previous entry's password does not stay behind under another name.
    bool keep = entry && entry->keep;
    SetDlgItemTextA(window, kLoginPassword, keep ? DecryptPassword(entry->password) : "");
    CheckDlgButton(window, kLoginKeep, keep ? BST_CHECKED : BST_UNCHECKED);
}

// Each line's item data is the index of its entry in the saved image, and OnAccountChosen goes
// back from line to entry through it.
void FillLoginWindow(HWND window) {
    char folder[MAX_PATH];
    GetOnlineLoginsFolder(folder, sizeof folder);
    HWND list = GetDlgItem(window, kLoginAccounts);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // After a failed load the list stays empty, without even the "Autre" line, and the fields are
    // blank; a name can still be typed.
    if (!LoadSavedLogins(folder)) {
        ShowSavedEntry(window, nullptr);
        ShowInfoMessageOnce(0);
        return;
    }
    // The image is brought into range when read: count and last used are valid indices.
    const SavedLoginsImage& image = GetSavedLogins();
    for (uint32_t i = 0; i < image.count; ++i) {
        LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(image.entries[i].name));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(i));
    }
    LRESULT other = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Autre"));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(other), kLoginOtherItem);
    // With no entries there is nothing for lastUsed to index, so this case must leave before
    // entries[lastUsed] is read.
    if (image.count == 0) {
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(other), 0);
        ShowSavedEntry(window, nullptr);
        return;
    }
    // LB_SETCURSEL takes a line number, not item data. The last used entry is selected correctly
    // only while the list keeps its lines in the order they were added.
    SendMessageA(list, LB_SETCURSEL, image.lastUsed, 0);
    ShowSavedEntry(window, &image.entries[image.lastUsed]);
}

// The handle is read from g_Online.loginWnd rather than from the create call: WM_INITDIALOG stores
// it there before CreateDialogParamA returns. A second call while the window exists gives back the
// same one.
HWND CreateLoginWindow(HINSTANCE instance, HWND parent) {
    if (g_Online.loginWnd && IsWindow(g_Online.loginWnd)) return g_Online.loginWnd;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kLoginDialogId), parent, LoginWindowProc, 0);
    return g_Online.loginWnd;
}

static void OnAccountChosen(HWND window) {
    HWND list = GetDlgItem(window, kLoginAccounts);
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line < 0) return;
    LRESULT item = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    const SavedLoginsImage& image = GetSavedLogins();
    // "Autre" carries kLoginOtherItem, which must stay outside the valid indices: with 3 entries,
    // items 0 to 2 show an entry and anything else empties the fields.
    bool entry = item >= 0 && static_cast<uint32_t>(item) < image.count;
    ShowSavedEntry(window, entry ? &image.entries[item] : nullptr);
}

// The state is set last, so the login record and the prepared entry are complete by the time
// kOnlineLogin can be seen. Whether to keep the password is settled here, but SaveLoginAfterLogin
// does the saving.
static void OnConnect(HWND window) {
    OnlineLoginRecord& login = g_Online.login;
    GetDlgItemTextA(window, kLoginName, login.name, sizeof login.name);
    // GetDlgItemTextA counts the NUL in its size, hence the + 1 to get all kLoginPasswordChars
    // characters.
    GetDlgItemTextA(window, kLoginPassword, login.password, kLoginPasswordChars + 1);
    PrepareSavedLogin(login.name, login.password, IsDlgButtonChecked(window, kLoginKeep) == BST_CHECKED);
    g_Online.connectState = kOnlineLogin;
}

// The login window is disabled while the dialog runs and comes back only on cancel. After IDOK it
// stays disabled, since a request is now under way with the name and password the dialog left in
// g_Online.login.
static void OnNewAccount(HWND window) {
    EnableWindow(window, FALSE);
    SetNetUiEnabled(0);
    INT_PTR answer = RunModalDialog(GetNetInstance(), MAKEINTRESOURCEA(kNewAccountDialogId), window,
                                    NewAccountDialogProc, 0);
    // Undoes the SetNetUiEnabled(0) above before the answer is looked at, so both outcomes leave
    // the pair balanced.
    SetNetUiEnabled(1);
    if (answer != IDOK) {
        EnableWindow(window, TRUE);
        return;
    }
    ApplyNetUiEnabled(0);
    g_Online.connectState = kOnlineCreateAccount;
}

INT_PTR CALLBACK LoginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(window, GetNetMainWindow());
        // EM_LIMITTEXT bounds what the user types or pastes; text set by the program, as in
        // ShowSavedEntry, is not cut by it.
        SendDlgItemMessageA(window, kLoginName, EM_LIMITTEXT, kLoginNameChars, 0);
        SendDlgItemMessageA(window, kLoginPassword, EM_LIMITTEXT, kLoginPasswordChars, 0);
        g_Online.loginWnd = window;
        return TRUE;
    case WM_DESTROY:
        // Only the window on record clears the record, so destroying another instance cannot drop
        // a live handle.
        if (g_Online.loginWnd == window) g_Online.loginWnd = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kLoginConnect:
            PlaySoundEffect("SBouOK1.wav", 0);
            OnConnect(window);
            return TRUE;
        case kLoginBack:
            PlaySoundEffect("SBouOK1.wav", 0);
            ExitNetworkSession(0);
            return TRUE;
        case kLoginStats: {
            PlaySoundEffect("SBouOK1.wav", 0);
            char alias[kLoginNameChars + 1] = {};
            GetDlgItemTextA(window, kLoginName, alias, sizeof alias);
            OpenLadderPage(alias);
            return TRUE;
        }
        case kLoginNewAccount:
            PlaySoundEffect("SBouOK1.wav", 0);
            OnNewAccount(window);
            return TRUE;
        case kLoginKeep:
            PlaySoundEffect(IsDlgButtonChecked(window, kLoginKeep) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav", 0);
            return TRUE;
        case kLoginAccounts:
            // A double-click only shows the entry, as a single click does; connecting takes the
            // button. The list's other notifications count as handled and do nothing.
            if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) OnAccountChosen(window);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// ---- Saving after the state machine's success

void SaveNewLoginFromLoginData() {
    char folder[MAX_PATH];
    GetOnlineLoginsFolder(folder, sizeof folder);
    const OnlineLoginRecord& login = g_Online.login;
    // The window may be closed by now; the login is saved either way, and the fields are filled
    // only if there are any.
    if (HWND window = g_Online.loginWnd) {
        SetDlgItemTextA(window, kLoginName, login.name);
        SetDlgItemTextA(window, kLoginPassword, login.password);
    }
    // A new account is stored with its keep flag clear: no password is written.
    PrepareSavedLogin(login.name, login.password, FALSE);
    SaveNewLogin(folder);
}

// No login is passed in: OnConnect handed name, password and keep choice to PrepareSavedLogin
// before the attempt, so edits made to the fields since then do not reach the file.
void SaveLoginAfterLogin() {
    char folder[MAX_PATH];
    GetOnlineLoginsFolder(folder, sizeof folder);
    SaveLogin(folder);
}

// ---- The new-account dialog

// Copies at most limit characters of text and a NUL.
static void CopyField(char* field, size_t limit, const char* text) {
    // The field needs limit + 1 bytes: a text of exactly limit characters puts the NUL at
    // field[limit].
    size_t n = strnlen(text, limit);
    std::memcpy(field, text, n);
    field[n] = 0;
}

// Plain ASCII ranges instead of isalnum, whose answer depends on the locale; an accented letter
// such as 0xE9 is refused.
bool AcceptNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool AcceptPasswordChar(unsigned char c) {
    return c >= 32 && c <= 126;
}

// Returns the text number of the first rule broken, or 0, so the caller can use the result as a
// condition. Length comes first: an empty name or "ab" gives the length text, while "9ana" is long
// enough and fails on its first letter.
int CheckNewAccount(const char* name, const char* password, const char* confirm) {
    size_t n = std::strlen(name);
    if (n < kShortestName || n > kLoginNameChars) return kTextNameLength;
    bool letter = (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z');
    if (!letter) return kTextNameFirstLetter;
    size_t p = std::strlen(password);
    if (p < kShortestPassword || p > kLoginPasswordChars) return kTextPasswordLength;
    if (std::strcmp(password, confirm) != 0) return kTextConfirm;
    return 0;
}

// A filtered field: a character the filter refuses, or one past the field's limit, is dropped.
static LRESULT FilteredEdit(WNDPROC own, bool (*accept)(unsigned char), int limit, HWND edit, UINT message,
                            WPARAM wParam, LPARAM lParam) {
    // Backspace and Enter also arrive as WM_CHAR, with codes 8 and 13. Both filters would refuse
    // them, and a full field would drop them too, so they skip the checks; otherwise nothing could
    // be erased.
    if (message == WM_CHAR && wParam != VK_BACK && wParam != VK_RETURN) {
        if (!accept(static_cast<unsigned char>(wParam))) return 0;
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        // The typed character replaces the selection, so selected characters do not count. With a
        // limit of 15, a full field with 3 selected counts as 12 and accepts; with none selected
        // it drops the character.
        if (GetWindowTextLengthA(edit) - static_cast<int>(to - from) >= limit) return 0;
    }
    // CallWindowProcA is required here: the value SetWindowLongPtrA returned may be a handle that
    // cannot be called like a function.
    return CallWindowProcA(own, edit, message, wParam, lParam);
}

// A window procedure has no room for extra arguments, so each field gets its own to supply its
// filter, limit and previous procedure.
static LRESULT CALLBACK NameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilteredEdit(s_NameEditProc, AcceptNameChar, kLoginNameChars, edit, message, wParam, lParam);
}

static LRESULT CALLBACK PasswordEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilteredEdit(s_PasswordEditProc, AcceptPasswordChar, kLoginPasswordChars, edit, message, wParam, lParam);
}

static WNDPROC Subclass(HWND dialog, int control, WNDPROC procedure) {
    HWND edit = GetDlgItem(dialog, control);
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

INT_PTR CALLBACK NewAccountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The confirmation field needs no filter, since it must equal the password in the end. The
        // previous procedures sit in statics, which fits a dialog that runs modally, one at a
        // time.
        s_NameEditProc = Subclass(dialog, kNewAccountName, NameEditProc);
        s_PasswordEditProc = Subclass(dialog, kNewAccountPassword, PasswordEditProc);
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kNewAccountCreate: {
            PlaySoundEffect("SBouOK1.wav", 0);
            // One character more than the limit, plus the NUL: a text that is too long arrives too
            // long and is refused by CheckNewAccount, instead of being cut silently to a length
            // that passes.
            char name[kLoginNameChars + 2] = {}, password[kLoginPasswordChars + 2] = {};
            char confirm[kLoginPasswordChars + 2] = {};
            GetDlgItemTextA(dialog, kNewAccountName, name, sizeof name);
            GetDlgItemTextA(dialog, kNewAccountPassword, password, sizeof password);
            GetDlgItemTextA(dialog, kNewAccountConfirm, confirm, sizeof confirm);
            if (int text = CheckNewAccount(name, password, confirm)) {
                // The dialog stays open with its entries, so the user can correct the one named in
                // the message.
                NetMessageBox(CLoadedText(text), MB_OK, dialog);
                return TRUE;
            }
            // The checks passed: both fit their fields.
            CopyField(g_Online.login.name, kLoginNameChars, name);
            CopyField(g_Online.login.password, kLoginPasswordChars, password);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Escape sends IDCANCEL as well. g_Online.login is not touched on this way out.
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
