// The tournament file: both kinds saved and read back equal, the layout's offsets, the refusals
// (markers, another user or language, every damaged part) that change nothing, the adjourned
// copies' names, homes and order, and the game carried in an adjourned copy.
#include "players/tournament.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "players/players_test_support.h"
#include "players/profile_store.h"
#include "players/tournament_pairing.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"

namespace {

using players_test::PersonalityFixture;
namespace fs = std::filesystem;

// The language the user's profile is created with. The tournaments built below carry it too,
// because a file in another language is refused on loading.
constexpr int kFrench = 1;

// The code under test works through globals: the current tournament's path, the current pairing
// index, the connected user and the room's game. The fixture gives each test a fresh user Bob,
// clears the globals before and after, and offers two ready tournaments, one of each kind.
class TournamentFileTest : public players_test::PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\n");
        for (const char* size : {"1600x1200", "1280x1024", "1024x768", "800x600"})
            WriteFile(program / "Data" / "Layouts" / (std::string("Default(") + size + ").LAY"),
                      "[Desktop]\r\n");
        char name[kUserNameSize] = "Bob";
        ASSERT_TRUE(CreateUserProfile(name, name, "", kFrench, 0, 1600, 30, 0, 1, nullptr));
        // Bob has to be connected, since loading compares the human participant's name with the
        // current user.
        ASSERT_TRUE(ConnectUser("Bob"));
        CurrentTournamentPath[0] = 0;
        CurrentPairingIndex = 0;
        // Messages shown while setting up are dropped, so that LastShown reports those of the test
        // itself.
        services::g_Shown.clear();
    }
    void TearDown() override {
        // Loading an adjourned copy leaves its game registered in the championship room, and the
        // test does not own it. It is unregistered before it is destroyed because the registry key
        // is read from the record.
        if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            DestroyGameRecord(game);
        }
        CurrentTournamentPath[0] = 0;
        CurrentPairingIndex = 0;
        PlayersFixture::TearDown();
    }

    fs::path Folder() const { return Users() / "Bob"; }
    std::string Path(const std::string& name) const { return WindowsPath(Folder() / name); }
    void SetHome(const std::string& path) {
        // The strict comparison leaves room for the ending null. In a helper, ASSERT leaves just
        // the helper, so after a failure the calling test goes on with the old path.
        ASSERT_LT(path.size(), sizeof CurrentTournamentPath);
        std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s", path.c_str());
    }
    std::vector<uint8_t> Bytes(const std::string& name) const {
        const std::string s = ReadFile(Folder() / name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    void PutBytes(const std::string& name, const std::vector<uint8_t>& b) {
        WriteFile(Folder() / name, std::string(b.begin(), b.end()));
    }

    // Makes the personality by building a file image and parsing it, so that it has gone through
    // the real reader. The parse is checked with EXPECT because the fatal ASSERT form cannot be
    // used in a function that returns a value.
    static TournamentPlayer Computer(const char* name, int id, int rating, int level) {
        PersonalityFixture f;
        f.displayName = name;
        f.fileName = std::string(name) + ".bmp";
        f.rating = rating;
        f.level = level;
        const std::vector<uint8_t> image = players_test::PersonalityImage(f);
        TournamentPlayer p = MakeTournamentPlayer(name, id, kParticipantComputer, rating);
        EXPECT_TRUE(ParsePersonalityImage(image.data(), image.size(), &p.personality));
        return p;
    }
    // A rated Swiss tournament of the user and five personalities, round 1 paired and one game
    // booked; or a Duplicate one of the user and two, one round scored.
    static Tournament Swiss() {
        Tournament t;
        std::snprintf(t.title, sizeof t.title, "Open");
        std::snprintf(t.description, sizeof t.description, "Six joueurs");
        t.language = kFrench;
        t.participantCount = 6;
        t.rounds = 3;
        t.swiss = 1;
        t.rated = 1;
        t.loaded = 1;
        t.step = kRoomStepNextPairing;
        // Three rounds of three boards, 9 slots. The total must be set before the arrays are sized
        // below.
        t.pairingsTotal = static_cast<int32_t>(TournamentPairingsTotal(t.kind, t.swiss, t.rounds, 6));
        t.participants.push_back(MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600));
        const char* names[] = {"Ada", "Cyd", "Eva", "Gus", "Ivo"};
        // The computers get ids 2 to 6, ratings from 2000 down to 1600 and levels 3 to 7, so a
        // mixed-up participant shows in more than one field.
        for (int i = 0; i < 5; ++i)
            t.participants.push_back(Computer(names[i], i + 2, 2000 - 100 * i, 3 + i));
        SizeTournamentArrays(&t);
        // Fixes the sides drawn for round 1, so every call gives the same tournament.
        LxSrand(3);
        EXPECT_EQ(PairSwissRound(&t), kSwissRulesKept);
        // Slot 1 is booked while 0 and 2 stay open, so a file of this tournament holds played,
        // paired and still empty slots side by side.
        EXPECT_TRUE(BookPairingResult(&t, 1, kResultFirstWon));
        return t;
    }
    static Tournament Duplicate() {
        Tournament t;
        std::snprintf(t.title, sizeof t.title, "Dupli");
        t.kind = kTournamentDuplicate;
        t.language = kFrench;
        t.participantCount = 3;
        t.rounds = 3;
        t.timingMode = kTimingTurnTime;
        t.loaded = 1;
        // A Duplicate tournament has one slot a round and no pairings at all, just captions. They
        // are filled in below once the arrays are sized.
        t.pairingsTotal = 3;
        t.participants.push_back(MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1500));
        t.participants.push_back(Computer("Ada", 2, 1900, 6));
        t.participants.push_back(Computer("Cyd", 3, 1700, 4));
        SizeTournamentArrays(&t);
        for (int i = 0; i < 3; ++i) std::snprintf(t.captions[i].text, kCaptionSize, "Partie %d", i + 1);
        ScoreDuplicateRound(&t, {320, 300, 290}, kResultNone);
        return t;
    }
    // Turns a record into file bytes, so that a single comparison shows whether anything in it
    // changed. The default index is read at each call, and the current path goes in as well, so
    // two images can be compared only if both globals are the same at both calls.
    static std::vector<uint8_t> Image(const Tournament& t, int index = CurrentPairingIndex) {
        std::vector<uint8_t> image;
        BuildTournamentImage(t, index, CurrentTournamentPath, &image);
        return image;
    }
    // A classic game of two named players, as the room's game is during a pairing.
    static CGame* MakeGame(const char* first, const char* second) {
        // The caller owns the game and passes it to DestroyGameRecord. The players sit at
        // positions 1 and 2, and one is created only where the new record has none.
        CGame* game = CreateGameRecord();
        game->m_nGameType = kGameClassic;
        game->m_nPlayerCount = 2;
        game->m_nFirstPlayer = game->m_nPlayerToMove = 1;
        for (int i = 1; i <= 2; ++i) {
            if (!game->m_pPlayers[i]) game->m_pPlayers[i] = new CPlayer(i);
            std::snprintf(game->m_pPlayers[i]->m_szName, kPlayerNameSize, "%s", i == 1 ? first : second);
        }
        return game;
    }
    std::string LastShown() const { return services::g_Shown.empty() ? "" : services::g_Shown.back(); }
    static std::string TextOf(int id) { return CLoadedText(id).Get(); }
};

