// make_archives: packs one data archive ("<name>.idx" and "<name>.dat") from item lists.
// Each list line names an item and the file it is made of, found in the first search folder
// that holds it; an optional kind (four characters, default "0000") and extra value follow.
#include <cstring>

#include "platform/packlore/packlore.h"
#include "tools/media_tool.h"

// Everything is gathered before anything is written: main reads each list in the order given,
// loads the bytes of every source into memory as one item a line, and hands the whole set to
// datWriteArchive at the end. The first bad line or unreadable source ends the run, so a failure
// in the lists leaves the output folder untouched. The exit status is 2 when a needed option is
// missing, 1 when a list, source or write fails, and 0 on success.
static const char kUsage[] =
    "usage: make_archives --name NAME --out FOLDER [--search FOLDER]... LIST...\n"
    "Writes FOLDER/NAME.idx and FOLDER/NAME.dat from the lists. A list line is\n"
    "  ITEM SOURCE [KIND [EXTRA]]\n"
    "ITEM is the item's name (at most 63 characters), SOURCE a file looked up in the search\n"
    "folders in order, KIND four characters (\"0000\" raw data, the default), EXTRA a number.\n";

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--name", "--out", "--search"});
    const std::string& name = line.One("--name");
    const std::string& out = line.One("--out");
    if (name.empty() || out.empty()) {
        std::fprintf(stderr, "make_archives: --name and --out are needed\n%s", kUsage);
        return 2;
    }
    std::vector<DatWriteItem> items;
    for (const std::string& list : line.operands) {
        std::vector<media::ListLine> lines;
        std::string error;
        if (!media::ReadListFile(list, &lines, &error)) {
            std::fprintf(stderr, "make_archives: %s\n", error.c_str());
            return 1;
        }
        for (const media::ListLine& l : lines) {
            auto where = [&] { return list + ":" + std::to_string(l.number) + ": "; };
            if (l.words.size() < 2 || l.words.size() > 4) {
                std::fprintf(stderr, "make_archives: %sexpected ITEM SOURCE [KIND [EXTRA]]\n", where().c_str());
                return 1;
            }
            DatWriteItem item;
            item.name = l.words[0];
            std::string kind = l.words.size() > 2 ? l.words[2] : "0000";
            // The copy below takes exactly four bytes and adds no terminator, so any other length
            // must stop here.
            if (kind.size() != 4) {
                std::fprintf(stderr, "make_archives: %sa kind has four characters\n", where().c_str());
                return 1;
            }
            memcpy(item.kind, kind.data(), 4);
            // Read as decimal; a line of two or three words gets 0.
            item.extra = l.words.size() > 3 ? (DWORD)std::strtoul(l.words[3].c_str(), nullptr, 10) : 0;
            std::string source = media::FindInFolders(line.All("--search"), l.words[1]);
            if (source.empty() || !media::ReadBytes(source, &item.bytes)) {
                std::fprintf(stderr, "make_archives: %scannot find %s\n", where().c_str(), l.words[1].c_str());
                return 1;
            }
            items.push_back(std::move(item));
        }
    }
    std::filesystem::create_directories(out);
    std::string error;
    // The endings are appended to the name, not swapped in, so a name with a dot stays whole:
    // "a.b" gives "a.b.idx".
    std::string base = (std::filesystem::path(out) / name).string();
    if (!datWriteArchive(base + ".idx", base + ".dat", items, &error)) {
        std::fprintf(stderr, "make_archives: %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
