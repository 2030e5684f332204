// The lobby directory and the member lists: order of arrival, one entry per name or id, and
// what each list owns.
#include "netplay/lobby_directory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Kind keeps its default of 0, which marks the record as a room.
std::unique_ptr<LobbyRoom> Room(int32_t group, int32_t parent, const char* name) {
    auto room = std::make_unique<LobbyRoom>();
    room->groupId = group;
    room->parentId = parent;
    room->name = name;
    return room;
}

std::unique_ptr<LobbyGame> Game(int32_t group, int32_t parent, const char* name) {
    auto game = std::make_unique<LobbyGame>();
    // Needed because kind defaults to 0: AddGame copies it to the node, and FindRecordById would
    // otherwise look for the game among the rooms.
    game->kind = 1;
    game->groupId = group;
    game->parentId = parent;
    game->name = name;
    return game;
}

std::unique_ptr<PlayerInfoData> Info(const char* text) {
    auto data = std::make_unique<PlayerInfoData>();
    // Text longer than 31 characters is cut and still terminated.
    std::snprintf(data->info.text, sizeof data->info.text, "%s", text);
    return data;
}

TEST(MemberList, OneEntryPerNameInTheOrderOfArrival) {
    CMemberList list;
    list.AddMember("Camille", nullptr, 5);
    list.AddMember("Bruno", nullptr, 5);
    // Finds the first entry and adds nothing, so Camille keeps place 0 and Bruno place 1.
    list.AddMember("Camille", nullptr, 5);
    list.AddMember("camille", nullptr, 5); // names compare exactly
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetAt(0)->name, "Camille");
    EXPECT_EQ(list.GetAt(1)->name, "Bruno");
    EXPECT_EQ(list.GetAt(2)->name, "camille");
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.Find("Camille")->groupCount, 1) << "the same group twice is held once";
}

TEST(MemberList, AMemberLeavesWithItsLastGroupOnly) {
    CMemberList list;
    for (int32_t group : {3, 7, 9}) list.AddMember("Camille", nullptr, group);
    // This pointer is used across the removals below, which holds while the member has a group
    // left; after the last one goes, only the list is asked.
    LobbyMember* member = list.Find("Camille");
    ASSERT_EQ(member->groupCount, 3);
    list.RemoveMemberGroup("Camille", 7);
    ASSERT_EQ(member->groupCount, 2);
    EXPECT_EQ(member->groupIds[0], 3);
    EXPECT_EQ(member->groupIds[1], 9) << "the others keep their order";
    list.RemoveMemberGroup("Camille", 42); // a group it does not hold changes nothing
    EXPECT_EQ(member->groupCount, 2);
    list.RemoveMemberGroup("Camille", 3);
    EXPECT_EQ(list.Count(), 1);
    list.RemoveMemberGroup("Camille", 9);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find("Camille"), nullptr);
}

