#include "online_sdk/data_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const ExtAlloc::string& s) {
    return std::string(s.data(), s.size());
}

TEST(DataList, NumbersTravelAsDecimalText) {
    clDataList list;
    list.AddNumber(-5);
    const char* text = nullptr;
    ASSERT_TRUE(list.GetStringItem(0, text));
    EXPECT_STREQ(text, "-5");
    int32_t value = 0;
    ASSERT_TRUE(list.GetLong(0, value));
    EXPECT_EQ(value, -5);
}

TEST(DataList, DecimalConversionKeepsTheLowBitsOfTheOutWidth) {
    struct Case {
        const char* text;
        int32_t asLong;
        uint16_t asShort;
        uint8_t asChar;
    };
    const Case cases[] = {
        {" 12", 12, 12, 12},
        {"12x", 12, 12, 12},
        {"-5", -5, 65531, 251},
        {"70000", 70000, 4464, 112},
        {"4294967295", -1, 65535, 255},
        {"letters", 0, 0, 0},
        {"+7", 7, 7, 7},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        clDataList list;
        list.AddString(c.text);
        int32_t l = 99;
        uint16_t s = 99;
        uint8_t ch = 99;
        EXPECT_TRUE(list.GetLong(0, l)) << c.text;
        EXPECT_TRUE(list.GetShort(0, s)) << c.text;
        EXPECT_TRUE(list.GetChar(0, ch)) << c.text;
        EXPECT_EQ(l, c.asLong) << c.text;
        EXPECT_EQ(s, c.asShort) << c.text;
        EXPECT_EQ(ch, c.asChar) << c.text;
    }
}

TEST(DataList, GettersRefuseOtherKindsAndPositionsPastTheEnd) {
    clDataList list;
    const uint8_t raw[4] = {0, 0, 0, 7};
    list.AddBinary(raw, 4);
    list.Append(new clDataLong(raw));
    int32_t value = 123;
    EXPECT_FALSE(list.GetLong(0, value));
    EXPECT_FALSE(list.GetLong(1, value));
    EXPECT_EQ(value, 123);
    EXPECT_FALSE(list.GetLong(2, value));
    clDataStr str;
    EXPECT_FALSE(list.GetString(2, str));
    clDataList* inner = nullptr;
    EXPECT_FALSE(list.GetListItem(0, inner));
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_NE(list.GetItem(1), nullptr);
}

TEST(DataList, SizedGetStringCutsAndReports) {
    clDataList list;
    list.AddString("abc");
    list.AddString("abcd");
    char buffer[4];
    EXPECT_TRUE(list.GetString(0, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(list.GetString(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    char array[4];
    EXPECT_FALSE(list.GetString(1, array)); // the unsized form takes the array's size
    EXPECT_STREQ(array, "abc");
}

TEST(DataList, GetBytesNeedsTheExactLength) {
    clDataList list;
    const uint8_t bytes[3] = {1, 2, 3};
    list.AddBinary(bytes, 3);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(list.GetBytes(0, out, 2));
    EXPECT_FALSE(list.GetBytes(0, out, 4));
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(list.GetBytes(0, out, 3));
    EXPECT_EQ(out[2], 3);
    const clDataBin* item = nullptr;
    ASSERT_TRUE(list.GetBinaryItem(0, item));
    uint32_t length = 2;
    EXPECT_FALSE(item->ReadBytes(out, length));
    EXPECT_EQ(length, 3u);
}

TEST(DataList, CopiesAreDeepExceptReferences) {
    static const char shared[] = "shared";
    clDataList inner;
    inner.AddString("x");
    clDataList list;
    list.AddList(inner);
    list.Append(new clDataStrRef(shared));
    clDataList copy(list);
    clDataList* copiedInner = nullptr;
    ASSERT_TRUE(copy.GetListItem(0, copiedInner));
    clDataList* originalInner = nullptr;
    ASSERT_TRUE(list.GetListItem(0, originalInner));
    EXPECT_NE(copiedInner, originalInner);
    EXPECT_EQ(static_cast<clDataStrRef*>(copy.GetItem(1))->Text(), shared);
    copy = copy;
    EXPECT_EQ(copy.Count(), 2u);
    list = clDataList();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(copy.Count(), 2u);
}

TEST(DataList, TakeListMovesTheItemOut) {
    clDataList inner;
    inner.AddString("a");
    clDataList list;
    list.AddList(inner);
    list.AddString("b");
    clDataList* holder = new clDataList;
    EXPECT_FALSE(list.TakeList(1, holder));
    ASSERT_TRUE(list.TakeList(0, holder));
    EXPECT_EQ(holder->Count(), 1u);
    EXPECT_EQ(list.GetItem(0), nullptr);
    delete holder;
}

TEST(DataList, SizeAndRenderings) {
    clDataList list;
    list.AddString("ab");
    list.AddString("");
    clDataList inner;
    const uint8_t three[3] = {1, 2, 3};
    inner.AddBinary(three, 3);
    list.AddList(inner);
    EXPECT_EQ(list.Size(), 5u);

    clDataList printed;
    printed.AddString("a");
    printed.AddString("b");
    printed.AddList(clDataList());
    ExtAlloc::string text;
    printed.PrintToText(text);
    EXPECT_EQ(Text(text), "[\"a\" \"b\" []]");

    struct Case {
        std::vector<uint8_t> bytes;
        const char* shown;
    };
    const Case cases[] = {{{0xFF}, " b-1 "},
                          {{0x01, 0x02}, " b513 "},
                          {{0xFE, 0xFF, 0xFF, 0xFF}, " b-2 "},
                          {{1, 2, 3}, "... 3 ..."}};
    for (const Case& c : cases) {
        clDataBin bin(c.bytes.data(), c.bytes.size());
        ExtAlloc::string shown;
        bin.PrintToText(shown);
        EXPECT_EQ(Text(shown), c.shown);
    }

    clDataList dumped;
    dumped.AddString("t");
    const uint8_t raw[4] = {0xFF, 0xFF, 0xFF, 0xFE};
    dumped.Append(new clDataLong(raw));
    clDataList nested;
    nested.AddString("n");
    dumped.AddList(nested);
    ExtAlloc::string dump, deep;
    dumped.Dump(dump, 0);
    dumped.DumpDeep(deep, 0);
    EXPECT_EQ(Text(dump), "[\n  String->{t}\n  Long->{-2}\n]\n");
    EXPECT_EQ(Text(deep), "[\n  String->{t}\n  Long->{-2}\n  [\n    String->{n}\n  ]\n]\n");
}

TEST(DataList, ReferencesForwardToTheirTarget) {
    clDataStr target("hello");
    clDataList list;
    list.Append(new clDataRef(&target));
    EXPECT_EQ(list.Size(), 5u);
    ExtAlloc::string text;
    list.PrintToText(text);
    EXPECT_EQ(Text(text), "[\"hello\" ]");
    EXPECT_EQ(list.GetItem(0)->Kind(), kDataRef);
}

TEST(DataList, PositionalAccessFromBothEnds) {
    clDataList list;
    for (int i = 0; i < 9; i++) list.AddNumber(i);
    for (unsigned i = 0; i < 9; i++) {
        int32_t value = -1;
        ASSERT_TRUE(list.GetLong(i, value));
        EXPECT_EQ(value, int32_t(i));
    }
}

} // namespace
