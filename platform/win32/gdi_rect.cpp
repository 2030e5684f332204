// Rectangle helpers and MulDiv.
#include <algorithm>

#include "platform/win32/gdi.h"

// Treats a RECT as a half-open box: left and top belong to it, right and bottom do not, so edges
// that meet or cross mean an empty rectangle. The setters and combiners return FALSE on a null
// pointer. The combiners also return FALSE for an empty result, after storing four zeros. They
// read their inputs before writing the output, so the destination may be one of the sources.
// MulDiv is separate: it scales an integer through a 64-bit product.
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
    if (rc == nullptr) return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) {
    return SetRect(rc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (dst == nullptr || src == nullptr) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rc) {
    // Null counts as empty, so TRUE does not prove that the pointer can be read.
    return rc == nullptr || rc->left >= rc->right || rc->top >= rc->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (a == nullptr || b == nullptr) return FALSE;
    // Edges are compared, not areas: {0,0,0,0} and {5,5,5,5} are both empty yet unequal.
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rc, POINT pt) {
    return rc != nullptr && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy) {
    if (rc == nullptr) return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rc, int dx, int dy) {
    if (rc == nullptr) return FALSE;
    // Negative amounts shrink, and nothing stops the edges from crossing: 0..10 with dx -6 becomes
    // left 6, right 4, which IsRectEmpty reports as empty.
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    RECT r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    // Empty inputs are left out; otherwise {0,0,0,0} would pull the union out to the origin.
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea)
        *dst = *b;
    else if (eb)
        *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    RECT r = *a;
    RECT cut;
    if (IntersectRect(&cut, a, b)) {
        // Only a cut spanning a whole side shrinks the rectangle.
        if (cut.top == r.top && cut.bottom == r.bottom) {
            // If b covers a, left moves to the right edge and the result is empty. A cut touching
            // neither side leaves a whole.
            if (cut.left == r.left)
                r.left = cut.right;
            else if (cut.right == r.right)
                r.right = cut.left;
        } else if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top)
                r.top = cut.bottom;
            else if (cut.bottom == r.bottom)
                r.bottom = cut.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = (long long)number * numerator;
    long long d = denominator;
    bool negative = (product < 0) != (d < 0);
    unsigned long long p = (unsigned long long)(product < 0 ? -product : product);
    unsigned long long q = (unsigned long long)(d < 0 ? -d : d);
    // Half the divisor is added to the magnitude, so halves round away from zero: -7 * 1 / 2 gives
    // (7 + 1) / 2 = 4, then -4.
    unsigned long long result = (p + q / 2) / q;
    // Negative results may reach one further, because -2147483648 fits an int and +2147483648 does
    // not.
    if (result > 0x7FFFFFFFull + (negative ? 1 : 0)) return -1;
    return negative ? int(-(long long)result) : int(result);
}
