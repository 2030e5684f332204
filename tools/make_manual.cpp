// Writes the user manual as a PDF file from a plain text source (UTF-8): a line starting with
// "# " is a heading, an empty line a paragraph break, "\f" alone a new page; other lines are
// wrapped to the page. Pages are A4 in Helvetica (WinAnsiEncoding, so the French letters stay).
//
//   make_manual SOURCE.txt OUTPUT.pdf
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "tools/tool_options.h"

namespace {

// Turns a marked-up text into a complete PDF document held in one string. main reads the source
// line by line, gathers ordinary lines into a paragraph, and lets flush wrap it and emit place
// each line as drawing operators on the current page. A shared height, y, runs down the page, and
// a new page starts when it would pass the bottom margin. Once the text is laid out, the pages
// become numbered PDF objects, followed by the table of their byte offsets and the trailer.
// Nothing is written to disk until the whole document is built.
const double kPageWidth = 595.28, kPageHeight = 841.89;
const double kMargin = 64;
const double kBodySize = 11, kHeadingSize = 16;
// Baseline distance as a multiple of the font size: body lines are 11 x 1.45 = 15.95 points apart.
const double kLineGap = 1.45;
// Helvetica's average width in thousandths of the size, enough to wrap plain text.
const double kAverageWidth = 520;

struct CLine {
    std::string text; // Windows-1252
    bool heading;
};

// Parentheses delimit a PDF string and a backslash escapes, so each gets a backslash in front:
// "f(x)" becomes "f\(x\)".
std::string EscapePdf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Wraps a paragraph to the width the font size allows.
std::vector<std::string> Wrap(const std::string& text, double size) {
    // For body text this is 467.28 / 5.72, so 81 characters per line. It is an estimate from the
    // average width, and lines of wide letters come out longer.
    size_t perLine = (size_t)((kPageWidth - 2 * kMargin) / (size * kAverageWidth / 1000));
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The 1 is the joining space. A word longer than perLine still gets a line of its own,
        // because an empty line is never pushed.
        if (!line.empty() && line.size() + 1 + word.size() > perLine) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options("make_manual", "SOURCE.txt OUTPUT.pdf", "Writes the user manual as a PDF file.");
    std::vector<std::string> files;
    options.Operands(2, 2, &files);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    std::ifstream in(files[0]);
    if (!in) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", files[0].c_str());
        return 1;
    }
    // Pages of laid-out lines.
    std::vector<std::string> pages(1);
    // PDF heights grow upwards from the bottom edge, so y starts near the top and is reduced.
    double y = kPageHeight - kMargin;
    // Places one line without wrapping it, so a heading stays on a single line whatever its
    // length.
    auto emit = [&](const std::string& text, double size) {
        // Tested before y moves, so no baseline falls below the bottom margin.
        if (y - size * kLineGap < kMargin) {
            pages.emplace_back();
            y = kPageHeight - kMargin;
        }
        y -= size * kLineGap;
        char op[128];
        // The font follows from the size: the heading size selects F2, the bold face. The string
        // opened here by "(" is closed after the escaped text is appended.
        std::snprintf(op, sizeof op, "BT /F%d %.1f Tf %.2f %.2f Td (", size == kHeadingSize ? 2 : 1, size,
                      kMargin, y);
        pages.back() += op + EscapePdf(text) + ") Tj ET\n";
    };
    std::string line, paragraph;
    // An empty paragraph wraps to no lines, so this may be called at each break without checking
    // first.
    auto flush = [&] {
        for (const std::string& l : Wrap(paragraph, kBodySize)) emit(l, kBodySize);
        paragraph.clear();
    };
    while (std::getline(in, line)) {
        bool lossy = false;
        std::string text = Utf8ToCp1252(line, &lossy);
        if (lossy) {
            std::fprintf(stderr, "make_manual: a character Windows-1252 lacks: %s\n", line.c_str());
            return 1;
        }
        // This matches the two characters backslash and f typed in the source, not a form feed.
        if (text == "\\f") {
            flush();
            pages.emplace_back();
            y = kPageHeight - kMargin;
        } else if (text.rfind("# ", 0) == 0) {
            flush();
            y -= kBodySize;
            emit(text.substr(2), kHeadingSize);
        } else if (text.empty()) {
            flush();
            y -= kBodySize * 0.6;
        } else {
            // Line ends in the source only separate words; the joined paragraph is wrapped afresh.
            paragraph += (paragraph.empty() ? "" : " ") + text;
        }
    }
    // The last paragraph may have no empty line after it to trigger its output.
    flush();

    // The objects: catalogue, pages, two fonts, then a page and its content for each page.
    std::vector<std::string> objects;
    // Object numbers are positions in this vector plus one, and the references rely on that:
    // catalogue 1, pages 2, fonts 3 and 4, then page i at 5 + 2i and its content at 6 + 2i. Adding
    // an object before the pages means changing these formulas.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(5 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        char page[256];
        std::snprintf(page, sizeof page,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.2f %.2f] /Resources << /Font << /F1 3 0 "
                      "R /F2 4 0 R "
                      ">> >> /Contents %zu 0 R >>",
                      kPageWidth, kPageHeight, 6 + 2 * i);
        objects.push_back(page);
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                          "endstream");
    }
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of its "N 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // A cross-reference entry must be exactly 20 bytes, which is why a space stands before the
        // newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::string out = files[1];
    std::error_code error;
    // With the error code this does not throw, for instance when a bare file name has an empty
    // parent path. The write below decides whether the run succeeds.
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), error);
    if (!WriteWholeFileAtomically(out, pdf)) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
