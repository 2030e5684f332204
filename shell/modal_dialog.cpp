// Modal dialogs: the modal wrapper and the main window's input lock, the all-panes operations and
// the braced texts of the panels.
#include "shell/modal_dialog.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "platform/skinlor/skinlor.h"
#include "shell/loop_state.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"

static int s_nModalDepth = 0;
static BOOL s_bInputEnabled = TRUE;

// ---- the modal wrapper

INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM param) {
    BOOL changed = EnableMainWindowInput(FALSE);
    ++s_nModalDepth;
    INT_PTR result;
    {
        CModalClockHold hold;
        result = DialogBoxParamA(instance, templateName, parent, procedure, param);
    }
    --s_nModalDepth;
    if (s_nModalDepth == 0 && changed) EnableMainWindowInput(TRUE);
    return result;
}

CModalClockHold::CModalClockHold() : m_Game(), m_bHeld(false) {
    CGame* game = GetCurrentGame();
    if (!game || g_iNetMode != kNetworkNone) return;
    game->HoldClocks();
    m_Game = game->m_Guid;
    m_bHeld = true;
}

CModalClockHold::~CModalClockHold() {
    if (!m_bHeld) return;
    if (CGame* game = GetGameOfGuid(&m_Game)) game->ReleaseClocks();
}

int GetModalDepth() {
    return s_nModalDepth;
}

BOOL EnableMainWindowInput(BOOL enable) {
    enable = enable ? TRUE : FALSE;
    if (s_bInputEnabled == enable) return FALSE;
    s_bInputEnabled = enable;
    cwEnableMenu(GetPaneWindow(PANE_MAIN_WINDOW), enable);
    EnableAccelerators(enable);
    EnableAllPanes(enable);
    return TRUE;
}

void ResetModalDialogsForTests() {
    s_nModalDepth = 0;
    s_bInputEnabled = TRUE;
}

// ---- all panes

static void ForEachPanel(int op, LPARAM arg) {
    for (int slot = PANE_FIRST_PANEL; slot <= PANE_LAST_PANEL; ++slot)
        if (GetPaneWindow(slot) != nullptr) PaneCommand(op, slot, arg);
}

int EnableAllPanes(BOOL enable) {
    ForEachPanel(enable ? PANE_ENABLE : PANE_DISABLE, 0);
    return 1;
}

int HideAllPanes(BOOL hide) {
    ForEachPanel(PANE_SHOW, hide ? PANE_SHOW_HIDE : PANE_SHOW_SHOW);
    return 1;
}

int SetAllPanesHiddenForMode(BOOL hide) {
    ForEachPanel(PANE_SHOW, hide ? PANE_SHOW_HIDE_FOR_MODE : PANE_SHOW_END_MODE);
    return 1;
}

int ToggleAllPanesForMode() {
    int room = GetCurrentRoom();
    if (room < 0 || room >= PANE_LAYOUT_COUNT) return 0;
    int flag = !GetLayoutHideAll(room);
    SetAllPanesHiddenForMode(flag);
    SetLayoutHideAll(room, flag);
    return flag;
}

// ---- braced texts

// Copies the parts of source outside (keep false) or inside (keep true) braces. A part holding
// one nested braced part goes whole; an unclosed brace takes the rest of the text.
static BOOL CopyBraced(LPCSTR source, LPSTR destination, bool keep) {
    if (source == nullptr || destination == nullptr) return FALSE;
    size_t length = std::strlen(source);
    size_t budget = length + 4;
    size_t out = 0;
    bool removed = false;
    for (size_t i = 0; i < length && budget > 0; ++i, --budget) {
        char c = source[i];
        if (c != '{') {
            if (!keep) destination[out++] = c;
            continue;
        }
        removed = true;
        size_t start = i;
        // Skip to the closing brace; an opening brace inside first skips to its own closing one.
        ++i;
        while (i < length && source[i] != '}') {
            if (source[i] == '{') {
                while (i < length && source[i] != '}') ++i;
                if (i < length) ++i;
                continue;
            }
            ++i;
        }
        if (keep) {
            size_t end = i < length ? i + 1 : length;
            std::memcpy(destination + out, source + start, end - start);
            out += end - start;
        }
    }
    destination[out] = 0;
    return removed ? TRUE : FALSE;
}

BOOL StripBracedText(LPCSTR source, LPSTR destination) {
    return CopyBraced(source, destination, false);
}

BOOL KeepBracedText(LPCSTR source, LPSTR destination) {
    return CopyBraced(source, destination, true);
}
