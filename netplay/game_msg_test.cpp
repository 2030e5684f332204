// The byte forms of the game records and staging messages, written out by hand from their
// field tables, and the sizes and routing rules by id.
#include "netplay/game_msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "netplay/lan_session.h"
#include "netplay/netplay_test_support.h"

namespace {

// Builds the expected bytes of game records and staging messages by hand from little-endian words,
// padded texts and zero runs, then compares them with what the writers produce. The helpers here
// do not use the program's own byte functions, so an error in those cannot hide in the expected
// values. One test instead takes its record from a simulated two-machine game, and the size and
// rule table is checked by id.
std::vector<uint8_t> Le(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    // The lowest byte goes first: 0x11223344 becomes 44 33 22 11.
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(w >> (8 * b)));
    return out;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The text must not be longer than its field: field - n is unsigned and would wrap to a huge
// count.
void AppendText(std::vector<uint8_t>& to, const char* text, size_t field) {
    size_t n = std::strlen(text);
    to.insert(to.end(), text, text + n);
    to.insert(to.end(), field - n, 0);
}

TEST(GameMsgTest, SizesAndRulesById) {
    struct Case {
        int32_t id;
        int size;
        bool relayed;
        bool background;
    } cases[] = {{0, 508, false, false},  {1, 508, false, false}, {2, 508, false, false},
                 {19, 73, true, false},   {20, 73, true, false},  {21, 73, true, false},
                 {38, 488, true, true},   {57, 8, true, true},    {58, 8, true, true},
                 {76, 8, false, true},    {77, 8, false, true},   {5, 0, false, false},
                 {0x12002, 0, false, false}, {-1, 0, false, false}};
    // The last three rows are ids without a rule, among them the staging id 0x12002, and expect
    // size 0 and both flags false.
    for (const Case& c : cases) {
        EXPECT_EQ(GameMsgSizeOfId(c.id), c.size) << c.id;
        EXPECT_EQ(IsRelayedGameMsg(c.id), c.relayed) << c.id;
        EXPECT_EQ(IsBackgroundGameMsg(c.id), c.background) << c.id;
    }
}

TEST(GameMsgTest, ControlAndChatRecordsByteForByte) {
    uint8_t control[8];
    WriteControlPacket(GAME_MSGID_PLAYERLOST, 0, control);
    EXPECT_EQ(std::vector<uint8_t>(control, control + 8), (std::vector<uint8_t>{77, 0, 0, 0, 0, 0, 0, 0}));
    // The same buffer is written again, with a nonzero sender this time, so that the second word
    // is checked too.
    WriteControlPacket(GAME_MSGID_ABORT, 2, control);
    EXPECT_EQ(std::vector<uint8_t>(control, control + 8), (std::vector<uint8_t>{57, 0, 0, 0, 2, 0, 0, 0}));

    uint8_t chat[kChatPacketSize];
    WriteChatPacket(1, "Salut \xE0 tous", chat);
    std::vector<uint8_t> expected = {38, 0, 0, 0, 1, 0, 0, 0};
    // The 8 header bytes and the 480-byte field make up the 488 of the record.
    AppendText(expected, "Salut \xE0 tous", 480);
    EXPECT_EQ(std::vector<uint8_t>(chat, chat + kChatPacketSize), expected) << "Windows-1252 text, zero-padded";
    std::string longText(600, 'q');
    WriteChatPacket(0, longText.c_str(), chat);
    // The 600 characters are cut so that a NUL still fits in the 480-byte field.
    EXPECT_EQ(std::strlen(ChatPacketText(chat)), 479u) << "cut to 479 and its NUL";
}

class RecordBytesTest : public net_test::NetFixture {};

TEST_F(RecordBytesTest, TheFirstRackRecordAsTheExchangeSendsIt) {
    net_test::NetworkOfMachines net(2, kGameClassic);
    net.SetUpGames();
    // An assertion, since the records examined below exist only if the rack exchange went through.
    ASSERT_TRUE(net.RunFirstRacks());
    std::vector<net_test::SentRecord> sent = net_test::OwnRecords(net.Session(1), GAME_MSGID_FIRSTRACK);
    ASSERT_EQ(sent.size(), 2u);
    // The rack is read from the running game, so the test does not depend on fixed rack contents.
    const char* rack = net.Game(1)->PlayerAt(2)->m_Rack;
    // The parts add up to the record size: 12 bytes for these words, then 16, 7, 14 and 24, which
    // makes 73.
    std::vector<uint8_t> expected = Le({19, 1, 0}); // id, sender, kind (not set)
    expected.insert(expected.end(), 16, 0);           // word
    expected.insert(expected.end(), rack, rack + 7);  // rack
    expected.insert(expected.end(), 14, 0);           // the rest of its 21 bytes
    Append(expected, Le({7, 0xFFFFFFFFu, 0, 0, 0, 0})); // length, score -1, column, row, direction, clock
    // Checks the hand-built record itself first, so a slip in the parts above is not taken for a
    // wrong record.
    ASSERT_EQ(expected.size(), 73u);
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_EQ(sent[0].target, 0) << "a client sends to the host";
}

TEST(StageMessageTest, TheSlotTableAndTheChatByteForByte) {
    StageSlot slots[kStageSlots];
    // Empty slots carry id -1, which appears in the bytes as 0xFFFFFFFF.
    for (StageSlot& s : slots) s = StageSlot{0, {}, -1};
    slots[0].state = 0x12;
    std::strcpy(slots[0].name, "Ana_0");
    slots[0].id = 0x11223344;
    slots[1].state = 0x02;
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow:
    // without the break, the "a" would join \xE9.
    std::strcpy(slots[1].name, "B\xE9" "a_1");
    slots[1].id = 7;
    uint8_t bytes[kStageDataSize];
    WriteStageData(slots, bytes);
    std::vector<uint8_t> expected = Le({0x12002, 0});
    Append(expected, Le({0x12}));
    AppendText(expected, "Ana_0", 20);
    Append(expected, Le({0x11223344}));
    Append(expected, Le({0x02}));
    AppendText(expected, "B\xE9" "a_1", 20);
    Append(expected, Le({7}));
    // The 14 unused slots are written out as well. Each slot takes 4 + 20 + 4 = 28 bytes, so 16
    // slots and the 8-byte header make 456.
    for (int i = 2; i < 16; ++i) {
        Append(expected, Le({0}));
        expected.insert(expected.end(), 20, 0);
        Append(expected, Le({0xFFFFFFFFu}));
    }
    ASSERT_EQ(expected.size(), 456u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kStageDataSize), expected);

    // A name that fills its field is ended inside it on reading.
    std::memset(bytes + 8 + 4, 'Z', 20);
    StageSlot read[kStageSlots];
    ReadStageData(bytes, read);
    // All 20 bytes of the field were overwritten, its NUL included, so reading keeps 19 characters
    // and ends the name in the last byte.
    EXPECT_EQ(std::string(read[0].name), std::string(19, 'Z'));
    // The next slot still reads correctly after the overfilled name.
    EXPECT_EQ(read[1].id, 7);

    uint8_t chat[kStageChatSize];
    WriteStageChat(std::string(600, 'c').c_str(), chat);
    // This message has a single word before its text, unlike the chat record with its id and
    // sender; the total is 4 + 479 + 1 + 4 = 488 bytes.
    std::vector<uint8_t> chatExpected = Le({0x12008});
    chatExpected.insert(chatExpected.end(), 479, 'c');
    chatExpected.insert(chatExpected.end(), 1 + 4, 0); // the NUL, then the reserved word
    EXPECT_EQ(std::vector<uint8_t>(chat, chat + kStageChatSize), chatExpected) << "a 600-character text goes as 479";
}

} // namespace
