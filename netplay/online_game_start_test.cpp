// The online game's start: the pre-game records written and read back, the best-word packing
// and the final results text.
#include "netplay/online_game_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/player.h"
#include "netplay/netplay_test_support.h"
#include "netplay/online_handlers.h"

namespace {

// The records as written here are what the peer link's readers take back.
TEST(PreGameWriters, AHelloAndARosterComeBackThroughThePeerLinksReaders) {
    uint8_t bytes[kPreGamePacketSize];
    WritePlayerHello(3, "Bernadette", bytes);
    EXPECT_EQ(GameMsgId(bytes), nm_PlayerHello);
    EXPECT_EQ(GameMsgSender(bytes), 3);
    // The buffer starts as "x", so the comparison below passes only if the parser really writes
    // the name.
    char name[kPreGameNameLength + 1] = "x";
    ASSERT_TRUE(ParsePlayerHello(bytes, kPreGameSentSize, name));
    EXPECT_STREQ(name, "Bernadette");
    // This name has 16 characters, one more than a record keeps, so the final "s" is lost.
    WritePlayerHello(3, "UnNomDeSeizeCars", bytes);
    ASSERT_TRUE(ParsePlayerHello(bytes, kPreGameSentSize, name));
    EXPECT_STREQ(name, "UnNomDeSeizeCar") << "a name is cut to 15 characters";

    const char* names[] = {"Ana", "Bob", "UnNomDeSeizeCars"};
    // Three names with index 2: the count and the index travel in two separate bytes ahead of the
    // names.
    WriteCreateGame(0, 3, 2, names, bytes);
    int count = 0, index = 0;
    char read[kMaxNetPlayers][kPreGameNameLength + 1] = {};
    ASSERT_TRUE(ParseCreateGame(bytes, kPreGameSentSize, &count, &index, read));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(read[0], "Ana");
    EXPECT_STREQ(read[1], "Bob");
    EXPECT_STREQ(read[2], "UnNomDeSeizeCar");

    WritePlayerHelloReply(0, 4, bytes);
    EXPECT_EQ(GameMsgId(bytes), nm_PlayerHelloReply);
    // The reply carries the index twice, in the first two bytes of the area.
    EXPECT_EQ(bytes[kPreGameAreaOffset], 4);
    EXPECT_EQ(bytes[kPreGameAreaOffset + 1], 4);
}

TEST(PreGameWriters, SixteenLongNamesFitInTheSentPart) {
    std::vector<std::string> long_names;
    std::vector<const char*> names;
    // "Joueur" plus nine letters makes 15 characters, the longest name kept. With its NUL each
    // takes 16 bytes, so the sixteen names fill 256 bytes.
    for (int i = 0; i < kMaxNetPlayers; ++i) long_names.push_back("Joueur" + std::string(9, static_cast<char>('a' + i)));
    // The pointers are taken only once the vector has stopped growing; a reallocation would move
    // the strings and could leave earlier c_str() pointers dangling.
    for (const std::string& n : long_names) names.push_back(n.c_str());
    uint8_t bytes[kPreGamePacketSize];
    WriteCreateGame(0, kMaxNetPlayers, 15, names.data(), bytes);
    int count = 0, index = 0;
    char read[kMaxNetPlayers][kPreGameNameLength + 1] = {};
    ASSERT_TRUE(ParseCreateGame(bytes, kPreGameSentSize, &count, &index, read));
    // Names are packed one behind the other, so the last one reads back right only if the fifteen
    // before it took the expected lengths.
    EXPECT_STREQ(read[15], long_names[15].c_str());
}

TEST(BestWord, BonjourPacksSixLettersAThreeLetterTailAndThenNothing) {
    // Five bits per letter with a = 1, the first letter lowest: b 2, o 15, n 14, j 10, o 15, u 21.
    EXPECT_EQ(PackBestWord(1, "bonjour"), 2 | 15 << 5 | 14 << 10 | 10 << 15 | 15 << 20 | 21 << 25);
    // The second group starts at the seventh letter, here only r, which is 18.
    EXPECT_EQ(PackBestWord(2, "bonjour"), 18);
    // The third group would start at offset 12, past the word's seven letters.
    EXPECT_EQ(PackBestWord(3, "bonjour"), 0);
    EXPECT_EQ(PackBestWord(1, "BonjouR"), PackBestWord(1, "bonjour")) << "a blank's letter in upper case";
    // A character that is no letter keeps its place with code 0, so b still lands in the third
    // slot.
    EXPECT_EQ(PackBestWord(1, "a-b"), 1 | 0 << 5 | 2 << 10);
    EXPECT_EQ(PackBestWord(0, "bonjour"), 0);
    EXPECT_EQ(PackBestWord(1, nullptr), 0);
}

class MatchResults : public net_test::NetFixture {};

TEST_F(MatchResults, TheLinesNameTheGameRecordsPlayersBestFirstThenTheChange) {
    CGame game;
    const char* names[] = {"Ana", "Bob", "Cleo"};
    const int scores[] = {210, 388, 17};
    // The game comes with its first two players; the third is added.
    game.m_pPlayers[3] = new CPlayer();
    // Player slots count from 1, so the names and scores at 0 to 2 go to slots 1 to 3.
    for (int i = 0; i < 3; ++i) {
        std::strcpy(game.m_pPlayers[i + 1]->m_szName, names[i]);
        game.m_pPlayers[i + 1]->m_nTotal = scores[i];
    }
    char text[2048];
    FormatMatchResults(&game, true, "Ana", kModeStandard, 12, text, sizeof text);
    EXPECT_STREQ(text, "Bob a fait 388\nAna a fait 210\nCleo a fait 17\n"
                       "\r\nAna, votre classement standard a augment\xE9 de 12 point(s)\r\n");
    // A negative change picks the falling text and is printed without its sign: -7 gives 7.
    FormatMatchResults(&game, true, "Ana", kModeDuplicate, -7, text, sizeof text);
    EXPECT_NE(std::string(text).find("\r\nAna, votre classement duplicate a baiss\xE9 de 7 point(s)\r\n"),
              std::string::npos)
        << text;
    // A refused submission ends the text with its own line, and the rating change is not written.
    FormatMatchResults(&game, false, "Ana", kModeStandard, 12, text, sizeof text);
    // The literal is split because a hex escape takes every hex digit after it: the c and the e
    // would otherwise join \xE9.
    EXPECT_NE(std::string(text).find("\xE9" "chou\xE9" "e"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("classement"), std::string::npos);
    // Bob's line is 15 characters. A second line of 15 would need 30 plus the NUL, so 20 bytes
    // hold just the first.
    char small[20];
    FormatMatchResults(&game, true, "Ana", kModeStandard, 12, small, sizeof small);
    EXPECT_STREQ(small, "Bob a fait 388\n") << "only whole lines, within the buffer";
    game.DeletePlayers();
}

} // namespace
