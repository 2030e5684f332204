// The "Select Wallpaper" dialog: a room's wallpaper as a picture file or a two-colour gradient,
// each colour typed as three channels or picked, the gradient shown in the preview; and the file
// dialog over the Wallpaper folder that chooses the picture.
#include <cstdio>
#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/colour_picker.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"

#define WALLPAPER_FILE_TYPE 15    // the file dialog's list of pictures
#define WALLPAPER_MIN_BIT_COUNT 8 // fewer bits a pixel are refused
#define WALLPAPER_PREVIEW_MASK 1  // the repaint message's bit of the preview

namespace {

// The two colours: their channel edits (red, green, blue), their picker button and the field of
// the record they edit.
struct ColourControls {
    int edits[3];
    int button;
    COLORREF WallpaperChoice::*colour;
};
const ColourControls kColours[2] = {
    {{1013, 1017, 1021}, IDC_WALLPAPER_COLOUR1, &WallpaperChoice::colour1},
    {{1015, 1019, 1023}, IDC_WALLPAPER_COLOUR2, &WallpaperChoice::colour2},
};
const int kChannelShift[3] = {0, 8, 16};

struct DialogState {
    WallpaperChoice* choice;
    bool filling; // edits being filled by the dialog: their notifications are not the user's
};

void FillColourEdits(HWND dialog, DialogState* state, const ColourControls& c) {
    state->filling = true;
    for (int i = 0; i < 3; ++i)
        SetDlgItemInt(dialog, c.edits[i], (UINT)((state->choice->*c.colour >> kChannelShift[i]) & 0xFF),
                      FALSE);
    state->filling = false;
}

void PostPreviewRepaint(HWND dialog) {
    PostMessageA(dialog, WM_COLOUR_REPAINT, WALLPAPER_PREVIEW_MASK, 0);
}

void PaintPreview(HWND dialog, const WallpaperChoice* choice) {
    HWND preview = GetDlgItem(dialog, IDC_WALLPAPER_PREVIEW);
    HDC hdc = GetDC(preview);
    if (!hdc) return;
    RECT r;
    GetClientRect(preview, &r);
    FillGradientVertical(hdc, &r, choice->colour1, choice->colour2);
    ReleaseDC(preview, hdc);
}

// The preview is drawn by the dialog: when the control paints itself too, it shows the gradient.
bool DrawPreviewItem(const WallpaperChoice* choice, const DRAWITEMSTRUCT* item) {
    if (!item || item->CtlID != IDC_WALLPAPER_PREVIEW) return false;
    FillGradientVertical(item->hDC, &item->rcItem, choice->colour1, choice->colour2);
    return true;
}

// "Use Bitmap" enables the file's browse button, "Use Gradient" the colours.
void EnableForKind(HWND dialog, bool bitmap) {
    for (const ColourControls& c : kColours) {
        for (int edit : c.edits) EnableWindow(GetDlgItem(dialog, edit), !bitmap);
        EnableWindow(GetDlgItem(dialog, c.button), !bitmap);
    }
    EnableWindow(GetDlgItem(dialog, IDC_WALLPAPER_BROWSE), bitmap);
}

// A channel edit's text update: the text held to 0..255 (written back and selected when it was
// not), and its colour rebuilt from its three edits.
void OnChannelEdited(HWND dialog, DialogState* state, const ColourControls& c, int edit) {
    char text[16] = "";
    GetDlgItemTextA(dialog, edit, text, sizeof text);
    bool changed = false;
    int value = ClampChannelText(text, &changed);
    if (changed) {
        state->filling = true;
        SetDlgItemInt(dialog, edit, (UINT)value, FALSE);
        SendDlgItemMessageA(dialog, edit, EM_SETSEL, 0, -1);
        state->filling = false;
    }
    COLORREF colour = 0;
    for (int i = 0; i < 3; ++i) {
        GetDlgItemTextA(dialog, c.edits[i], text, sizeof text);
        colour |= (COLORREF)ClampChannelText(text, nullptr) << kChannelShift[i];
    }
    state->choice->*c.colour = colour;
    PostPreviewRepaint(dialog);
}

// OK: the kind from "Use Bitmap"; a bitmap's file as typed when it holds a folder, else in the
// Wallpaper folder.
void TakeChoice(HWND dialog, WallpaperChoice* choice) {
    choice->bitmap = IsDlgButtonChecked(dialog, IDC_WALLPAPER_BITMAP) == BST_CHECKED;
    if (!choice->bitmap) return;
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dialog, IDC_WALLPAPER_FILE, typed, sizeof typed);
    if (strchr(typed, '\\'))
        memcpy(choice->file, typed, sizeof typed);
    else
        WallpaperFolderPath(typed, choice->file);
}