TEST(MemberList, TenGroupsAtMostAndTheDataReplacedNotLeaked) {
    CMemberList list;
    // Ids 1 to 10 fill the slots; 11 and 12 find them full and are dropped.
    for (int32_t group = 1; group <= 12; ++group) list.AddMember("Camille", nullptr, group);
    EXPECT_EQ(list.Find("Camille")->groupCount, kMemberGroupIds);
    // Group 1 is already held, so this call changes the data alone.
    list.AddMember("Camille", Info("premier"), 1);
    list.AddMember("Camille", nullptr, 2); // no new data keeps the old
    EXPECT_STREQ(list.Find("Camille")->Data<PlayerInfoData>()->info.text, "premier");
    EXPECT_TRUE(list.SetMemberData("Camille", Info("second")));
    EXPECT_STREQ(list.Find("Camille")->Data<PlayerInfoData>()->info.text, "second");
    // The record passed in is owned by the parameter, so it is freed even though no member takes
    // it.
    EXPECT_FALSE(list.SetMemberData("Absent", Info("x")));
    // Data casts dynamically, so asking for another type gives null instead of a misread record.
    EXPECT_EQ(list.Find("Camille")->Data<FriendRecord>(), nullptr) << "the data is of its list's kind";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(PlayerInfo, AnyBlockBecomesTheFixed44BytesWithItsTextEnded) {
    uint8_t full[kPlayerInfoBlockSize];
    // No byte is zero, so the text has no end of its own and the reader has to supply it.
    std::memset(full, 'x', sizeof full);
    full[32] = 0xDC; // 1500 little-endian
    full[33] = 0x05;
    full[34] = full[35] = 0;
    PlayerInfoBlock info = ReadPlayerInfoBlock(full, kPlayerInfoBlockSize);
    // Byte 31 was also 'x'; the terminator takes its place, leaving 31 characters.
    EXPECT_EQ(std::strlen(info.text), size_t(kPlayerInfoTextSize - 1));
    EXPECT_EQ(info.overallRating, 1500);
    // Only ten bytes are read, so the rating set at byte 32 is not reached and stays 0.
    PlayerInfoBlock shortOne = ReadPlayerInfoBlock(full, 10);
    EXPECT_EQ(std::strlen(shortOne.text), 10u);
    EXPECT_EQ(shortOne.overallRating, 0);
    // A null pointer is accepted whatever the length says.
    EXPECT_EQ(ReadPlayerInfoBlock(nullptr, 44).standardRating, 0);
    uint8_t written[kPlayerInfoBlockSize];
    // A negative value shows that the sign survives the trip through four separate bytes.
    info.duplicateRating = -7;
    WritePlayerInfoBlock(info, written);
    PlayerInfoBlock back = ReadPlayerInfoBlock(written, kPlayerInfoBlockSize);
    EXPECT_EQ(back.duplicateRating, -7);
    EXPECT_STREQ(back.text, info.text);
}

TEST(Directory, RecordsLiveInTheirParentsListsAndHaveNodesOfTheirOwn) {
    LobbyDirectory directory;
    directory.FindOrAddGroup(0);
    directory.AddRoom(Room(10, 0, "Salle A"));
    directory.AddRoom(Room(11, 0, "Salle B"));
    // The parent is room 10, not the top level, so the record goes to node 10's games and node 20
    // is made beside it.
    directory.AddGame(Game(20, 10, "G"));
    LobbyGroup* top = directory.FindGroup(0);
    ASSERT_EQ(top->rooms.Count(), 2);
    EXPECT_EQ(top->rooms.GetAt(0)->name, "Salle A");
    EXPECT_EQ(top->rooms.GetAt(1)->name, "Salle B");
    EXPECT_EQ(directory.FindGame(10, 20)->name, "G");
    EXPECT_EQ(directory.FindGame(11, 20), nullptr) << "the right id under the wrong parent";
    EXPECT_EQ(directory.FindRoom(0, 20), nullptr) << "a game is no room";
    ASSERT_NE(directory.FindGroup(20), nullptr);
    EXPECT_EQ(directory.FindGroup(20)->parentId, 10);
    // Pointers are compared, not contents: both routes must reach the same record.
    EXPECT_EQ(directory.FindRecordById(20), directory.FindGame(10, 20));
    EXPECT_EQ(directory.FindRecordById(11), directory.FindRoom(0, 11));
    EXPECT_EQ(directory.FindRecordById(99), nullptr);
    EXPECT_EQ(directory.FindOrAddGroup(20), directory.FindGroup(20)) << "one node per id";
    // Same id and parent as before, so the old record is freed and the count stays 1.
    directory.AddGame(Game(20, 10, "G bis"));
    EXPECT_EQ(directory.FindGroup(10)->games.Count(), 1) << "a repeat replaces its record";
    EXPECT_EQ(directory.FindGame(10, 20)->name, "G bis");
}

TEST(Directory, RemovingAGameTakesItsRecordAndItsNode) {
    LobbyDirectory directory;
    // Node 0 is not made beforehand; AddRoom makes the missing parent itself.
    directory.AddRoom(Room(10, 0, "Salle"));
    directory.AddGame(Game(20, 10, "G"));
    directory.AddGame(Game(21, 10, "H"));
    directory.AddMemberToGroup("Camille", 20, 10);
    directory.RemoveGroup(20);
    EXPECT_EQ(directory.FindGame(10, 20), nullptr);
    EXPECT_EQ(directory.FindGroup(20), nullptr);
    // Only id 20 was removed, so node 10 and its other game stay.
    ASSERT_EQ(directory.FindGroup(10)->games.Count(), 1);
    EXPECT_EQ(directory.FindGroup(10)->games.GetAt(0)->name, "H");
}

TEST(Directory, ASubtreeGoesDepthFirstAndItsRootStaysEmpty) {
    LobbyDirectory directory;
    directory.AddRoom(Room(10, 0, "Salle"));
    directory.AddRoom(Room(12, 0, "Autre"));
    directory.AddGame(Game(20, 10, "G"));
    // A game under a game gives the chain 10, 20, 30, so the removal has to go down two levels.
    directory.AddGame(Game(30, 20, "sous-partie"));
    directory.AddMemberToGroup("Camille", 10, 0);
    directory.AddMemberToGroup("Bruno", 20, 10);
    // Node 30 is erased while 20 is being emptied, then 20 itself, and last node 10 loses its
    // lists and members but stays.
    directory.RemoveSubtree(10);
    ASSERT_NE(directory.FindGroup(10), nullptr) << "the room's own node keeps its place";
    EXPECT_EQ(directory.FindGroup(10)->games.Count(), 0);
    EXPECT_EQ(directory.FindGroup(10)->members.Count(), 0);
    EXPECT_EQ(directory.FindGroup(20), nullptr);
    EXPECT_EQ(directory.FindGroup(30), nullptr);
    EXPECT_NE(directory.FindRoom(0, 10), nullptr) << "its record is its parent's";
    // Room 12 is a sibling under group 0, outside the removed branch.
    EXPECT_NE(directory.FindRoom(0, 12), nullptr);
}

TEST(Directory, AMemberOfAMissingGroupMakesItsNode) {
    LobbyDirectory directory;
    // Node 40 is made with parent 10, although no group 10 has been added.
    directory.AddMemberToGroup("Camille", 40, 10);
    // The second call finds both the node and the member, so the count below is 1.
    directory.AddMemberToGroup("Camille", 40, 10);
    ASSERT_NE(directory.FindGroup(40), nullptr);
    EXPECT_EQ(directory.FindGroup(40)->parentId, 10);
    EXPECT_EQ(directory.FindGroup(40)->members.Count(), 1);
}

TEST(Directory, AGameReadsItsSettingsOnlyWhenTheyAreValid) {
    LobbyGame game;
    GameSettings settings;
    EXPECT_FALSE(game.GetSettings(settings)) << "no block";
    game.config.assign(16, 0);
    EXPECT_FALSE(game.GetSettings(settings)) << "a block shorter than 32 bytes";
    // In block order: language, mode, rated, timed, timing mode, turn time, game time and session
    // marker.
    const int32_t fields[8] = {1, 0, 1, 1, 1, 0, 600000, 0};
    game.config.assign(32, 0);
    for (int i = 0; i < 8; ++i) std::memcpy(game.config.data() + 4 * i, &fields[i], 4);
    ASSERT_TRUE(game.GetSettings(settings));
    EXPECT_EQ(settings.ratedGame, 1);
    EXPECT_EQ(settings.gameTime, 600000);
    int32_t badMode = 2;
    // Offset 4 is the mode. The other fields stay valid, so the refusal comes from this one alone.
    std::memcpy(game.config.data() + 4, &badMode, 4);
    EXPECT_FALSE(game.GetSettings(settings)) << "a mode this program does not play";
}

} // namespace
