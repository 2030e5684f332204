// The data the build makes for the players: the personalities with their faces, the new
// profile's ini and layout templates. The pictures are measured by ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/display/test_programs.h"
#include "platform/packlore/packlore.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "players/personality.h"

namespace {

namespace fs = std::filesystem;

// The tests read what the build has written to this folder, so the data must be built before they
// run.
const fs::path kDist = fs::path(LEXADORE_BINARY_DIR) / "dist";

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the records and appends the file names in the same order, so that records[i] came from
// files[i]. A record that fails to parse is reported but still added, which keeps the two aligned.
// The directory's order is unspecified, so callers must not rely on it.
std::vector<PersonalityRecord> LoadAll(std::vector<std::string>* files) {
    std::vector<PersonalityRecord> records;
    for (const auto& entry : fs::directory_iterator(kDist / "Data" / "Personalities")) {
        const std::string bytes = ReadFile(entry.path());
        PersonalityRecord r;
        EXPECT_TRUE(ParsePersonalityImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &r))
            << entry.path();
        records.push_back(r);
        files->push_back(entry.path().filename().string());
    }
    return records;
}

TEST(PersonalityData, TheSetExercisesEveryListRule) {
    std::vector<std::string> files;
    std::vector<PersonalityRecord> all = LoadAll(&files);
    ASSERT_EQ(all.size(), 24u);
    std::map<int, int> kinds;
    std::set<std::string> names;
    bool zelvanor = false;
    int ageFamily = 0, rafe = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const PersonalityRecord& r = all[i];
        ++kinds[r.kind];
        // Names are folded before the duplicate test because the card looks a personality up
        // without regard to case: two names differing only in case would be the same name to it.
        std::string folded = r.displayName;
        for (char& c : folded) c = FoldCase1252(c);
        EXPECT_TRUE(names.insert(folded).second) << r.displayName << " twice";
        char expected[64];
        ASSERT_TRUE(PersonalityFileName(r.fileName, expected, sizeof expected));
        // The expected name is in code page 1252 while the name on disk is UTF-8, so it is
        // converted before the comparison.
        EXPECT_EQ(Cp1252ToUtf8(expected), files[i]) << "the file is named after its picture";
        zelvanor |= std::string(r.displayName) == "Zelvanor";
        // A record counts only when both its display name and its picture name carry the age.
        ageFamily += std::string(r.displayName).find(" - Age ") != std::string::npos &&
                     std::string(r.fileName).find(" - Age ") != std::string::npos;
        rafe += std::string(r.fileName).find("Rafe - ") != std::string::npos;
        EXPECT_NE(std::string(r.shortDescription), "");
        EXPECT_NE(std::string(r.longDescription).find("\r\n\r\n"), std::string::npos)
            << "French, then English";
        EXPECT_EQ(r.formatNumber, kPersonalityFormatNumber);
        if (r.ratingMode == kRatingModeBenchmarked) {
            EXPECT_GT(r.speedBase, 0) << r.displayName;
        }
    }
    // The four counts add up to the 24 records, so no record has another kind. The 20 listed ones
    // are those the chooser shows with its default filter.
    EXPECT_EQ(kinds[kPersonalityListed], 20);
    EXPECT_EQ(kinds[kPersonalityByName], 2);
    EXPECT_EQ(kinds[kPersonalityEngine], 1);
    EXPECT_EQ(kinds[kPersonalityFixed], 1);
    EXPECT_TRUE(zelvanor);
    EXPECT_GE(ageFamily, 2);
    EXPECT_EQ(rafe, 1);
}

TEST(PersonalityData, StrengthFollowsTheRating) {
    std::vector<std::string> files;
    std::vector<PersonalityRecord> listed;
    for (const PersonalityRecord& r : LoadAll(&files))
        if (r.kind == kPersonalityListed) listed.push_back(r);
    // Sorting by rating makes neighbours comparable, since the records arrive in directory order.
    std::sort(listed.begin(), listed.end(), [](const PersonalityRecord& a, const PersonalityRecord& b) {
        return a.storedRating < b.storedRating;
    });
    // This must stop the test on an empty list, as front and back below need at least one element.
    ASSERT_FALSE(listed.empty());
    EXPECT_LE(listed.front().storedRating, 700);
    EXPECT_GE(listed.back().storedRating, 2300);
    // Counts the abilities that are switched on, each adding one. Only the totals are compared, so
    // a stronger player may lack an ability that a weaker one has.
    auto flags = [](const AIProfile& p) {
        return p.m_bRackLeave + p.m_bRackBalance + p.m_bBlocking + p.m_bOpenness + p.m_bTileChanging +
               p.m_bStartGame + p.m_bEndGame + p.m_bLookAheadForBlocking + p.m_bSavePremiumTiles +
               p.m_bDynamicRackLeave + p.m_bEndGameSimulation;
    };
    // Comparing each record with the one before it is enough to order the whole list. Ratings must
    // rise strictly, so equal ratings fail, while strength, dictionary level and abilities may
    // stay the same from one player to the next.
    for (size_t i = 1; i < listed.size(); ++i) {
        const AIProfile &weaker = listed[i - 1].aiProfile, &stronger = listed[i].aiProfile;
        SCOPED_TRACE(listed[i].displayName);
        EXPECT_GT(listed[i].storedRating, listed[i - 1].storedRating);
        EXPECT_LE(stronger.m_nStrength, weaker.m_nStrength) << "a lower candidate rank plays better";
        EXPECT_GE(stronger.m_nDictionaryLevel, weaker.m_nDictionaryLevel);
        EXPECT_GE(flags(stronger), flags(weaker));
    }
}

