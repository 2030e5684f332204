// Tests of the panel images: records, bitmap sizes, layers, hit tests and states.
#include "launcher/composite_images.h"

#include "launcher/test_fixture.h"

class ImagesTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        WriteBitmap("Gfx/Button.bmp", 51, 3);
        WriteBitmap("Gfx/Button_Click.bmp", 51, 3, "blue");
        images.LoadDefaultFromRawString("Button,0,0,CENTER,Gfx,,Nothing,Always");
        CurrentPage = 1;
    }
    CompositeImages images;
};

TEST_F(ImagesTest, BitmapSizesFromAnIndependentMaker) {
    WriteBitmap("a.bmp", 7, 5);
    WriteFile("b.bmp", "BM not really");
    LONG w = 0, h = 0;
    ASSERT_TRUE(ReadBitmapFileSize(folder + "\\a.bmp", &w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_FALSE(ReadBitmapFileSize(folder + "\\b.bmp", &w, &h));
    EXPECT_FALSE(ReadBitmapFileSize(folder + "\\none.bmp", &w, &h));
}

TEST_F(ImagesTest, RecordsAndTheirWarnings) {
    CompositeImage* ok = images.Add(",100,10,,,,ChangePage(2),IfPage(1)");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Width, 51);
    EXPECT_EQ(ok->GfxPath(), folder + "\\Gfx\\");
    EXPECT_EQ(host.boxes.size(), 0u);
    struct Case {
        const char* record;
        const char* message;
    } cases[] = {
        {"a,b", "There is an Invalid String Structure"},
        {",1,1,MIDDLE,,,,", "An Invalid Alignement was provided."},
        {",1,1,,NoSuchFolder,,,", "An Invalid GRAPHIC Path for Composite image was provided."},
        {"Missing,1,1,,,,,", "Unable to find one of the following files for Composite image Missing"},
        {",x,1,,,,,", "An Invalid Number was provided for X"},
    };
    for (const Case& c : cases) {
        host.boxes.clear();
        images.Add(c.record);
        ASSERT_FALSE(host.boxes.empty()) << c.record;
        EXPECT_NE(host.boxes[0].text.find(c.message), std::string::npos) << host.boxes[0].text;
    }
    EXPECT_EQ(images.Count(), 2); // the bad number keeps the default and the image
}

TEST_F(ImagesTest, LayersFallBackToTheNormalPicture) {
    CompositeImage* image = images.Add(",100,10,,,,ChangePage(2),");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->LayerSourceFile(eStateNormal), folder + "\\Gfx\\Button.bmp");
    EXPECT_EQ(image->LayerSourceFile(eStatePressed), folder + "\\Gfx\\Button_Click.bmp");
    EXPECT_EQ(image->LayerSourceFile(eStateHover), folder + "\\Gfx\\Button.bmp");
}

TEST_F(ImagesTest, HitsNeedVisibilityAndAnAction) {
    CompositeImage* active = images.Add(",100,10,,,,ChangePage(2),IfPage(1)");
    CompositeImage* inert = images.Add(",100,10,,,,,");
    ASSERT_NE(active, nullptr);
    ASSERT_NE(inert, nullptr);
    EXPECT_EQ(active->DrawPosition().x, 74);
    EXPECT_TRUE(images.HasMouse(75, 10));
    EXPECT_FALSE(images.HasMouse(74, 10));
    EXPECT_TRUE(images.ChangeState(125, 10, eStateHover));
    EXPECT_EQ(active->state, eStateHover);
    EXPECT_EQ(inert->state, eStateNormal);
    EXPECT_FALSE(images.ChangeState(125, 10, eStateHover)); // no change the second time
    EXPECT_TRUE(images.ChangeState(126, 10, eStateHover));  // moved off: back to normal
    EXPECT_EQ(active->state, eStateNormal);
    EXPECT_TRUE(images.ExecuteAction(100, 10));
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_FALSE(images.HasMouse(100, 10)); // invisible on page 2
}
