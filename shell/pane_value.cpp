// Reading a pane's text of the layout files into its record.
#include <cstdint>
#include <cstdlib>

#include "shell/pane_registry.h"

void ParsePaneValue(LPCSTR text, PaneRecord* record) {
    int* fields[6] = {&record->left,   &record->top,     &record->right,
                      &record->bottom, &record->visible, &record->value};
    const char* p = text != nullptr ? text : "";
    for (int* field : fields) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        // Out-of-range numbers are clamped rather than wrapped.
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        *field = (int)v;
        p = end;
    }
}
