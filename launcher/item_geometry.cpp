// Where a panel item is drawn and where it answers the mouse, from its alignment.
#include "launcher/item_geometry.h"

#include "launcher/value_reading.h"

POINT AlignedPosition(const std::string& align, LONG left, LONG top, LONG width, LONG height) {
    POINT at = {0, 0};
    if (align.find("LEFT") != std::string::npos) at = {left, top};
    if (align.find("RIGHT") != std::string::npos)
        at = {RoundHalfEven(static_cast<double>(left) - width), top};
    if (align.find("CENTER") != std::string::npos)
        at = {RoundHalfEven(left - width / 2.0), RoundHalfEven(top - height / 2.0)};
    return at;
}

bool InHitBox(const std::string& align, LONG left, LONG top, LONG width, LONG height, LONG x, LONG y) {
    // Doubled coordinates keep the exact halves of the CENTER box in whole numbers.
    long long x2 = 2LL * x, y2 = 2LL * y, l2 = 2LL * left, t2 = 2LL * top, w2 = 2LL * width,
              h2 = 2LL * height;
    if (align == "LEFT") return l2 <= x2 && x2 <= l2 + w2 && t2 <= y2 && y2 <= t2 + h2;
    if (align == "RIGHT") return l2 - w2 <= x2 && x2 <= l2 && t2 <= y2 && y2 <= t2 + h2;
    if (align == "CENTER")
        return l2 - width <= x2 && x2 <= l2 + width && t2 - height <= y2 && y2 <= t2 + height;
    return false;
}
