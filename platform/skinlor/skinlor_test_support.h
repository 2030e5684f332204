// Test support for skinned dialogs: dialog templates registered among the resources, and the
// message pump of a test's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"

namespace skin_test {

// A dialog template under construction (dialog units).
struct CTestDialog {
    CDialogTemplate t;
    CTestDialog(const char* className, const char* caption, DWORD style, int cx, int cy) {
        t.className = className != nullptr ? className : "";
        t.caption = caption != nullptr ? caption : "";
        t.style = style | DS_SETFONT;
        t.cx = (SHORT)cx;
        t.cy = (SHORT)cy;
        t.pointSize = 10;
        t.face = "CG Omega";
    }
    CTestDialog& Item(const char* className, const char* text, DWORD style, int id, int x, int y, int cx,
                      int cy) {
        CDialogItemTemplate i;
        i.className = className;
        i.text = text;
        i.style = style | WS_VISIBLE | WS_CHILD;
        i.id = (DWORD)id;
        i.x = (SHORT)x;
        i.y = (SHORT)y;
        i.cx = (SHORT)cx;
        i.cy = (SHORT)cy;
        t.items.push_back(i);
        return *this;
    }
};

// Registers the template under a name ("#900" for a number); false when refused.
inline bool RegisterTestDialog(const std::string& name, const CTestDialog& d) {
    CResourceWriter dialog;
    WriteDialogTemplate(d.t, &dialog);
    CResourceWriter all;
    all.U32(RESOURCE_MAGIC);
    all.U32(RESOURCE_VERSION);
    all.U32(1);
    all.Str("#5");
    all.Str(name);
    all.U32((DWORD)dialog.Data().size());
    all.Bytes(dialog.Data());
    // The window layer keeps a pointer to the registered bytes.
    static std::vector<std::vector<BYTE>> kept;
    kept.push_back(all.Data());
    return ResourceRegisterData(kept.back().data(), kept.back().size()) != FALSE;
}

// Handles every message waiting for this thread (posted input included).
inline void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

} // namespace skin_test
