// Tool tips and list-view columns: the skin library's tool tips swap the lobby's hover picture for
// the tooltips archive's picture of the tip's name and back; and a report list view's columns are
// fitted to its width in proportion to their widths.
#pragma once

#include "platform/win32/windows.h"

#define TOOLTIP_NAME_SIZE 32 // a tip name: 31 characters at most

// Hands the show and hide callbacks to the skin library; 0. ReleaseTooltips frees the hover
// picture (shutdown).
int RegisterTooltipCallbacks(HWND window, HINSTANCE instance);
void ReleaseTooltips();
// The lobby's part: the window the hover picture is painted in, its top-left corner and the
// lobby's default picture; and the picture to paint now (a DIB, or none).
void SetHoverPictureHost(HWND lobby, int x, int y, LPCSTR defaultPicture);
const BITMAPINFO* GetHoverPicture();
LPCSTR GetCurrentTipName();
// The two callbacks (the skin library's values are not used).
void CALLBACK ShowTooltipPicture(HWND window, int id, LPCSTR text);
void CALLBACK HideTooltipPicture(HWND window);

// A column of a list view; the first record whose present flag is 0 ends an array.
struct ListColumn {
    int present;
    int width;
    int order;
};
int RefitListColumns(HWND list, ListColumn* items);
int ReadListColumn(HWND list, ListColumn* items, int n, UINT mask);
void SetListColumnWidth(HWND list, int n, int width);
// Fits the columns whose display order is at least order (all but the last shown column when
// order equals their count) to the client width; 1.
int RefitListColumnGroup(HWND list, ListColumn* items, int order);
BOOL HasListColumn(const ListColumn* items, int n);
// The new widths of a group (the arithmetic of RefitListColumnGroup): widths of the columns, which
// of them belong to the group, the client width; widths are replaced in place.
void FitColumnWidths(int* widths, const bool* inGroup, int count, int clientWidth);
