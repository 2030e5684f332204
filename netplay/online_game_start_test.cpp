// The online game's start: the pre-game records written and read back, hostile blocks refused
// within their length, the service's settings checked, a member's data copied whole and
// terminated, the best-word packing and the final results text.
#include "netplay/online_game_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/player.h"
#include "netplay/netplay_test_support.h"

namespace {

TEST(PreGameRecords, AHelloAndARosterComeBackAsWritten) {
    uint8_t bytes[kPreGamePacketSize];
    WritePlayerHello(3, "Bernadette", bytes);
    EXPECT_EQ(GameMsgId(bytes), nm_PlayerHello);
    EXPECT_EQ(GameMsgSender(bytes), 3);
    char name[kPreGameNameBytes] = "x";
    ASSERT_TRUE(ReadPlayerHello(bytes, kPreGameSentSize, name));
    EXPECT_STREQ(name, "Bernadette");

    const char* names[] = {"Ana", "Bob", "UnNomDeSeizeCars"};
    WriteCreateGame(0, 3, 2, names, bytes);
    PreGameRoster roster;
    ASSERT_TRUE(ReadCreateGame(bytes, kPreGameSentSize, roster));
    EXPECT_EQ(roster.count, 3);
    EXPECT_EQ(roster.index, 2);
    EXPECT_STREQ(roster.names[0], "Ana");
    EXPECT_STREQ(roster.names[1], "Bob");
    EXPECT_STREQ(roster.names[2], "UnNomDeSeizeCar") << "a name is cut to 15 characters";

    WritePlayerHelloReply(0, 4, bytes);
    EXPECT_EQ(GameMsgId(bytes), nm_PlayerHelloReply);
    EXPECT_EQ(bytes[kPreGameAreaOffset], 4);
    EXPECT_EQ(bytes[kPreGameAreaOffset + 1], 4);
}

TEST(PreGameRecords, SixteenLongNamesFitInTheSentPart) {
    std::vector<std::string> long_names;
    std::vector<const char*> names;
    for (int i = 0; i < kMaxNetPlayers; ++i) long_names.push_back("Joueur" + std::string(9, static_cast<char>('a' + i)));
    for (const std::string& n : long_names) names.push_back(n.c_str());
    uint8_t bytes[kPreGamePacketSize];
    WriteCreateGame(0, kMaxNetPlayers, 15, names.data(), bytes);
    PreGameRoster roster;
    ASSERT_TRUE(ReadCreateGame(bytes, kPreGameSentSize, roster));
    EXPECT_STREQ(roster.names[15], long_names[15].c_str());
}

// Each hostile record is refused and leaves what it would fill untouched.
TEST(PreGameRecords, HostileBlocksAreRefusedWithinTheirLength) {
    struct Case {
        const char* what;
        int count, index;
        std::vector<std::string> names; // written as they stand, each with its NUL
        int length;                     // bytes received
        const char* raw = nullptr;      // bytes put at the names' place instead
        size_t rawSize = 0;
    };
    const Case cases[] = {
        {"a count of 1", 1, 0, {"Ana"}, kPreGameSentSize},
        {"a count of 17", 17, 1, {"Ana", "Bob"}, kPreGameSentSize},
        {"the receiver's index at the count", 2, 2, {"Ana", "Bob"}, kPreGameSentSize},
        {"the host's index for a client", 2, 0, {"Ana", "Bob"}, kPreGameSentSize},
        {"fewer names than the count", 3, 1, {"Ana", "Bob"}, kPreGameSentSize},
        {"an empty name", 2, 1, {"Ana", ""}, kPreGameSentSize},
        {"a block cut inside the last name", 2, 1, {"Ana", "Bob"}, kCreateGameNamesOffset + 6},
        {"a block ending before the names", 2, 1, {"Ana", "Bob"}, kCreateGameNamesOffset},
        {"a 16-character name", 2, 1, {}, kPreGameSentSize, "Ana\0AAAAAAAAAAAAAAAA", 21},
    };
    for (const Case& c : cases) {
        uint8_t bytes[kPreGamePacketSize] = {};
        std::memset(bytes, 0, sizeof bytes);
        bytes[0] = nm_CreateGame;
        bytes[kPreGameAreaOffset] = static_cast<uint8_t>(c.count);
        bytes[kPreGameAreaOffset + 1] = static_cast<uint8_t>(c.index);
        int at = kCreateGameNamesOffset;
        if (c.raw) {
            std::memcpy(bytes + at, c.raw, c.rawSize);
        } else {
            for (const std::string& n : c.names) {
                std::memcpy(bytes + at, n.c_str(), n.size() + 1);
                at += static_cast<int>(n.size()) + 1;
            }
        }
        PreGameRoster roster;
        roster.count = 77;
        EXPECT_FALSE(ReadCreateGame(bytes, c.length, roster)) << c.what;
        EXPECT_EQ(roster.count, 77) << c.what;
    }
    // A whole block of letters: no name ends within it.
    uint8_t bytes[kPreGamePacketSize];
    std::memset(bytes, 'A', sizeof bytes);
    std::memset(bytes, 0, kGameMsgHeaderSize);
    char name[kPreGameNameBytes] = "keep";
    EXPECT_FALSE(ReadPlayerHello(bytes, kPreGameSentSize, name));
    bytes[0] = nm_CreateGame;
    bytes[kPreGameAreaOffset] = 2;
    bytes[kPreGameAreaOffset + 1] = 1;
    PreGameRoster roster;
    EXPECT_FALSE(ReadCreateGame(bytes, kPreGameSentSize, roster));
    // A hello whose name runs to the block's end, its NUL beyond what came.
    WritePlayerHello(1, "Bob", bytes);
    EXPECT_FALSE(ReadPlayerHello(bytes, kHelloNameOffset + 3, name));
    EXPECT_FALSE(ReadPlayerHello(bytes, kHelloNameOffset, name));
    EXPECT_TRUE(ReadPlayerHello(bytes, kHelloNameOffset + 4, name));
    EXPECT_STREQ(name, "Bob");
    // A record of another kind is not a hello.
    bytes[0] = nm_CreateGame;
    EXPECT_FALSE(ReadPlayerHello(bytes, kPreGameSentSize, name));
}

TEST(OnlineGameSettings, OnlyAWholeBlockTheLocalNetworkAcceptsIsTaken) {
    GameSettings good = {1, kModeDuplicate, 1, 1, 2, 180000, 1500000, 0};
    uint8_t bytes[kGameSettingsSize];
    WriteGameSettingsBytes(good, bytes);
    GameSettings read = {};
    ASSERT_TRUE(ReadOnlineGameSettings(bytes, sizeof bytes, read));
    EXPECT_EQ(read.mode, kModeDuplicate);
    EXPECT_EQ(read.turnTime, 180000);
    GameSettings kept = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(ReadOnlineGameSettings(bytes, kGameSettingsSize - 1, kept)) << "a short block";
    EXPECT_FALSE(ReadOnlineGameSettings(nullptr, 0, kept)) << "no block";
    GameSettings third = good;
    third.mode = 2;
    WriteGameSettingsBytes(third, bytes);
    EXPECT_FALSE(ReadOnlineGameSettings(bytes, sizeof bytes, kept)) << "the third network mode";
    EXPECT_EQ(kept.mode, 7) << "a refused block changes nothing";
}

TEST(MemberData, AShortOrLongBlockGivesAFixedTerminatedCopy) {
    uint8_t info[kPlayerInfoBytes];
    uint8_t longer[60];
    std::memset(longer, 'z', sizeof longer);
    CopyPlayerInfoBytes(longer, sizeof longer, info);
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(info)), static_cast<size_t>(kPlayerInfoTextBytes - 1));
    EXPECT_EQ(PlayerInfoRating(info, 1), 0x7A7A7A7A) << "cut at 44 bytes";
    const uint8_t shorter[] = {'F', 'R', 0};
    CopyPlayerInfoBytes(shorter, sizeof shorter, info);
    EXPECT_STREQ(reinterpret_cast<char*>(info), "FR");
    for (int which = 0; which < 3; ++which) EXPECT_EQ(PlayerInfoRating(info, which), 0) << "zero-padded";
    uint8_t whole[kPlayerInfoBytes] = {'A'};
    whole[kPlayerInfoTextBytes + 4] = 0xDC;  // standard 1500
    whole[kPlayerInfoTextBytes + 5] = 0x05;
    whole[kPlayerInfoTextBytes + 8] = 0xFF;  // Duplicate -1
    whole[kPlayerInfoTextBytes + 9] = 0xFF;
    whole[kPlayerInfoTextBytes + 10] = 0xFF;
    whole[kPlayerInfoTextBytes + 11] = 0xFF;
    CopyPlayerInfoBytes(whole, sizeof whole, info);
    EXPECT_EQ(PlayerInfoRating(info, 1), 1500);
    EXPECT_EQ(PlayerInfoRating(info, 2), -1);
    CopyPlayerInfoBytes(nullptr, 12, info);
    EXPECT_EQ(info[0], 0);
}

