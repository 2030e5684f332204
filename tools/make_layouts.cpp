// make_layouts: writes the layout templates of a new profile, "Default(WxH).LAY" for each screen
// size, from one table of pane places on a 1600 x 1200 screen scaled to each size, and of places
// given for one size only (data/players/layout.txt).
// Usage: make_layouts SOURCE OUT_FOLDER
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tools/tool_options.h"

namespace {

constexpr int kSourceWidth = 1600;
constexpr int kSourceHeight = 1200;

struct Size {
    int width, height;
};
const Size kSizes[] = {{1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}};

struct Pane {
    std::string key;
    long left, top, width, height;
    int rolled;     // the pane starts rolled up
    Size only;      // the one screen size the place is for; 0 x 0: every size, scaled
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options(
        "make_layouts", "SOURCE OUT_FOLDER",
        "Writes the layout templates Default(WxH).LAY of a new profile into OUT_FOLDER from the\n"
        "table of pane places in SOURCE.");
    std::vector<std::string> operands;
    options.Operands(2, 2, &operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    const char* source = operands[0].c_str();
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "make_layouts: %s cannot be read\n", source);
        return 1;
    }
    // Sections in the order they first appear, each with its panes.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Pane>> rooms;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        Pane pane;
        std::istringstream numbers(bar2 == std::string::npos ? "" : line.substr(bar2 + 1));
        if (bar1 == std::string::npos || !(numbers >> pane.left >> pane.top >> pane.width >> pane.height)) {
            std::fprintf(stderr, "make_layouts: %s:%d: room [WIDTHxHEIGHT] | key | left top width height [rolled]\n", argv[1],
                         number);
            return 1;
        }
        pane.rolled = 0;
        if (!(numbers >> pane.rolled)) pane.rolled = 0;
        // "room WIDTHxHEIGHT": a place for that screen size only.
        std::istringstream head(line.substr(0, bar1));
        std::string room, size;
        head >> room >> size;
        pane.only = Size{0, 0};
        if (!size.empty()) {
            char x = 0;
            std::istringstream sides(size);
            if (!(sides >> pane.only.width >> x >> pane.only.height) || x != 'x') {
                std::fprintf(stderr, "make_layouts: %s:%d: a size is WIDTHxHEIGHT\n", argv[1], number);
                return 1;
            }
        }
        pane.key = Utf8ToCp1252(Trim(line.substr(bar1 + 1, bar2 - bar1 - 1)));
        if (!rooms.count(room)) order.push_back(room);
        rooms[room].push_back(pane);
    }
    for (const Size& size : kSizes) {
        char name[64];
        std::snprintf(name, sizeof name, "Default(%dx%d).LAY", size.width, size.height);
        std::string text = "[Desktop]\r\nwidth=" + std::to_string(size.width) +
                           "\r\nheight=" + std::to_string(size.height) + "\r\n";
        for (const std::string& room : order) {
            text += "[" + room + "]\r\n";
            const std::vector<Pane>& panes = rooms[room];
            for (const Pane& p : panes) {
                bool scaled = p.only.width == 0;
                if (!scaled && (p.only.width != size.width || p.only.height != size.height)) continue;
                // A place given for this size takes the place of the scaled one.
                bool replaced = false;
                for (const Pane& q : panes)
                    replaced |= scaled && q.key == p.key && q.only.width == size.width && q.only.height == size.height;
                if (replaced) continue;
                long left = p.left, top = p.top, right = p.left + p.width, bottom = p.top + p.height;
                if (scaled) {
                    left = p.left * size.width / kSourceWidth, top = p.top * size.height / kSourceHeight;
                    right = (p.left + p.width) * size.width / kSourceWidth;
                    bottom = (p.top + p.height) * size.height / kSourceHeight;
                }
                char value[96];
                std::snprintf(value, sizeof value, "%ld %ld %ld %ld %d %d", left, top, right, bottom, 0, p.rolled);
                text += p.key + "=" + value + "\r\n";
            }
        }
        std::ofstream out(operands[1] + "/" + name, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_layouts: %s cannot be written\n", name);
            return 1;
        }
    }
    return 0;
}
