// The panel window: a borderless window of the panel's size (the largest image), composed in an
// off-screen back buffer and copied to the window; it turns the mouse into item states and
// actions, moves when dragged by a spot that is not an active item, closes on Esc, Alt+F4, the
// Quit action or the removal of a disc, and registers the temporary fonts while it is open.
#pragma once

#include <memory>

#include "launcher/disc_monitor.h"
#include "launcher/panel_drawing.h"
#include "launcher/panel_logic.h"
#include "platform/win32/user.h"

class frmMainForm {
public:
    frmMainForm() = default;
    ~frmMainForm();
    frmMainForm(const frmMainForm&) = delete;
    frmMainForm& operator=(const frmMainForm&) = delete;

    // Creates the window and loads the panel: disc watch, pictures, fonts, caption, colour and
    // size. False when there is no image to size it by: the error box has then been shown and
    // the window closed.
    bool Load();
    // Shows the window: centred on the screen, or maximised with the panel centred in it.
    void Show();
    // Handles messages until the window has closed.
    void Run();
    // Handles the messages and input waiting now, without waiting for more, and composes the screen.
    void Pump();
    // Closes the panel; while an event is being handled, once it has been.
    void Close();

    bool IsOpen() const { return m_hWnd != nullptr; }
    HWND Window() const { return m_hWnd; }
    LONG PanelWidth() const { return m_lngPanelWidth; }
    LONG PanelHeight() const { return m_lngPanelHeight; }
    const CPanelLogic& Logic() const { return m_logic; }

    // The form whose window is open (null when none): the host closes it for the Quit action.
    static frmMainForm* Current();

private:
    static LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    void Redraw();
    void Paint();
    void ComposeBuffer();
    void CopyBuffer(HDC window);
    void Carry(int request);
    void KeyDown(int keyCode, bool alt);
    void MoveBy(LPARAM lParam);
    void QueryUnload();
    void Unload();
    void CloseNow();
    void m_oWatchCD_CDROMChanged(LONG eState);
    void ReleaseBuffer();

    HWND m_hWnd = nullptr;
    HDC m_hBufferDC = nullptr;
    HBITMAP m_hBufferBitmap = nullptr;
    HGDIOBJ m_hBufferOldBitmap = nullptr;
    HBRUSH m_hBackBrush = nullptr;
    CImageLayers m_layers;
    std::shared_ptr<cCDMonitor> m_oWatchCD;
    CPanelLogic m_logic;
    LONG m_lngPanelWidth = 0, m_lngPanelHeight = 0;

    int m_nBusy = 0;              // events being handled (nested by modal boxes)
    bool m_bClosePending = false; // Close asked while busy
    bool m_bClosing = false;
    bool m_bMoving = false;      // the window follows the mouse (dragged by an empty spot)
    POINT m_ptMoveFrom = {0, 0}; // screen point the window last moved with
    POINT m_ptMouse = {0, 0};    // screen point of the mouse message being handled
};