// The fixed part is 128 bytes of path, 2 markers, 4 of index and a record of 384, together 518.
// After it come 3336 bytes per participant and, per slot, 8 for a pairing in the classic kind and
// 80 for a caption. The Swiss example makes 518 + 20016 + 792 = 21326 bytes, the Duplicate one
// 10766.
size_t ExpectedSize(const Tournament& t) {
    return 518 + 3336 * t.participants.size() +
           t.pairingsTotal * ((t.kind == kTournamentStandard ? 8 : 0) + 80);
}

TEST_F(TournamentFileTest, BothKindsSaveAndReloadEqual) {
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "Duplicate" : "Swiss");
        Tournament t = duplicate ? Duplicate() : Swiss();
        SetHome(Path("Open.LXT"));
        // An index other than 0, so that its return after loading proves it was read from the
        // file.
        CurrentPairingIndex = 2;
        std::string written;
        ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0, &written), 1);
        EXPECT_EQ(written, Path("Open.LXT"));
        const std::vector<uint8_t> file = Bytes("Open.LXT");
        ASSERT_EQ(file.size(), ExpectedSize(t)) << "no game image";

        Tournament loaded;
        // Both globals are cleared so that the values checked below can come only from the load.
        CurrentPairingIndex = 0;
        CurrentTournamentPath[0] = 0;
        ASSERT_EQ(LoadTournamentFile(Path("Open.LXT").c_str(), &loaded, nullptr), 1) << LastShown();
        EXPECT_EQ(CurrentTournamentPath, Path("Open.LXT"));
        EXPECT_EQ(CurrentPairingIndex, 2);
        EXPECT_EQ(loaded.loaded, 1);
        EXPECT_EQ(loaded.restoredGame, 0);
        // The loaded record is written out again and must give the same bytes. This covers just
        // what the builder writes, so the members that matter are compared one by one as well.
        EXPECT_EQ(Image(loaded), file) << "every field read back";
        ASSERT_EQ(loaded.participants.size(), t.participants.size());
        EXPECT_EQ(loaded.pairings.size(), duplicate ? 0u : 9u);
        for (size_t i = 0; i < t.participants.size(); ++i) {
            EXPECT_STREQ(loaded.participants[i].name, t.participants[i].name);
            EXPECT_EQ(loaded.participants[i].score, t.participants[i].score);
            EXPECT_EQ(loaded.participants[i].duplicateTotal, t.participants[i].duplicateTotal);
            EXPECT_STREQ(loaded.participants[i].personality.displayName,
                         t.participants[i].personality.displayName);
            EXPECT_EQ(loaded.participants[i].personality.aiProfile.m_nDictionaryLevel,
                      t.participants[i].personality.aiProfile.m_nDictionaryLevel);
        }
        for (size_t i = 0; i < t.pairings.size(); ++i) {
            EXPECT_EQ(loaded.pairings[i].first, t.pairings[i].first);
            EXPECT_EQ(loaded.pairings[i].second, t.pairings[i].second);
            EXPECT_EQ(loaded.pairings[i].result, t.pairings[i].result);
        }
        for (size_t i = 0; i < t.captions.size(); ++i)
            EXPECT_STREQ(loaded.captions[i].text, t.captions[i].text);
        EXPECT_STREQ(loaded.title, t.title);
        EXPECT_STREQ(loaded.description, t.description);
        EXPECT_EQ(loaded.kind, t.kind);
        EXPECT_EQ(loaded.timingMode, t.timingMode);
    }
}

