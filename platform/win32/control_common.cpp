// Registration of the layer's control classes, standard and common, made once with the dialog
// class.
#include "platform/win32/control_common.h"
#include "platform/win32/user_internal.h"

namespace ctl {

void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style | CS_PARENTDC;
    wc.cbWndExtra = kStateBytes;
    wc.hCursor = LoadCursorA(nullptr, cursor);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    user::RegisterBuiltInClass(wc);
}

} // namespace ctl

namespace user {
// Called with the dialog class's registration (dialog_manager.cpp).
void RegisterControlClasses() {
    ctl::RegisterStaticAndButtonClasses();
    ctl::RegisterEditClass();
    ctl::RegisterListClasses();
    ctl::RegisterListViewClass();
    ctl::RegisterStatusClass();
    ctl::RegisterTrackBarClass();
    ctl::RegisterTabClass();
    ctl::RegisterProgressClass();
    ctl::RegisterUpDownClass();
    ctl::RegisterScrollBarClass();
    ctl::RegisterTreeViewClass();
    ctl::RegisterToolTipClass();
}
} // namespace user

void InitCommonControls() {
    user::RegisterBuiltInClasses();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    user::RegisterBuiltInClasses();
    return TRUE;
}
