// The colour picker: three track bars and three number fields over a copy of a colour, the
// strips showing each channel's range and the preview of the colour.
#include "shell/colour_picker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "shell/modal_dialog.h"
#include "shell/wallpaper.h"

namespace {

// The channels: track bar, number field, strip, and the channel's shift in a colour value.
struct Channel {
    int track, edit, strip, shift;
    // The bits of WM_COLOUR_REPAINT's wParam that redraw this channel's strip; a wParam of -1 has
    // them set for every channel.
    WPARAM mask;
};
// The shifts follow the Win32 colour layout 0x00BBGGRR: red at 0, green at 8, blue at 16.
const Channel kChannels[3] = {
    {599, 1003, 1002, 0, 0x000F0000},
    {601, 1004, 1006, 8, 0x00000F00},
    {602, 1005, 1009, 16, 0x0000000F},
};
const int kPreview = 1007;
const WPARAM kPreviewMask = 0x0F000000;

struct PickerState {
    // Points at the colour being edited in place. It belongs to whoever opened the dialog and must
    // outlive it.
    COLORREF* colour;
    // True while the procedure itself writes a number field. Such a write raises EN_UPDATE at
    // once, and WM_COMMAND would otherwise treat it as typing.
    bool filling;
};

// A channel's strip runs from 16 to 255 of that channel alone.
COLORREF StripFrom(const Channel& ch) {
    return (COLORREF)16 << ch.shift;
}
COLORREF StripTo(const Channel& ch) {
    return (COLORREF)255 << ch.shift;
}

// For RGB(10, 20, 30), which is 0x001E140A, the green shift of 8 leaves 0x1E14, and the mask keeps
// 0x14, that is 20.
int ChannelOf(COLORREF c, const Channel& ch) {
    return (int)((c >> ch.shift) & 0xFF);
}

void PaintControl(HWND dialog, int id, void (*paint)(HDC, const RECT*, COLORREF, COLORREF), COLORREF from,
                  COLORREF to) {
    HWND control = GetDlgItem(dialog, id);
    HDC hdc = GetDC(control);
    if (!hdc) return;
    RECT r;
    GetClientRect(control, &r);
    paint(hdc, &r, from, to);
    ReleaseDC(control, hdc);
}

// The unnamed second colour gives this the signature PaintControl expects, so the preview and the
// gradients go through the same path.
void FillSolid(HDC hdc, const RECT* r, COLORREF c, COLORREF) {
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(hdc, r, brush);
    DeleteObject(brush);
}

void Repaint(HWND dialog, WPARAM mask, COLORREF colour) {
    if (mask & kPreviewMask) PaintControl(dialog, kPreview, FillSolid, colour, colour);
    for (const Channel& ch : kChannels)
        if (mask & ch.mask)
            PaintControl(dialog, ch.strip, FillGradientHorizontal, StripFrom(ch), StripTo(ch));
}

// The preview and the strips are drawn by the dialog: when a control paints itself, it shows its
// picture too.
bool DrawItem(const DRAWITEMSTRUCT* item, COLORREF colour) {
    if (!item) return false;
    if (item->CtlID == kPreview) {
        FillSolid(item->hDC, &item->rcItem, colour, colour);
        return true;
    }
    for (const Channel& ch : kChannels)
        if ((int)item->CtlID == ch.strip) {
            FillGradientHorizontal(item->hDC, &item->rcItem, StripFrom(ch), StripTo(ch));
            return true;
        }
    return false;
}

} // namespace

// The whole text must be a decimal number: "12x" stops strtol at the x and counts as 0, not 12.
// Null or empty text is 0 as well. changed tells the caller that the field's text no longer stands
// for the result, as with "300", which becomes 255.
int ClampChannelText(LPCSTR text, bool* changed) {
    char* end = nullptr;
    long value = text && text[0] ? strtol(text, &end, 10) : 0;
    bool number = text && text[0] && end && *end == 0;
    int clamped = !number || value < 0 ? 0 : value > 255 ? 255 : (int)value;
    if (changed) *changed = !number || value != clamped;
    return clamped;
}