TEST_F(TournamentFileTest, TheLayoutsOffsets) {
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "Duplicate" : "Swiss");
        Tournament t = duplicate ? Duplicate() : Swiss();
        // Set to playing on purpose: a plain save must put the other step in the file and leave
        // this one in memory.
        t.step = kRoomStepPlaying;
        SetHome(Path("Open.LXT"));
        CurrentPairingIndex = 1;
        ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
        EXPECT_EQ(t.step, kRoomStepPlaying) << "the step in memory is kept";
        const std::vector<uint8_t> b = Bytes("Open.LXT");
        const std::string home = Path("Open.LXT");
        // The path starts the file as text, closed by a null when it is short enough, and the two
        // marker bytes follow its 128-byte field.
        EXPECT_EQ(std::string(b.begin(), b.begin() + home.size()), home);
        EXPECT_EQ(b[home.size()], 0);
        EXPECT_EQ(b[128], 0x1A);
        EXPECT_EQ(b[129], 0x09);
        EXPECT_EQ(GetLe32(&b[130]), 1);
        EXPECT_EQ(GetLe32(&b[134]), kRoomStepNextPairing) << "a plain save writes the step as 1";
        EXPECT_EQ(GetLe32(&b[134 + 4]), t.kind);
        EXPECT_STREQ(reinterpret_cast<const char*>(&b[134 + 8]), t.title);
        EXPECT_EQ(GetLe32(&b[134 + 296]), kFrench);
        EXPECT_EQ(GetLe32(&b[134 + 300]), t.participantCount);
        EXPECT_EQ(GetLe32(&b[134 + 304]), t.pairingsTotal);
        EXPECT_EQ(GetLe32(&b[134 + 308]), t.gamesPlayed);
        EXPECT_EQ(GetLe32(&b[134 + 324]), t.swiss);
        EXPECT_EQ(GetLe32(&b[134 + 360]), t.timingMode);
        EXPECT_EQ(GetLe32(&b[134 + 364]), 1500000);
        EXPECT_EQ(GetLe32(&b[134 + 368]), 180000);
        for (int slot = 372; slot < 384; ++slot) EXPECT_EQ(b[134 + slot], 0) << "pointer slots are zero";
        // The participants from 518: the personality's image, then name, id and the counts.
        std::vector<uint8_t> personality;
        BuildPersonalityImage(t.participants[1].personality, &personality);
        // Participant records start at 518 and are 3336 bytes apart, so the second begins at 3854.
        // Using the second also checks the distance, which the first alone would not.
        const size_t second = 518 + 3336;
        EXPECT_TRUE(std::equal(personality.begin(), personality.end(), b.begin() + second));
        EXPECT_STREQ(reinterpret_cast<const char*>(&b[518 + 3248]), t.participants[0].name);
        EXPECT_EQ(GetLe32(&b[second + 3280]), t.participants[1].id);
        EXPECT_EQ(GetLe32(&b[second + 3300]), t.participants[1].score);
        EXPECT_EQ(GetLe32(&b[second + 3304]), t.participants[1].duplicateTotal);
        EXPECT_EQ(GetLe32(&b[second + 3308]), t.participants[1].rating);
        EXPECT_EQ(GetLe32(&b[second + 3312]), kParticipantComputer);
        // The first byte after the participants: the pairings in the classic kind, the captions in
        // Duplicate, which stores no pairings.
        const size_t after = 518 + 3336 * t.participants.size();
        if (duplicate) {
            EXPECT_STREQ(reinterpret_cast<const char*>(&b[after]), "Partie 1")
                << "the captions follow at once";
        } else {
            // A pairing takes 8 bytes: the two ids as single bytes, two unused, then the result.
            // Slot 1 is therefore at 8, 9 and 12, and the result of slot 3, not paired yet, at 8 *
            // 3 + 4 = 28. Nine pairings end at 72, where the captions begin.
            EXPECT_EQ(b[after + 8], t.pairings[1].first);
            EXPECT_EQ(b[after + 9], t.pairings[1].second);
            EXPECT_EQ(GetLe32(&b[after + 12]), kResultFirstWon);
            EXPECT_EQ(GetLe32(&b[after + 8 * 3 + 4]), kResultNotPlayed);
            EXPECT_STREQ(reinterpret_cast<const char*>(&b[after + 8 * 9]), t.captions[0].text);
        }
    }
}