TEST(PersonalityData, TheFacesArchiveHoldsEveryPersonalitysPictureAsDrawn) {
    // The archive functions take Windows paths, so the host paths are converted first.
    const std::string index = HostPathToWindows((kDist / "faces.idx").string());
    const std::string data = HostPathToWindows((kDist / "faces.dat").string());
    DatFileIndex* faces = datLoadFileIndex(index.c_str());
    ASSERT_NE(faces, nullptr);
    std::vector<std::string> files;
    for (const PersonalityRecord& r : LoadAll(&files)) {
        DatItemRecord item = {};
        BITMAPINFO* packed = datLoadBitmap(index.c_str(), data.c_str(), r.fileName, faces, &item);
        // The picture is looked up under the record's fileName, extension included, so this also
        // proves that the names in the records and in the archive agree.
        ASSERT_NE(packed, nullptr) << r.fileName;
        BITMAPINFO* drawn = dibReadFile(
            HostPathToWindows(
                (fs::path(LEXADORE_BINARY_DIR) / "generated" / "media" / "faces" / Cp1252ToUtf8(r.fileName))
                    .string())
                .c_str());
        ASSERT_NE(drawn, nullptr) << r.fileName;
        EXPECT_EQ(dibWidth(packed), dibWidth(drawn));
        EXPECT_EQ(dibHeight(packed), dibHeight(drawn));
        // The length is the drawn picture's size less its header, so header fields other than the
        // width and height checked above are not compared.
        EXPECT_EQ(std::memcmp(dibBits(packed), dibBits(drawn), dibSize(drawn) - dibHeaderSize(drawn)), 0)
            << r.fileName;
        // The two pictures have different owners: the one read from a file is freed directly, the
        // one from the archive goes back through the archive's own call. The index is released
        // after the last item.
        dibFree(drawn);
        datUnloadItem(packed);
    }
    datUnloadFileIndex(faces);
}

TEST(PersonalityData, EveryFaceIsAnEightyByHundredPicture) {
    std::vector<std::string> files;
    for (const PersonalityRecord& r : LoadAll(&files)) {
        const fs::path face =
            fs::path(LEXADORE_BINARY_DIR) / "generated" / "media" / "faces" / Cp1252ToUtf8(r.fileName);
        ASSERT_TRUE(fs::exists(face)) << face;
        // The process id in the name keeps test processes running at the same time from
        // overwriting each other's answer.
        const fs::path info =
            fs::temp_directory_path() / ("lexadore_face_" + std::to_string(getpid()) + ".txt");
        ASSERT_EQ(RunProgram({"convert", face.string(), "-format", "%w %h %[type]", "info:" + info.string()}),
                  0);
        const std::string answer = ReadFile(info);
        fs::remove(info);
        int width = 0, height = 0;
        char type[64] = "";
        // A good answer reads like "80 100 TrueColor" and fills all three fields. The limit of 63
        // characters leaves room for the terminator in type.
        ASSERT_EQ(std::sscanf(answer.c_str(), "%d %d %63s", &width, &height, type), 3) << answer;
        // The size matches the 80 by 100 area in which the chooser's tests look for a face.
        EXPECT_EQ(width, 80) << face;
        EXPECT_EQ(height, 100) << face;
        EXPECT_STRNE(type, "Grayscale") << "a face in colour";
    }
}

TEST(PersonalityData, ProfileTemplates) {
    const std::string ini = ReadFile(kDist / "ZVDEFAULT.INI");
    // The line break is a bare line feed and the file was read in binary, so a carriage return
    // after the section name would make this fail.
    EXPECT_NE(ini.find("[settings]\ntheme=standard_theme.ini"), std::string::npos);
    EXPECT_NE(ini.find("[Options]"), std::string::npos);
    for (const char* size : {"1600x1200", "1280x1024", "1024x768", "800x600"}) {
        SCOPED_TRACE(size);
        int width = 0, height = 0;
        std::sscanf(size, "%dx%d", &width, &height);
        std::ifstream in(kDist / "Data" / "Layouts" / (std::string("Default(") + size + ").LAY"));
        std::string line;
        int panes = 0;
        bool desktop = false;
        while (std::getline(in, line)) {
            // getline cuts at the line feed only, so the carriage return of the file's line ending
            // is still there and belongs to the comparison.
            if (line == "width=" + std::to_string(width) + "\r") desktop = true;
            long l, t, r, b;
            int visible, value;
            size_t eq = line.find('=');
            // A line describes a pane when six numbers follow its equals sign: four edges, the
            // visibility and one more value. Others, such as "width=800" with its single number,
            // are skipped.
            if (eq == std::string::npos || std::sscanf(line.c_str() + eq + 1, "%ld %ld %ld %ld %d %d", &l, &t,
                                                       &r, &b, &visible, &value) != 6)
                continue;
            ++panes;
            // Each pane must have a positive width and height and lie within the desktop; for
            // 800x600 its right edge may be 800 at most and its bottom edge 600.
            EXPECT_TRUE(l >= 0 && t >= 0 && l < r && t < b && r <= width && b <= height) << line;
        }
        EXPECT_TRUE(desktop);
        // Without a minimum count, a file whose lines were all skipped would pass the checks on
        // the panes.
        EXPECT_GT(panes, 20);
    }
}

} // namespace
