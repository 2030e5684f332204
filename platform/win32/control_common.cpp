// Registration of the common control classes, made once with the layer's own classes.
#include <mutex>

#include "platform/win32/control_common.h"
#include "platform/win32/user_internal.h"

namespace ctl {

void RegisterCommonClass(LPCSTR name, WNDPROC proc, UINT style) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style | CS_PARENTDC;
    wc.cbWndExtra = kStateBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    user::RegisterBuiltInClass(wc);
}

} // namespace ctl

namespace user {
// Called with the standard controls' registration (control_list.cpp).
void RegisterCommonControlClasses() {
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