TEST_F(TournamentFileTest, OnlyTheTabIsCheckedOfTheTwoMarkers) {
    Tournament t = Swiss();
    SetHome(Path("Open.LXT"));
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    std::vector<uint8_t> b = Bytes("Open.LXT");
    // The first marker is damaged and the file still loads. It stays damaged for the second
    // attempt, so the refusal there is due to the tab alone.
    b[128] = 0x55;
    PutBytes("Open.LXT", b);
    Tournament loaded;
    EXPECT_EQ(LoadTournamentFile(Path("Open.LXT").c_str(), &loaded, nullptr), 1);
    b[129] = ' ';
    PutBytes("Open.LXT", b);
    Tournament kept = Duplicate();
    const std::vector<uint8_t> before = Image(kept);
    EXPECT_EQ(LoadTournamentFile(Path("Open.LXT").c_str(), &kept, nullptr), 0);
    EXPECT_EQ(LastShown(), TextOf(kTextInvalidFileFormat) + " " + PathAsShown(Path("Open.LXT").c_str()));
    EXPECT_EQ(Image(kept), before);
}

TEST_F(TournamentFileTest, AnotherUsersOrLanguagesTournamentIsRefused) {
    struct Case {
        const char* human;
        int language;
        int text;
    } cases[] = {{"Eve", kFrench, kTextOtherUsersTournament},
                 {"bOB", 0, kTextOtherLanguageTournament},
                 {"bOB", kFrench, 0}};
    for (const Case& c : cases) {
        Tournament t = Swiss();
        // Id 0 with a name searches by name. Only the participant in the file is renamed; the
        // connected user remains Bob, and "bOB" shows that the names are compared without regard
        // to case.
        std::snprintf(FindParticipant(&t, 0, "Bob")->name, kParticipantNameSize, "%s", c.human);
        t.language = c.language;
        SetHome(Path("Open.LXT"));
        ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
        Tournament kept = Duplicate();
        // Cleared after the save and before the image is taken, since the image includes the path.
        // A refused load must then leave it empty.
        CurrentTournamentPath[0] = 0;
        const std::vector<uint8_t> before = Image(kept);
        const int loaded = LoadTournamentFile(Path("Open.LXT").c_str(), &kept, nullptr);
        EXPECT_EQ(loaded, c.text ? 0 : 1) << c.human;
        if (c.text) {
            EXPECT_EQ(LastShown(), TextOf(c.text));
            EXPECT_EQ(Image(kept), before);
            EXPECT_STREQ(CurrentTournamentPath, "");
        }
    }
}