TEST(BestWord, BonjourPacksSixLettersAThreeLetterTailAndThenNothing) {
    EXPECT_EQ(PackBestWord(1, "bonjour"), 2 | 15 << 5 | 14 << 10 | 10 << 15 | 15 << 20 | 21 << 25);
    EXPECT_EQ(PackBestWord(2, "bonjour"), 18);
    EXPECT_EQ(PackBestWord(3, "bonjour"), 0);
    EXPECT_EQ(PackBestWord(1, "BonjouR"), PackBestWord(1, "bonjour")) << "a blank's letter in upper case";
    EXPECT_EQ(PackBestWord(1, "a-b"), 1 | 0 << 5 | 2 << 10);
    EXPECT_EQ(PackBestWord(0, "bonjour"), 0);
    EXPECT_EQ(PackBestWord(1, nullptr), 0);
}

class MatchResults : public net_test::NetFixture {};

TEST_F(MatchResults, TheLinesNameTheGameRecordsPlayersBestFirstThenTheChange) {
    CGame game;
    const char* names[] = {"Ana", "Bob", "Cleo"};
    const int scores[] = {210, 388, 17};
    for (int i = 0; i < 3; ++i) {
        game.m_pPlayers[i + 1] = new CPlayer();
        std::strcpy(game.m_pPlayers[i + 1]->m_szName, names[i]);
        game.m_pPlayers[i + 1]->m_nTotal = scores[i];
    }
    char text[2048];
    FormatMatchResults(&game, true, "Ana", kModeStandard, 12, text, sizeof text);
    EXPECT_STREQ(text, "Bob a fait 388\nAna a fait 210\nCleo a fait 17\n"
                       "\r\nAna, votre classement standard a augment\xE9 de 12 point(s)\r\n");
    FormatMatchResults(&game, true, "Ana", kModeDuplicate, -7, text, sizeof text);
    EXPECT_NE(std::string(text).find("\r\nAna, votre classement duplicate a baiss\xE9 de 7 point(s)\r\n"),
              std::string::npos)
        << text;
    FormatMatchResults(&game, false, "Ana", kModeStandard, 12, text, sizeof text);
    EXPECT_NE(std::string(text).find("\xE9" "chou\xE9" "e"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("classement"), std::string::npos);
    char small[20];
    FormatMatchResults(&game, true, "Ana", kModeStandard, 12, small, sizeof small);
    EXPECT_STREQ(small, "Bob a fait 388\n") << "only whole lines, within the buffer";
    game.DeletePlayers();
}

} // namespace