bool OnCommand(HWND dialog, DialogState* state, int id, int code) {
    switch (id) {
    case IDOK:
        TakeChoice(dialog, state->choice);
        EndDialog(dialog, 1);
        return true;
    case IDCANCEL: EndDialog(dialog, 0); return true;
    case IDC_WALLPAPER_BITMAP:
    case IDC_WALLPAPER_GRADIENT:
        if (code == BN_CLICKED) {
            // The two buttons are one choice, whichever class draws them.
            CheckRadioButton(dialog, IDC_WALLPAPER_GRADIENT, IDC_WALLPAPER_BITMAP, id);
            EnableForKind(dialog, id == IDC_WALLPAPER_BITMAP);
        }
        return true;
    case IDC_WALLPAPER_BROWSE: {
        char path[MAX_PATH] = "";
        if (BrowseWallpaper(dialog, path)) SetDlgItemTextA(dialog, IDC_WALLPAPER_FILE, path);
        return true;
    }
    default: break;
    }
    for (const ColourControls& c : kColours) {
        if (id == c.button) {
            if (PickColour(dialog, &(state->choice->*c.colour))) {
                PostPreviewRepaint(dialog);
                FillColourEdits(dialog, state, c);
            }
            return true;
        }
        for (int edit : c.edits)
            if (id == edit) {
                if (code == EN_UPDATE && !state->filling) OnChannelEdited(dialog, state, c, edit);
                return true;
            }
    }
    return false;
}

// The picture a file holds, or none.
BITMAPINFO* ReadWallpaper(LPCSTR file) {
    return file && file[0] ? dibReadFile(file) : nullptr;
}

} // namespace

INT_PTR CALLBACK WallpaperDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = (DialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        state = new DialogState{(WallpaperChoice*)lParam, true};
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        SetDlgItemTextA(dialog, IDC_WALLPAPER_FILE, state->choice->file);
        for (const ColourControls& c : kColours) FillColourEdits(dialog, state, c);
        int kind = state->choice->bitmap ? IDC_WALLPAPER_BITMAP : IDC_WALLPAPER_GRADIENT;
        CheckRadioButton(dialog, IDC_WALLPAPER_GRADIENT, IDC_WALLPAPER_BITMAP, kind);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kind, BN_CLICKED), (LPARAM)GetDlgItem(dialog, kind));
        PostPreviewRepaint(dialog);
        return TRUE;
    }
    case WM_COLOUR_REPAINT:
        if (state && (wParam & WALLPAPER_PREVIEW_MASK)) PaintPreview(dialog, state->choice);
        return TRUE;
    case WM_DRAWITEM:
        return state && DrawPreviewItem(state->choice, (const DRAWITEMSTRUCT*)lParam) ? TRUE : FALSE;
    case WM_ERASEBKGND:
        if (state) PostPreviewRepaint(dialog);
        return FALSE;
    case WM_COMMAND: return state && OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_DESTROY:
        delete state;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default: return FALSE;
    }
}

void EditRoomWallpaper(RoomContext* room) {
    if (!room) return;
    WallpaperChoice choice = {};
    choice.bitmap = room->wallpaperIsBitmap != 0;
    snprintf(choice.file, sizeof choice.file, "%s", room->wallpaperFile);
    choice.colour1 = room->gradientFrom;
    choice.colour2 = room->gradientTo;
    if (RunModalDialog(GetProgramInstance(), WALLPAPER_TEMPLATE, cwGetAppMainWindow(), WallpaperDialogProc,
                       (LPARAM)&choice) != 1)
        return;
    room->gradientFrom = choice.colour1;
    room->gradientTo = choice.colour2;
    if (CompareNoCase1252(choice.file, room->wallpaperFile) != 0 ||
        choice.bitmap != (room->wallpaperIsBitmap != 0)) {
        snprintf(room->wallpaperFile, sizeof room->wallpaperFile, "%s", choice.file);
        room->wallpaperIsBitmap = choice.bitmap;
        dibFree(room->wallpaper);
        room->wallpaper = choice.bitmap ? ReadWallpaper(room->wallpaperFile) : nullptr;
        // A picture that cannot be read shows as one black pixel. Its colours stay RGB values: the
        // background is tiled from it and drawn as RGB, as a picture read from the layout is.
        if (!room->wallpaper) room->wallpaper = dibCreate(1, 1, 8, nullptr, 0);
    }
    // The layout file keeps what was chosen.
    room->wallpaperDirty = 1;
    if (HWND window = GetPaneWindow(PANE_ROOM_WINDOW)) InvalidateRect(window, nullptr, FALSE);
    ApplyRoomBackground(room, 1);
}

BOOL BrowseWallpaper(HWND parent, LPSTR path) {
    if (!path) return FALSE;
    char saved[MAX_PATH];
    snprintf(saved, sizeof saved, "%s", GetFileDialogFolder());
    SetFileDialogFolder(GetWallpaperFolder());
    char chosen[MAX_PATH] = "";
    BOOL taken = FALSE;
    if (RunFileDialog(GetProgramInstance(), parent, chosen, nullptr, 0, WALLPAPER_FILE_TYPE, 1, nullptr,
                      nullptr, nullptr)) {
        BITMAPINFO* picture = ReadWallpaper(chosen);
        if (!picture) {
            ShowMessageBoxOver(LoadText2(IDS_WALLPAPER_UNREADABLE), MB_OK, parent);
        } else if (dibBitCount(picture) < WALLPAPER_MIN_BIT_COUNT) {
            ShowMessageBoxOver(LoadText2(IDS_WALLPAPER_FEW_COLOURS), MB_OK, parent);
        } else {
            memcpy(path, chosen, sizeof chosen);
            taken = TRUE;
        }
        dibFree(picture);
    }
    SetFileDialogFolder(saved);
    return taken;
}