TEST_F(TournamentFileTest, DamagedFilesAreRefusedWithNothingChanged) {
    Tournament t = Swiss();
    SetHome(Path("Open.LXT"));
    // The file says 3 while the load below starts from 1, so an index taken over too early would
    // be noticed.
    CurrentPairingIndex = 3;
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    const std::vector<uint8_t> good = Bytes("Open.LXT");
    // For six participants the pairings start at 20534 and the captions at 20606. The damage below
    // is placed relative to these three.
    const size_t players = 518, pairings = 518 + 6 * 3336, captions = pairings + 9 * 8;
    auto le = [](std::vector<uint8_t>& b, size_t at, int32_t v) { PutLe32(&b[at], v); };
    // Each case starts from the good file and breaks one thing, mostly by the smallest step past
    // the limit: 9 slots allow index 8 but not 9, six participants allow id 6 but not 7, three
    // rounds allow a bye in round 3 but not 4. The texts "without end" fill their whole field so
    // that no null is left.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"the path only", [](auto& b) { b.resize(100); }},
        {"no index", [](auto& b) { b.resize(131); }},
        {"383 bytes", [](auto& b) { b.resize(383); }},
        {"the record cut", [](auto& b) { b.resize(517); }},
        {"a participant cut", [&](auto& b) { b.resize(players + 2 * 3336 + 100); }},
        {"the pairings cut", [&](auto& b) { b.resize(pairings + 5); }},
        {"the last caption cut", [](auto& b) { b.resize(b.size() - 1); }},
        {"one participant", [&](auto& b) { le(b, 134 + 300, 1); }},
        {"22 participants", [&](auto& b) { le(b, 134 + 300, 22); }},
        {"a negative count", [&](auto& b) { le(b, 134 + 300, -6); }},
        {"a total off its formula", [&](auto& b) { le(b, 134 + 304, 8); }},
        {"no rounds", [&](auto& b) { le(b, 134 + 312, 0); }},
        {"more games played than pairings", [&](auto& b) { le(b, 134 + 308, 10); }},
        {"an unknown kind", [&](auto& b) { le(b, 134 + 4, 2); }},
        {"an unknown step", [&](auto& b) { le(b, 134, 7); }},
        {"an index past the pairings", [&](auto& b) { le(b, 130, 9); }},
        {"a negative index", [&](auto& b) { le(b, 130, -1); }},
        {"a title without end", [&](auto& b) { std::memset(&b[134 + 8], 'x', 32); }},
        {"a description without end", [&](auto& b) { std::memset(&b[134 + 40], 'x', 256); }},
        {"a name without end", [&](auto& b) { std::memset(&b[players + 3336 + 3248], 'x', 32); }},
        {"a caption without end", [&](auto& b) { std::memset(&b[captions + 80], 'x', 80); }},
        {"an id twice", [&](auto& b) { le(b, players + 3336 + 3280, GetLe32(&b[players + 3280])); }},
        {"an id past n", [&](auto& b) { le(b, players + 3280, 7); }},
        {"a pairing id past n", [&](auto& b) { b[pairings + 8] = 7; }},
        {"a pairing against itself", [&](auto& b) { b[pairings + 1] = b[pairings]; }},
        {"half a pairing", [&](auto& b) { b[pairings + 8 * 4] = 1; }},
        {"an unknown result", [&](auto& b) { le(b, pairings + 4, 12); }},
        {"an unknown participant kind", [&](auto& b) { le(b, players + 3312, 2); }},
        {"negative wins", [&](auto& b) { le(b, players + 3284, -1); }},
        {"more wins than games", [&](auto& b) { le(b, players + 3284, GetLe32(&b[players + 3296]) + 1); }},
        {"more games than pairings", [&](auto& b) { le(b, players + 3296, 10); }},
        {"a score past every game", [&](auto& b) { le(b, players + 3300, 1 << 30); }},
        {"a rating past any", [&](auto& b) { le(b, players + 3308, 1 << 30); }},
        {"a bye past the rounds", [&](auto& b) { le(b, players + 3316, 4); }},
        {"a game that is no game",
         [](auto& b) {
             // Bytes after the last caption are taken as a game's image, so even four stray ones
             // cause a refusal instead of being ignored.
             b.insert(b.end(), {24, 1, 2, 3});
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        PutBytes("Bad.LXT", bad);
        // The record being loaded into is of the other kind, so a Swiss file copied in partly
        // before the fault was found would change its image.
        Tournament kept = Duplicate();
        SetHome(Path("Open.LXT"));
        CurrentPairingIndex = 1;
        const std::vector<uint8_t> before = Image(kept);
        services::g_Shown.clear();
        EXPECT_EQ(LoadTournamentFile(Path("Bad.LXT").c_str(), &kept, nullptr), 0) << c.what;
        EXPECT_EQ(LastShown(),
                  TextOf(kTextTournamentDamaged) + " " + PathAsShown(Path("Bad.LXT").c_str()) + ".")
            << c.what;
        EXPECT_EQ(Image(kept), before) << c.what;
        EXPECT_EQ(CurrentTournamentPath, Path("Open.LXT")) << c.what;
        EXPECT_EQ(CurrentPairingIndex, 1) << c.what;
        // The game is part of what must not change: a refused file may not leave one registered in
        // the room.
        EXPECT_EQ(GetGameOfRoom(kRoomChampionship), nullptr) << c.what;
    }
}

TEST_F(TournamentFileTest, AdjournedCopyNames) {
    struct Case {
        const char* home;
        const char* copy;
    } cases[] = {
        {"C:\\t\\Open.LXT", "C:\\t\\Open.ADT"},
        {"C:\\t\\open.lxt", "C:\\t\\open.lxt.ADT"}, // no ".LXT" in that case: appended
        {"C:\\t\\x.LXT.LXT", "C:\\t\\x.ADT.LXT"},   // the first one of the name
        {"C:\\d.LXT\\t.LXT", "C:\\d.LXT\\t.ADT"},   // never in the folder
        {"C:\\t\\Open", "C:\\t\\Open.ADT"},
    };
    // The first ".LXT" in capitals within the file name becomes ".ADT". If the name has none the
    // extension is added at the end, and folder names are never searched.
    for (const Case& c : cases) EXPECT_EQ(AdjournedTournamentPath(c.home), c.copy) << c.home;
    EXPECT_EQ(AdjournedTournamentPath(""), "");

    // The number is 1 for the plain copy name, 2 and up for a name with that number in brackets,
    // and 0 for a name that is not a copy of this file. A written (1) and a leading zero are
    // rejected, so each number has a single spelling. Case is ignored.
    struct Number {
        const char* home;
        const char* copy;
        int n;
    } numbers[] = {
        {"Open.LXT", "Open.ADT", 1},         {"Open.LXT", "OPEN.ADT", 1},
        {"Open.LXT", "Open (2).ADT", 2},     {"Open.LXT", "Open (17).ADT", 17},
        {"Open.LXT", "Open (1).ADT", 0},     {"Open.LXT", "Open (02).ADT", 0},
        {"Open.LXT", "Open (x).ADT", 0},     {"Open.LXT", "Opens.ADT", 0},
        {"Open.LXT", "Open.LXT", 0},         {"open.lxt", "open.lxt.ADT", 1},
        {"open.lxt", "open.lxt (3).ADT", 3}, {"x.LXT.bak", "x (2).ADT.bak", 2},
        {"Open.LXT", "Open ().ADT", 0},
    };
    for (const Number& c : numbers)
        EXPECT_EQ(AdjournedCopyNumber(c.home, c.copy), c.n) << c.home << " " << c.copy;
}

TEST_F(TournamentFileTest, AdjourningTwiceGivesTwoCopiesAndACopyGoesBackToItsFile) {
    Tournament t = Swiss();
    t.running = 1;
    t.step = kRoomStepPlaying;
    SetHome(Path("Open.LXT"));
    CurrentPairingIndex = 0;
    // The plain save comes first, so that the tournament file exists beside its copies when one of
    // them is loaded later.
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    CGame* game = MakeGame("Bob", "Ivo");
    std::string first, second;
    ASSERT_EQ(WriteTournamentFile(&t, game, 1, &first), 1);
    // The same call as before, but Open.ADT now exists, so the new copy takes the next number and
    // the first is not overwritten.
    ASSERT_EQ(WriteTournamentFile(&t, game, 1, &second), 1);
    EXPECT_EQ(first, Path("Open.ADT"));
    EXPECT_EQ(second, Path("Open (2).ADT"));
    EXPECT_EQ(game->m_nResultCode, kResultUnfinished);
    const std::vector<uint8_t> copy = Bytes("Open (2).ADT");
    EXPECT_EQ(GetLe32(&copy[134]), kRoomStepPlaying) << "an adjourning save keeps the step";
    EXPECT_EQ(GetLe32(&copy[134 + 344]), 1) << "and the running flag";
    // The size without a game is known exactly, so a larger file means that the game's image was
    // added.
    EXPECT_GT(copy.size(), ExpectedSize(t)) << "with the game";
    DestroyGameRecord(game);

    const std::vector<std::string> copies = ListAdjournedCopies(Path("Open.LXT").c_str());
    EXPECT_EQ(copies, (std::vector<std::string>{Path("Open (2).ADT"), Path("Open.ADT")})) << "newest first";
    // A later time makes the plain copy the newest.
    fs::last_write_time(Folder() / "Open.ADT",
                        fs::last_write_time(Folder() / "Open (2).ADT") + std::chrono::seconds(5));
    EXPECT_EQ(ListAdjournedCopies(Path("Open.LXT").c_str()).front(), Path("Open.ADT"));

    Tournament loaded;
    CurrentTournamentPath[0] = 0;
    // The name is given in other capitals on purpose. It must still be recognised as a copy of
    // Open.LXT.
    ASSERT_EQ(LoadTournamentFile(Path("OPEN (2).ADT").c_str(), &loaded, nullptr), 1) << LastShown();
    EXPECT_EQ(CurrentTournamentPath, Path("Open.LXT")) << "the copy's own tournament file is current";
    EXPECT_EQ(loaded.restoredGame, 1);
    EXPECT_EQ(loaded.step, kRoomStepPlaying);
    // The restored game now belongs to the room and has become the current one; the fixture's
    // TearDown ends and frees it. Its result is back to none, although adjourning had marked it
    // unfinished.
    CGame* restored = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(GetCurrentGame(), restored);
    EXPECT_EQ(restored->m_nResultCode, kResultNone);
    ASSERT_NE(restored->m_pPlayers[2], nullptr);
    EXPECT_STREQ(restored->m_pPlayers[2]->m_szName, "Ivo");

    // The next plain save writes the tournament file, with the game kept as in progress.
    ASSERT_EQ(WriteTournamentFile(&loaded, restored, 0), 1);
    const std::vector<uint8_t> home = Bytes("Open.LXT");
    EXPECT_EQ(GetLe32(&home[134 + 344]), 0) << "the running flag is cleared in the file";
    EXPECT_EQ(loaded.running, 1) << "and kept in memory";
    // The result of pairing 0, the current one: 4 bytes into the first pairing after the six
    // participants.
    EXPECT_EQ(GetLe32(&home[518 + 6 * 3336 + 4]), kResultNone) << "the pairing in progress";
    EXPECT_GT(home.size(), ExpectedSize(t)) << "a running game goes with a plain save";
}

TEST_F(TournamentFileTest, ATournamentIsSavedWhereItWasLoadedFrom) {
    Tournament t = Swiss();
    SetHome(Path("Open.LXT"));
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    const std::vector<uint8_t> original = Bytes("Open.LXT");
    // The contents are identical, so the file name is the only thing that tells the copy from the
    // original. Saving must follow the name it was loaded under and not the field.
    PutBytes("Copy.LXT", original); // its path field still names Open.LXT
    Tournament loaded;
    ASSERT_EQ(LoadTournamentFile(Path("Copy.LXT").c_str(), &loaded, nullptr), 1);
    EXPECT_EQ(CurrentTournamentPath, Path("Copy.LXT"));
    ASSERT_TRUE(BookPairingResult(&loaded, 0, kResultDraw));
    ASSERT_EQ(WriteTournamentFile(&loaded, nullptr, 0), 1);
    EXPECT_EQ(Bytes("Open.LXT"), original) << "the file it was copied from is left alone";
    EXPECT_NE(Bytes("Copy.LXT"), original);

    // An adjourned copy's path field must name a tournament file beside it whose copies it is named as.
    CGame* game = MakeGame("Bob", "Ivo");
    SetHome(Path("Open.LXT"));
    ASSERT_EQ(WriteTournamentFile(&t, game, 1), 1);
    DestroyGameRecord(game);
    const std::vector<uint8_t> adjourned = Bytes("Open.ADT");
    fs::create_directories(top / "elsewhere");
    // Each case writes a path field into the good copy and stores it under a name. In the first
    // four the field is wrong; in the last the field is right, but Renamed.ADT is not a name that
    // copies of Open.LXT get.
    struct Case {
        const char* what;
        std::string field;
        std::string name;
    } cases[] = {
        {"another folder", WindowsPath(top / "elsewhere" / "Open.LXT"), "Open.ADT"},
        {"another tournament", Path("Other.LXT"), "Open.ADT"},
        {"not a tournament file", Path("Open.usr"), "Open.ADT"},
        {"an empty field", "", "Open.ADT"},
        {"a renamed copy", Path("Open.LXT"), "Renamed.ADT"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = adjourned;
        // The whole field is cleared first, so nothing of the longer old path remains behind a
        // shorter one.
        std::memset(b.data(), 0, 128);
        std::memcpy(b.data(), c.field.data(), std::min<size_t>(c.field.size(), 128));
        PutBytes(c.name, b);
        Tournament kept = Duplicate();
        // Another tournament is current during the attempt, and a refusal must leave it so.
        SetHome(Path("Copy.LXT"));
        const std::vector<uint8_t> before = Image(kept);
        EXPECT_EQ(LoadTournamentFile(Path(c.name).c_str(), &kept, nullptr), 0) << c.what;
        EXPECT_EQ(LastShown(), TextOf(kTextInvalidFileFormat) + " " + PathAsShown(Path(c.name).c_str()))
            << c.what;
        EXPECT_EQ(Image(kept), before) << c.what;
        EXPECT_EQ(CurrentTournamentPath, Path("Copy.LXT")) << c.what;
    }
}

TEST_F(TournamentFileTest, ACopyBehindItsTournamentFileIsRefused) {
    Tournament t = Swiss();
    SetHome(Path("Open.LXT"));
    // Slot 2 is paired but not played, so it can be the game in progress when the copy is made.
    CurrentPairingIndex = 2;
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    CGame* game = MakeGame("Bob", "Ivo");
    ASSERT_EQ(WriteTournamentFile(&t, game, 1), 1);
    DestroyGameRecord(game);
    // The pairing the copy was playing is booked in the tournament file since.
    ASSERT_TRUE(BookPairingResult(&t, 2, kResultSecondWon));
    // The file now holds a result for slot 2 that the copy still shows as open. Loading the copy
    // would take that result back, hence the refusal.
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    Tournament kept;
    EXPECT_EQ(LoadNewestAdjournedTournament(Path("Open.LXT").c_str(), &kept, nullptr), 0);
    EXPECT_EQ(LastShown(), TextOf(kTextInvalidFileFormat) + " " + PathAsShown(Path("Open.ADT").c_str()));
    // The record was empty before and must be empty after.
    EXPECT_EQ(kept.participantCount, 0);
    EXPECT_TRUE(fs::exists(Folder() / "Open.ADT")) << "a refused copy is left as it is";
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship), nullptr);

    // A Duplicate copy is behind when the file has scored more rounds.
    Tournament d = Duplicate();
    SetHome(Path("Dupli.LXT"));
    ASSERT_EQ(WriteTournamentFile(&d, nullptr, 0), 1);
    game = MakeGame("Bob", "Ada");
    ASSERT_EQ(WriteTournamentFile(&d, game, 1), 1);
    DestroyGameRecord(game);
    // The file has now scored two rounds and the copy one. Duplicate has no pairings to compare,
    // so the number of rounds played decides.
    ScoreDuplicateRound(&d, {10, 20, 30}, kResultNone);
    ASSERT_EQ(WriteTournamentFile(&d, nullptr, 0), 1);
    EXPECT_EQ(LoadNewestAdjournedTournament(Path("Dupli.LXT").c_str(), &kept, nullptr), 0);
}

