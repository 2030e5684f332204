// Tests of the panel labels: records, layout on a drawing surface, hit tests and states.
#include "launcher/labels.h"

#include <cmath>

#include "launcher/composite_images.h"
#include "launcher/test_fixture.h"

// A surface with fixed metrics: each character is 0.6 x size wide and the text 1.2 x size high.
class CFixedSurface : public CLabelSurface {
public:
    struct Drawn {
        LONG x, y;
        std::string text, font;
        LONG size, color;
        bool bold, italic;
    };
    std::vector<Drawn> drawn;
    std::string font;
    LONG size = 10, color = 0;
    bool bold = false, italic = false;
    LONG largestSize = 200;

    bool SetFontName(const std::string& name) override {
        font = name;
        return true;
    }
    bool SetFontBold(bool b) override {
        bold = b;
        return true;
    }
    bool SetFontItalic(bool i) override {
        italic = i;
        return true;
    }
    bool SetFontSize(LONG points) override {
        if (points <= 0 || points > largestSize) return false;
        size = points;
        return true;
    }
    LONG FontSize() const override { return size; }
    bool SetTextColor(LONG c) override {
        color = c;
        return true;
    }
    bool MeasureText(const std::string& text, double* width, double* height) override {
        *width = 0.6 * size * static_cast<double>(text.size());
        *height = 1.2 * size;
        return true;
    }
    bool DrawText(LONG x, LONG y, const std::string& text) override {
        drawn.push_back({x, y, text, font, size, color, bold, italic});
        return true;
    }
};

class LabelsTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        labels.LoadDefaultFromRawString(
            "Default,0,0,,Verdana,20,0,0,&H00FFFFFF&,&H000000FF&,&H0000FFFF&,,Nothing,Always");
        CurrentPage = 1;
    }
    uLabels labels;
    CFixedSurface surface;
};

TEST_F(LabelsTest, LayoutFontsAndColoursByState) {
    uLabel* centred = labels.Add("Hello\\n,100,50,CENTER,Sans,10,True,0,65535,&H00FF0000&,3,,ChangePage(2),");
    uLabel* plain = labels.Add("Abc,10,10,LEFT,,,,,,,,,,");
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(centred->Width, 0); // not measured before the first draw
    labels.BlendAllToDC(surface);
    ASSERT_EQ(surface.drawn.size(), 2u);
    // "Hello\n" (7 characters, the caption is not expanded) at size 10: 42 x 12, centred on (100, 50).
    EXPECT_EQ(surface.drawn[0].text, "Hello\\n");
    EXPECT_EQ(centred->Width, 42);
    EXPECT_EQ(centred->Height, 12);
    EXPECT_EQ(surface.drawn[0].x, 79);
    EXPECT_EQ(surface.drawn[0].y, 44);
    EXPECT_EQ(surface.drawn[0].font, "Sans");
    EXPECT_TRUE(surface.drawn[0].bold);
    EXPECT_EQ(surface.drawn[0].color, 0x0000FFFF); // 65535 as a decimal number is &H0000FFFF&
    // The second label sets its own font again: the defaults.
    EXPECT_EQ(surface.drawn[1].font, "Verdana");
    EXPECT_EQ(surface.drawn[1].size, 20);
    EXPECT_FALSE(surface.drawn[1].bold);
    EXPECT_EQ(surface.drawn[1].color, 0x00FFFFFF);
    // Hover and pressed colours.
    for (LONG s : {eStateHover, eStatePressed}) {
        surface.drawn.clear();
        centred->state = s;
        labels.BlendAllToDC(surface);
        EXPECT_EQ(surface.drawn[0].color, s == eStateHover ? 0x00FF0000 : 3);
    }
}

TEST_F(LabelsTest, RefusedFontSizeFallsBackToAnEstimate) {
    surface.largestSize = 30;
    uLabel* big = labels.Add("Wide,0,0,LEFT,,99,,,,,,,,");
    ASSERT_NE(big, nullptr);
    surface.size = 12;
    labels.BlendAllToDC(surface);
    EXPECT_EQ(big->Height, 12);
    EXPECT_EQ(big->Width, 48);
    ASSERT_EQ(surface.drawn.size(), 1u); // drawn all the same
}

TEST_F(LabelsTest, HitBoxFollowsTheMeasuredSize) {
    uLabel* label = labels.Add("Go,10,10,LEFT,,10,,,,,,,ChangePage(2),IfPage(1)");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(labels.HasMouse(10, 10)); // 0 x 0 before drawing: only the reference point
    EXPECT_FALSE(labels.HasMouse(11, 10));
    labels.BlendAllToDC(surface);
    EXPECT_TRUE(labels.HasMouse(22, 22)); // 12 x 12 box, bounds inclusive
    EXPECT_FALSE(labels.HasMouse(23, 22));
    EXPECT_TRUE(labels.ExecuteAction(15, 15));
    EXPECT_EQ(CurrentPage, 2);
    // Invisible now: not drawn, not hit, and keeps the size of its last drawing.
    surface.drawn.clear();
    labels.BlendAllToDC(surface);
    EXPECT_TRUE(surface.drawn.empty());
    EXPECT_EQ(label->Width, 12);
    EXPECT_FALSE(labels.HasMouse(15, 15));
}

TEST_F(LabelsTest, RecordWarnings) {
    struct Case {
        const char* record;
        bool added;
        const char* message;
    } cases[] = {
        {"a,b,c", false,
         "There is an Invalid String Structure please try the following :\r\n\r\nLabelX=Caption,"},
        {"x,1,1,NOWHERE,,,,,,,,,,", false, "An Invalid Alignement was provided."},
        {"x,1,1,,,big,,,,,,,,", true, "An Invalid Number was provided for Font Size"},
        {"x,1,1,,,,maybe,,,,,,,", true, "An Invalid Flag was provided for Bold"},
    };
    for (const Case& c : cases) {
        host.boxes.clear();
        EXPECT_EQ(labels.Add(c.record) != nullptr, c.added) << c.record;
        ASSERT_EQ(host.boxes.size(), 1u) << c.record;
        EXPECT_NE(host.boxes[0].text.find(c.message), std::string::npos) << host.boxes[0].text;
    }
    uLabel* kept = labels.item(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->FontSize, 20); // the default stays
}
