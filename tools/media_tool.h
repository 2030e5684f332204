// What the media tools share: their command lines, the item and picture lists they read, BMP files
// written from cairo pictures, and other programs run without a shell.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_options.h"

extern char** environ;

namespace media {

// ---- the command line

// The command line, read by the tools' one option reader (tools/tool_options.h): each option takes
// one value and may be repeated; operands are any number of lists. usage is the tool's usage text
// ("usage: name ARGUMENTS\n" and its description).
struct CommandLine {
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::string> operands;

    const std::string& One(const std::string& option) const {
        static const std::string kEmpty;
        auto it = options.find(option);
        return it == options.end() || it->second.empty() ? kEmpty : it->second.back();
    }
    const std::vector<std::string>& All(const std::string& option) const {
        static const std::vector<std::string> kNone;
        auto it = options.find(option);
        return it == options.end() ? kNone : it->second;
    }
};

// Ends the tool on --help (0) or a wrong use (2), as every tool does.
inline CommandLine ParseCommandLine(int argc, char** argv, const char* usage, const std::vector<std::string>& known) {
    std::string text = usage, first = text.substr(0, text.find('\n'));
    std::string name = std::filesystem::path(argv[0]).filename().string();
    std::string prefix = "usage: " + name + " ";
    std::string arguments = first.rfind(prefix, 0) == 0 ? first.substr(prefix.size()) : first;
    std::string description = text.find('\n') == std::string::npos ? "" : text.substr(text.find('\n') + 1);
    while (!description.empty() && description.back() == '\n') description.pop_back();
    CommandLine line;
    CToolOptions options(name, arguments, description);
    for (const std::string& k : known) options.Option(k, 1, &line.options[k]);
    options.Operands(0, (size_t)-1, &line.operands);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) std::exit(end);
    return line;
}

// ---- lists

// The lines of a list file split into words: blanks separate words, double quotes keep blanks in
// one word, "#" at the start of a word begins a comment (but "#" and a digit is a word: the name of
// a numbered picture, "#30375"). Empty lines are dropped; each line keeps
// its number for messages.
struct ListLine {
    int number;
    std::vector<std::string> words;
};

inline bool ReadListFile(const std::string& path, std::vector<ListLine>* lines, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        ListLine line{number, {}};
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
            bool numbered = text[i] == '#' && i + 1 < text.size() && std::isdigit((unsigned char)text[i + 1]);
            if (i >= text.size() || (text[i] == '#' && !numbered)) break;
            std::string word;
            if (text[i] == '"') {
                size_t end = text.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = path + ":" + std::to_string(number) + ": a quote is not closed";
                    return false;
                }
                word = text.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') word += text[i++];
            }
            line.words.push_back(word);
        }
        if (!line.words.empty()) lines->push_back(line);
    }
    return true;
}

// The first of the folders holding the relative path, or "" when none does.
inline std::string FindInFolders(const std::vector<std::string>& folders, const std::string& relative) {
    for (const std::string& f : folders) {
        std::filesystem::path p = std::filesystem::path(f) / relative;
        if (std::filesystem::is_regular_file(p)) return p.string();
    }
    return "";
}

inline bool ReadBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Writes a whole file through a temporary file renamed over the old one, making its folder.
inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p(path);
    std::error_code error;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), error);
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temp, p, error);
    return !error;
}

// ---- pictures

inline void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back((uint8_t)(value >> (8 * i)));
}

// A BMP file of the picture: 24 bits, or 8 bits of grey (the colour table a grey ramp, each pixel
// the picture's alpha) when alphaAsGrey is set.
inline std::vector<uint8_t> BmpFromSurface(cairo_surface_t* surface, bool alphaAsGrey = false) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int bits = alphaAsGrey ? 8 : 24;
    int rowBytes = (w * bits / 8 + 3) / 4 * 4;
    uint32_t table = alphaAsGrey ? 1024 : 0;
    uint32_t pixels = (uint32_t)rowBytes * (uint32_t)h;
    std::vector<uint8_t> out = {'B', 'M'};
    PutLe(&out, 54 + table + pixels, 4);
    PutLe(&out, 0, 4);
    PutLe(&out, 54 + table, 4);
    PutLe(&out, 40, 4);
    PutLe(&out, (uint32_t)w, 4);
    PutLe(&out, (uint32_t)h, 4);
    PutLe(&out, 1, 2);
    PutLe(&out, (uint32_t)bits, 2);
    PutLe(&out, 0, 4);
    PutLe(&out, pixels, 4);
    PutLe(&out, 2835, 4);
    PutLe(&out, 2835, 4);
    PutLe(&out, alphaAsGrey ? 256 : 0, 4);
    PutLe(&out, 0, 4);
    for (int i = 0; alphaAsGrey && i < 256; ++i) PutLe(&out, (uint32_t)(i | i << 8 | i << 16), 4);
    for (int y = h - 1; y >= 0; --y) {
        const uint32_t* row = (const uint32_t*)(data + (size_t)y * stride);
        size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x]; // premultiplied ARGB; pictures drawn here are opaque
            if (alphaAsGrey) {
                out.push_back((uint8_t)(p >> 24));
            } else {
                out.push_back((uint8_t)p);
                out.push_back((uint8_t)(p >> 8));
                out.push_back((uint8_t)(p >> 16));
            }
        }
        while (out.size() - start < (size_t)rowBytes) out.push_back(0);
    }
    return out;
}

// ---- other programs

// Runs the program (found on PATH) with the arguments, without a shell; its exit status, or -1
// when it cannot be started. Output goes where this program's goes.
inline int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Releases what cairo and fontconfig keep for the life of the program (their font caches), so the
// tools end with nothing left allocated.
inline int Finish(int code) {
    cairo_debug_reset_static_data();
    FcFini();
    return code;
}

} // namespace media