TEST_F(TournamentFileTest, TheNewestCopyLoadsAndEveryCopyGoes) {
    Tournament t = Swiss();
    SetHome(Path("Open.LXT"));
    CurrentPairingIndex = 2;
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    CGame* game = MakeGame("Bob", "Ivo");
    ASSERT_EQ(WriteTournamentFile(&t, game, 1), 1);
    // The two copies differ in the opponent's name and in the pairing index, so both show which
    // one was loaded.
    std::snprintf(game->m_pPlayers[2]->m_szName, kPlayerNameSize, "Gus");
    CurrentPairingIndex = 0;
    ASSERT_EQ(WriteTournamentFile(&t, game, 1), 1);
    DestroyGameRecord(game);
    Tournament loaded;
    ASSERT_EQ(LoadNewestAdjournedTournament(Path("Open.LXT").c_str(), &loaded, nullptr), 1) << LastShown();
    EXPECT_EQ(CurrentPairingIndex, 0) << "the second adjournment's";
    EXPECT_STREQ(GetGameOfRoom(kRoomChampionship)->m_pPlayers[2]->m_szName, "Gus");
    // Loading the newest copy removes the older one as well, since going back to it later would
    // undo what was played in between. The tournament file itself stays.
    EXPECT_FALSE(fs::exists(Folder() / "Open.ADT"));
    EXPECT_FALSE(fs::exists(Folder() / "Open (2).ADT"));
    EXPECT_TRUE(fs::exists(Folder() / "Open.LXT"));
    EXPECT_EQ(LoadNewestAdjournedTournament(Path("Open.LXT").c_str(), &loaded, nullptr), 0) << "none left";

    // A completed tournament's file goes with its copies, and its path is forgotten.
    game = MakeGame("Bob", "Ivo");
    ASSERT_EQ(WriteTournamentFile(&loaded, game, 1), 1);
    DestroyGameRecord(game);
    // Works on the current path, which the load above set to Open.LXT.
    DeleteTournamentFile();
    EXPECT_FALSE(fs::exists(Folder() / "Open.LXT"));
    EXPECT_FALSE(fs::exists(Folder() / "Open.ADT"));
    EXPECT_STREQ(CurrentTournamentPath, "");
}

