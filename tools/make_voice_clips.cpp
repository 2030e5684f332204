// make_voice_clips: speaks the voice clips of lists (data/voice/*.list) with espeak-ng and keeps
// their samples (22050 Hz, 16-bit, mono, no header) as archive items, with one item list per
// archive for the packer.
#include <unistd.h>

#include "platform/dmusic/wave.h"
#include "tools/media_tool.h"

// Clips are made one at a time through two scratch files in a work folder: the text is written,
// espeak-ng turns it into a wave, and the checked samples are stored without their header. Each
// stored clip adds a line to its archive's list, held in memory until all the clips are done. The
// first failure ends the run with status 1, before any list is written if a clip caused it.
static const char kUsage[] =
    "usage: make_voice_clips --out FOLDER [--archive NAME]... LIST...\n"
    "Speaks each clip of the lists (lines: ARCHIVE ITEM LANGUAGE \"TEXT\", LANGUAGE en or fr) into\n"
    "FOLDER/ARCHIVE/ITEM, and writes FOLDER/ARCHIVE.list for every archive named by --archive or\n"
    "by a clip.\n";

static const int kClipRate = 22050;

int main(int argc, char** argv) {
    media::CommandLine line = media::ParseCommandLine(argc, argv, kUsage, {"--out", "--archive"});
    const std::string& out = line.One("--out");
    if (out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::map<std::string, std::string> lists; // archive: its item list
    // Indexing creates an empty entry, so an archive named here gets a list file even when no clip
    // belongs to it.
    for (const std::string& a : line.All("--archive")) lists[a];
    std::string work = (std::filesystem::path(out) / ".work").string();
    // The folder must exist before the loop, since an ofstream creates files but not folders.
    std::filesystem::create_directories(work);
    for (const std::string& list : line.operands) {
        std::vector<media::ListLine> lines;
        std::string error;
        if (!media::ReadListFile(list, &lines, &error)) {
            std::fprintf(stderr, "make_voice_clips: %s\n", error.c_str());
            return 1;
        }
        for (const media::ListLine& l : lines) {
            // The lambda only prints and gives back 1; the callers must return its result for the
            // tool to stop.
            auto bad = [&](const std::string& why) {
                std::fprintf(stderr, "make_voice_clips: %s:%d: %s\n", list.c_str(), l.number, why.c_str());
                return 1;
            };
            // A text with blanks must be quoted to count as one word.
            if (l.words.size() != 4) return bad("expected ARCHIVE ITEM LANGUAGE \"TEXT\"");
            const std::string &archive = l.words[0], &item = l.words[1], &language = l.words[2];
            if (language != "en" && language != "fr") return bad("the language is en or fr");
            if (item.find('/') != std::string::npos || archive.find('/') != std::string::npos)
                return bad("names hold no folders");
            // The text goes to espeak-ng in a file, so nothing in it is read as an option.
            std::string text = (std::filesystem::path(work) / "text.txt").string();
            std::string wave = (std::filesystem::path(work) / "clip.wav").string();
            // The temporary stream closes at the end of this statement, so the text is on file
            // before espeak-ng opens it.
            std::ofstream(text) << l.words[3] << "\n";
            if (media::RunProgram({"espeak-ng", "-v", language, "-s", "150", "-w", wave, "-f", text}) != 0)
                return bad("espeak-ng could not speak the clip");
            CWave clip;
            if (!ReadWaveFile(wave, &clip, &error)) return bad(error);
            // The stored clip has no header to tell its rate or channels, so a wave of another
            // form must be refused here.
            if (clip.rate != kClipRate || clip.channels != 1) return bad("espeak-ng did not give 22050 Hz mono");
            std::vector<uint8_t> raw;
            // Samples go low byte first: -2 becomes FE FF.
            for (int16_t s : clip.samples) media::PutLe(&raw, (uint16_t)s, 2);
            if (!media::WriteBytes((std::filesystem::path(out) / archive / item).string(), raw))
                return bad("cannot write the clip");
            // Added only after the write succeeded. Item "hi" of archive "a" gives the line "hi
            // voice/a/hi"; an item repeated in the lists gets a second line while its file is
            // replaced.
            lists[archive] += item + " voice/" + archive + "/" + item + "\n";
        }
    }
    for (const auto& [archive, items] : lists) {
        std::string text = "# The voice clips of " + archive + " (made by make_voice_clips).\n" + items;
        if (!media::WriteBytes((std::filesystem::path(out) / (archive + ".list")).string(),
                               std::vector<uint8_t>(text.begin(), text.end()))) {
            std::fprintf(stderr, "make_voice_clips: cannot write the list of %s\n", archive.c_str());
            return 1;
        }
    }
    // Reached only on success; after a failure the work folder stays, with the last text and any
    // wave made.
    std::filesystem::remove_all(work);
    return 0;
}
