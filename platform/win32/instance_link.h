// The link between running copies of the program of one user: FindWindow finds a top-level window
// of another copy, and the placement and foreground calls reach it, so that a second copy can bring
// the first one forward and restore it.
//
// Each copy that has windows answers on a local socket "window-<pid>.sock" in the folder of the
// cross-process names (GetNamedObjectFolder: "$XDG_RUNTIME_DIR/lexadore" or "/tmp/lexadore-<uid>",
// mode 0700). A peer is answered only when the kernel reports the same user id (SO_PEERCRED), and
// a copy asks only servers of its own user. Requests and answers are small little-endian records;
// every field is checked, and the handle a request names must be one of the copy's own top-level
// windows.
//
// The work a request asks for (activation, showing) is done by the window layer from the link's
// thread, so the messages reach the window's own thread like any cross-thread send.
#pragma once

#include "platform/win32/user.h"

namespace user {

// Starts answering other copies; later calls do nothing. The window layer calls it when the first
// top-level window is made, except under the tests (LEXADORE_TEST=1), where a test that wants it
// calls it itself, so that test programs running side by side never see each other's windows.
// False when the folder or the socket cannot be made.
bool InstanceLinkServe();
// Stops answering and removes the socket (also done at exit).
void InstanceLinkStop();
// Whether the layer starts the link by itself at the first top-level window.
bool InstanceLinkServesByDefault();

// A top-level window of another copy by class and caption (either may be null): a handle of this
// process standing for it, or null.
HWND InstanceLinkFind(LPCSTR className, LPCSTR windowName);
// Whether a handle stands for another copy's window.
bool InstanceLinkIsRemote(HWND hwnd);
BOOL InstanceLinkGetPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL InstanceLinkSetPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// Restores the window when it is minimised and makes it the active window of its copy.
BOOL InstanceLinkSetForeground(HWND hwnd);

} // namespace user