TEST_F(TournamentFileTest, PathsLongerThanTheFieldStillFindTheirFile) {
    // Brings the folder to about 151 characters, or somewhat more where the user's folder is
    // longer than 100, so that the full path exceeds the 128-byte field on any machine. The
    // asserts below keep it between the field and the usual limit for paths.
    const fs::path deep =
        Folder() / std::string(150 - std::min<size_t>(WindowsPath(Folder()).size(), 100), 'd');
    fs::create_directories(deep);
    const std::string home = WindowsPath(deep / "Open.LXT");
    ASSERT_GT(home.size(), 127u);
    ASSERT_LT(home.size(), 250u);
    Tournament t = Swiss();
    SetHome(home);
    ASSERT_EQ(WriteTournamentFile(&t, nullptr, 0), 1);
    CGame* game = MakeGame("Bob", "Ivo");
    std::string copy;
    ASSERT_EQ(WriteTournamentFile(&t, game, 1, &copy), 1);
    DestroyGameRecord(game);
    EXPECT_EQ(copy, WindowsPath(deep / "Open.ADT"));
    const std::string field = ReadFile(deep / "Open.ADT").substr(0, 128);
    // A path this long fills the field without an ending null, so it must be read by length. The
    // full path then has to be recovered from where the copy itself lies and what it is called, as
    // the last check shows.
    EXPECT_EQ(field, home.substr(0, 128)) << "the field holds the path's first 128 bytes";
    Tournament loaded;
    CurrentTournamentPath[0] = 0;
    ASSERT_EQ(LoadTournamentFile(copy.c_str(), &loaded, nullptr), 1) << LastShown();
    EXPECT_EQ(CurrentTournamentPath, home);
}

