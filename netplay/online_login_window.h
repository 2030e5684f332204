// The login window of an online session (its saved accounts, the name and password, keeping the
// password, log in, back, the ladder page, a new account) and the new-account dialog with its
// typing filters and checks. The windows only fill the login data and set the connect state.
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"

constexpr int kLoginDialogId = 1531;
constexpr int kNewAccountDialogId = 1533;
// Login window controls.
constexpr int kLoginConnect = 1553;
constexpr int kLoginBack = 1555;
constexpr int kLoginStats = 1556;
constexpr int kLoginNewAccount = 1557;
constexpr int kLoginName = 1562;
constexpr int kLoginPassword = 1563;
constexpr int kLoginAccounts = 5784;
constexpr int kLoginKeep = 5785;
// The saved-accounts line that empties the fields, by its item data.
constexpr int kLoginOtherItem = 10;
// New-account dialog controls.
constexpr int kNewAccountName = 1532;
constexpr int kNewAccountPassword = 1543;
constexpr int kNewAccountConfirm = 4031;
constexpr int kNewAccountCreate = 1541;

// The connected user's folder, where the saved logins and their key lie.
void GetOnlineLoginsFolder(char* folder, size_t size);

// Makes the login window (modeless, over parent) when there is none; the window.
HWND CreateLoginWindow(HINSTANCE instance, HWND parent);
// Fills the window from the saved logins of the connected user.
void FillLoginWindow(HWND window);
INT_PTR CALLBACK LoginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewAccountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The typing filters: whether the character may go into the new account's name or password
// field (backspace and Enter always pass).
bool AcceptNameChar(unsigned char c);
bool AcceptPasswordChar(unsigned char c);
// The new account's checks in their order: the string of the first that fails, 0 when all pass.
int CheckNewAccount(const char* name, const char* password, const char* confirm);

// After a successful account creation (the new account stored, its password not kept) and a
// successful login (the prepared entry stored over the one of its name).
void SaveNewLoginFromLoginData();
void SaveLoginAfterLogin();