INT_PTR CALLBACK ColourPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the state and again after WM_DESTROY, so the messages
    // that use it test it first.
    auto* state = (PickerState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        // filling starts as true because the loop below fills the number fields before the user
        // has typed anything.
        state = new PickerState{(COLORREF*)lParam, true};
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        for (const Channel& ch : kChannels) {
            HWND track = GetDlgItem(dialog, ch.track);
            SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
            SendMessageA(track, TBM_SETLINESIZE, 0, 1);
            SendMessageA(track, TBM_SETPAGESIZE, 0, 10);
            SendMessageA(track, TBM_SETPOS, TRUE, ChannelOf(*state->colour, ch));
            SetDlgItemInt(dialog, ch.edit, (UINT)ChannelOf(*state->colour, ch), FALSE);
        }
        state->filling = false;
        // Posted, not sent, so the drawing happens after the messages now being handled.
        PostMessageA(dialog, WM_COLOUR_REPAINT, (WPARAM)-1, (LPARAM)state->colour);
        return TRUE;
    }
    case WM_COLOUR_REPAINT:
        if (state) Repaint(dialog, wParam, *state->colour);
        return TRUE;
    case WM_DRAWITEM: return state && DrawItem((const DRAWITEMSTRUCT*)lParam, *state->colour) ? TRUE : FALSE;
    case WM_ERASEBKGND:
        // Erasing wipes what was drawn straight onto the controls, so a full repaint is queued to
        // follow it. FALSE leaves the erasing itself to the dialog manager.
        if (state) PostMessageA(dialog, WM_COLOUR_REPAINT, (WPARAM)-1, (LPARAM)state->colour);
        return FALSE;
    case WM_HSCROLL: {
        if (!state) return FALSE;
        // The colour is rebuilt from the three track bars, which typed values move too. lParam
        // names the bar that moved, and its number field alone is rewritten.
        COLORREF c = 0;
        for (const Channel& ch : kChannels) {
            int pos = (int)SendDlgItemMessageA(dialog, ch.track, TBM_GETPOS, 0, 0);
            c |= (COLORREF)(pos & 0xFF) << ch.shift;
            if ((HWND)lParam == GetDlgItem(dialog, ch.track)) {
                state->filling = true;
                SetDlgItemInt(dialog, ch.edit, (UINT)pos, FALSE);
                state->filling = false;
            }
        }
        *state->colour = c;
        PostMessageA(dialog, WM_COLOUR_REPAINT, (WPARAM)-1, (LPARAM)state->colour);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id == IDOK ? 1 : 0);
            return TRUE;
        }
        if (!state || state->filling || HIWORD(wParam) != EN_UPDATE) return FALSE;
        for (const Channel& ch : kChannels) {
            if (id != ch.edit) continue;
            char text[16] = "";
            GetDlgItemTextA(dialog, ch.edit, text, sizeof text);
            bool changed = false;
            int value = ClampChannelText(text, &changed);
            // The corrected value is left selected so that the next key replaces it: an emptied
            // field shows a selected 0, and typing 7 gives 7, not 07.
            if (changed) {
                state->filling = true;
                SetDlgItemInt(dialog, ch.edit, (UINT)value, FALSE);
                SendDlgItemMessageA(dialog, ch.edit, EM_SETSEL, 0, -1);
                state->filling = false;
            }
            // The bar follows the field, then this channel's byte is replaced and the others kept:
            // green 99 in 0x001E14FF gives 0x001E63FF.
            SendDlgItemMessageA(dialog, ch.track, TBM_SETPOS, TRUE, value);
            *state->colour = (*state->colour & ~((COLORREF)0xFF << ch.shift)) | ((COLORREF)value << ch.shift);
            // The strips show fixed ranges that do not depend on the colour, so the preview is
            // enough.
            PostMessageA(dialog, WM_COLOUR_REPAINT, kPreviewMask, (LPARAM)state->colour);
        }
        return TRUE;
    }
    case WM_DESTROY:
        delete state;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default: return FALSE;
    }
}

BOOL PickColour(HWND parent, COLORREF* colour) {
    if (!colour) return FALSE;
    // The dialog edits this copy as the user works, so Cancel needs no undoing: the caller's
    // colour is written only after a result of 1.
    COLORREF copy = *colour;
    INT_PTR result = RunModalDialog(GetModuleHandleA(nullptr), "COLOR_SELECT",
                                    parent ? parent : cwGetAppMainWindow(), ColourPickerProc, (LPARAM)&copy);
    if (result != 1) return FALSE;
    *colour = copy;
    return TRUE;
}