TEST_F(TournamentFileTest, TheRoomsSaveAndItsFailure) {
    services::MakeRoomGrids(15, 7);
    Tournament t = Swiss();
    // The room's state points at this local record, so it has to be taken out again before the
    // test returns.
    GetRoomContext(kRoomChampionship)->state = &t;
    SetHome(Path("Open.LXT"));
    EXPECT_EQ(SaveTournamentFile(0), 1);
    EXPECT_EQ(Bytes("Open.LXT").size(), ExpectedSize(t)) << "a new tournament: step 1, no game";
    // The folder does not exist, so the file cannot be created. The save returns 0 and shows the
    // path it tried.
    SetHome(WindowsPath(top / "missing" / "Open.LXT"));
    EXPECT_EQ(SaveTournamentFile(0), 0);
    EXPECT_EQ(LastShown(), TextOf(kTextCannotCreateTournament) + " " + PathAsShown(CurrentTournamentPath));
    // The lobby's load fills the room's record.
    Tournament* room = GetChampionshipTournament();
    ASSERT_EQ(room, &t);
    Tournament d = Duplicate();
    SetHome(Path("Dupli.LXT"));
    ASSERT_EQ(WriteTournamentFile(&d, nullptr, 0), 1);
    // With no record passed, the load goes into the room's own, so t itself turns from the Swiss
    // tournament into the Duplicate one and loses its pairings.
    ASSERT_EQ(LoadTournamentFile(Path("Dupli.LXT").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(t.kind, kTournamentDuplicate);
    EXPECT_TRUE(t.pairings.empty());
    // Detached before t goes out of scope, because the fixture's TearDown still asks for the
    // room's game afterwards.
    GetRoomContext(kRoomChampionship)->state = nullptr;
    services::FreeRoomGrids();
}

} // namespace
