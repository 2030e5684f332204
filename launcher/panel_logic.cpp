// The panel window's decisions, without the window itself.
#include "launcher/panel_logic.h"

#include "launcher/composite_images.h"
#include "launcher/labels.h"
#include "launcher/value_reading.h"

// Sizes of the broadcast records as the monitor reads them.
static const size_t kBroadcastHeaderSize = 12;
static const size_t kVolumeRecordSize = 20;

// Without any image both sizes are set to 0. One positive side is enough for true.
bool CPanelLogic::PanelSize(LONG* width, LONG* height) {
    CompositeImage* largest = g_CompositeImages.LargestImage();
    *width = largest ? largest->Width : 0;
    *height = largest ? largest->Height : 0;
    return *width > 0 || *height > 0;
}

void CPanelLogic::Resize(bool maximized, double windowWidth, double windowHeight, LONG panelWidth,
                         LONG panelHeight) {
    m_bMaximized = maximized;
    if (!maximized) {
        m_lngOffsetX = m_lngOffsetY = 0;
        return;
    }
    // Truncated toward zero, as an integer division does.
    m_lngOffsetX = (RoundHalfEven(windowWidth) - panelWidth) / 2;
    // A window of 768 and a panel of 300 give 234; a window smaller than the panel gives a
    // negative offset, 200 against 300 giving -50.
    m_lngOffsetY = (RoundHalfEven(windowHeight) - panelHeight) / 2;
}

// Turns a window coordinate into a panel one: with an offset of 312, window x 320 is panel x 8.
LONG CPanelLogic::PanelX(double x) const {
    return RoundHalfEven(x) - m_lngOffsetX;
}
LONG CPanelLogic::PanelY(double y) const {
    return RoundHalfEven(y) - m_lngOffsetY;
}

// Both collections always change state; true when either did.
static bool ChangeStates(LONG x, LONG y, LONG newState) {
    bool images = g_CompositeImages.ChangeState(x, y, newState);
    bool labels = g_uLabels.ChangeState(x, y, newState);
    return images || labels;
}

int CPanelLogic::MouseDown(int button, int, double x, double y) {
    // The whole bit set must equal left: left and right together (3) are ignored.
    if (button != eButtonLeft) return ePanelNothing;
    LONG px = PanelX(x), py = PanelY(y);
    // A press that changes any item's state rules out dragging and leaves the press point
    // unrecorded.
    if (ChangeStates(px, py, eStatePressed)) {
        m_bMayDrag = false;
        return ePanelRedraw;
    }
    m_bMayDrag = true;
    m_lngPressX = px;
    m_lngPressY = py;
    return ePanelNothing;
}

int CPanelLogic::MouseMove(int button, int, double x, double y) {
    LONG px = PanelX(x), py = PanelY(y);
    if (button == eButtonLeft) {
        // Asks about the point of the press, not the pointer's present place: a drag needs a press
        // that began off every active item.
        bool imageAtPress = g_CompositeImages.HasMouse(m_lngPressX, m_lngPressY);
        bool labelAtPress = g_uLabels.HasMouse(m_lngPressX, m_lngPressY);
        // A maximised window never drags; its items follow the pointer as pressed instead.
        if (!m_bMaximized && !imageAtPress && !labelAtPress && m_bMayDrag) return ePanelStartDrag;
        return ChangeStates(px, py, eStatePressed) ? ePanelRedraw : ePanelNothing;
    }
    return ChangeStates(px, py, eStateHover) ? ePanelRedraw : ePanelNothing;
}

int CPanelLogic::MouseUp(int button, int, double x, double y) {
    if (button != eButtonLeft) return ePanelNothing;
    LONG px = PanelX(x), py = PanelY(y);
    int request = ChangeStates(px, py, eStateHover) ? ePanelRedraw : ePanelNothing;
    // Runs after the states are set, images before labels. Both results are kept in variables so
    // that an image's action does not stop the labels' from running.
    bool images = g_CompositeImages.ExecuteAction(px, py);
    bool labels = g_uLabels.ExecuteAction(px, py);
    if (images || labels) request = ePanelRedraw;
    m_bMayDrag = false;
    // Forgets the press, so a later move cannot start a drag from it.
    m_lngPressX = m_lngPressY = -1;
    return request;
}

bool CPanelLogic::KeyCloses(int keyCode, int shift) {
    // Alt is compared as the whole set, so Alt with Shift (5) does not close.
    return (keyCode == eKeyF4 && shift == eAltKey) || keyCode == eKeyEscape;
}

bool IsMediaVolumeChange(WPARAM wParam, const BYTE* data, size_t size) {
    if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE) return false;
    if (!data || size < kBroadcastHeaderSize) return false;
    // The type lies in bytes 4 to 7, covered by the header check; the flags in bytes 16 and 17
    // need the full record, hence the second size check.
    if (ReadLittleEndian(data + 4, 4) != DBT_DEVTYP_VOLUME) return false;
    if (size < kVolumeRecordSize) return false;
    return (ReadLittleEndian(data + 16, 2) & DBTF_MEDIA) != 0;
}

bool CDROMChangedCloses(LONG eState) {
    // A range test: 0x8002 and 0x8003 close the panel too, an arrival (0x8000) does not.
    return eState >= DBT_DEVICEQUERYREMOVE && eState <= DBT_DEVICEREMOVECOMPLETE;
}
