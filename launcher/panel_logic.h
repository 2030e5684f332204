// The panel window's decisions, without the window itself: the panel size and its offset in a
// maximised window, item states from the mouse, when to drag the window, the closing keys, and
// which device-change broadcasts close the panel. The window layer feeds it events and carries
// out what it asks.
#pragma once

#include <cstddef>

#include "platform/win32/win32_types.h"

// Mouse buttons and modifier keys as the form's events give them (bit sets).
enum { eButtonLeft = 1, eButtonRight = 2, eButtonMiddle = 4 };
enum { eShiftKey = 1, eCtrlKey = 2, eAltKey = 4 };
// Key codes the form closes on.
enum { eKeyEscape = 27, eKeyF4 = 115 };

// What an event asks of the window.
enum PanelRequest { ePanelNothing = 0, ePanelRedraw = 1, ePanelStartDrag = 2 };

// Device-change broadcast values of the disc monitor.
#define WM_DEVICECHANGE 0x0219
#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVTYP_VOLUME 0x00000002
#define DBTF_MEDIA 0x0001

class CPanelLogic {
public:
    // The panel's size: the image with the largest area. False when it has no positive size
    // (the form cannot be shown).
    static bool PanelSize(LONG* width, LONG* height);

    // The offset of the panel in the window: centred when maximised, else (0, 0).
    void Resize(bool maximized, double windowWidth, double windowHeight, LONG panelWidth, LONG panelHeight);

    int MouseDown(int button, int shift, double x, double y);
    int MouseMove(int button, int shift, double x, double y);
    int MouseUp(int button, int shift, double x, double y);
    // True when the key closes the panel: F4 with exactly Alt, or Esc with any modifiers.
    static bool KeyCloses(int keyCode, int shift);

    bool m_bMaximized = false;
    bool m_bMayDrag = false;
    LONG m_lngPressX = -1, m_lngPressY = -1;
    LONG m_lngOffsetX = 0, m_lngOffsetY = 0;

private:
    LONG PanelX(double x) const;
    LONG PanelY(double y) const;
};

// The disc monitor's filter: true when a WM_DEVICECHANGE with this wParam and this broadcast
// record (size bytes from data, read field by field) reports a media volume arrival or removal.
bool IsMediaVolumeChange(WPARAM wParam, const BYTE* data, size_t size);

// True when the monitor's CDROMChanged code closes the panel (0x8001 to 0x8004).
bool CDROMChangedCloses(LONG eState);
