// The animated-image skin and the player that runs it on the kit clock.
#include "KitTestApp.h"
#include "ManualClock.h"
#include "kit/SGifPlayer.h"
#include "kit/SHostWnd.h"
#include "kit/SSkinGif.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
// The frame times in milliseconds that the skin must report, matching the table's marked 20 cs and
// 50 cs delays.
constexpr int kFirstDelayMs = 200;
constexpr int kSecondDelayMs = 500;

// A 2 x 2 GIF of two frames, all red for 200 ms then all blue for 500 ms,
// looping. Each pixel is stored after its own clear code, so no compression
// table is needed to read the bytes.
QByteArray TwoFrameGif() {
    static const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, // screen
        0xff, 0x00, 0x00, 0x00, 0x00, 0xff,                                           // red, blue
        0x21, 0xff, 0x0b, 'N',  'E',  'T',  'S',  'C',  'A',  'P',  'E',  '2',  '.',
        '0',  0x03, 0x01, 0x00, 0x00, 0x00,                         // loop forever
        0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00,             // 20 cs
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, // frame 1
        0x02, 0x04, 0x04, 0x41, 0x10, 0x05, 0x00,                   // index 0
        0x21, 0xf9, 0x04, 0x00, 0x32, 0x00, 0x00, 0x00,             // 50 cs
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, // frame 2
        0x02, 0x04, 0x0c, 0xc3, 0x30, 0x05, 0x00,                   // index 1
        0x3b};
    // Copies the whole static table, sizeof bytes, into a QByteArray.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Paints one skin state over an 8 by 8 white image at scale 100 and reads the middle pixel. That
// is enough to tell the single-colour frames apart from each other and from the white background.
QRgb Centre(const ISkin& skin, int state) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    skin.Draw(p, img.rect(), state, 100);
    p.end();
    return img.pixel(4, 4);
}

class GifTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering the class lets <gifplayer> in a layout create an SGifPlayer. The bytes are
        // stored as resource type "gif" named "two_frames", which the skin's src="gif:two_frames"
        // refers to.
        TestApp()->RegisterWindowClass<SGifPlayer>();
        TestResources().Add(L"gif", L"two_frames", TwoFrameGif());
        pugi::xml_document doc;
        doc.load_string("<skin><gif name=\"t_gif\" src=\"gif:two_frames\"/>"
                        "<colorrect name=\"t_flat\" normal=\"#00FF00\"/></skin>");
        TestApp()->LoadSkins(doc.child("skin"));
    }
};

TEST_F(GifTest, SkinDecodesEveryFrameWithItsTime) {
    auto skin = std::dynamic_pointer_cast<SSkinGif>(TestApp()->GetSkin(L"t_gif"));
    ASSERT_TRUE(skin) << "a <gif> definition makes a gif skin";
    ASSERT_EQ(skin->States(), 2);
    EXPECT_EQ(skin->Size(100), QSize(2, 2));
    // At scale 150 the 2 by 2 frame reports 3 by 3 (2 × 150 / 100).
    EXPECT_EQ(skin->Size(150), QSize(3, 3));
    EXPECT_EQ(skin->FrameDelay(0), kFirstDelayMs);
    EXPECT_EQ(skin->FrameDelay(1), kSecondDelayMs);
    EXPECT_EQ(Centre(*skin, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Centre(*skin, 1), qRgb(0, 0, 255));
    // With two states, state 2 wraps to frame 0, giving red again.
    EXPECT_EQ(Centre(*skin, 2), qRgb(255, 0, 0)) << "frames wrap";

    SSkinGif broken;
    // Only the first 20 bytes are given, so loading fails, leaving zero states and a delay of 0
    // for any queried frame.
    EXPECT_FALSE(broken.LoadFromData(TwoFrameGif().left(20)));
    EXPECT_EQ(broken.States(), 0);
    EXPECT_EQ(broken.FrameDelay(0), 0);
}

TEST_F(GifTest, PlayerShowsEachFrameForItsTimeOnTheKitClock) {
    // The clock is created before the host, so the player's timer runs on it, and only Advance
    // moves the frames.
    ManualClock clock;
    AddTestLayout(L"gif_host", "", "<gifplayer name=\"gif\" pos=\"0,0\" skin=\"t_gif\"/>");
    SHostWnd host(L"LAYOUT:gif_host");
    ASSERT_NE(host.Create(), 0u);
    auto* player = host.FindChildByName2<SGifPlayer>(L"gif");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetWindowRect().size(), QSize(2, 2)) << "sized to its frames";
    const struct {
        int advanceMs;
        int frame;
    } steps[] = {
        {kFirstDelayMs - 1, 0}, {1, 1}, {kSecondDelayMs - 1, 1}, {1, 0}, {kFirstDelayMs, 1}};
    for (const auto& s : steps) {
        clock.Advance(s.advanceMs);
        EXPECT_EQ(player->GetFrame(), s.frame) << "after " << s.advanceMs;
    }
    QImage img(host.Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    host.Widget()->render(&img);
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 255)) << "the second frame is drawn";

    // A non-gif skin is refused: SetAttribute returns false and the current frame stays 1.
    EXPECT_FALSE(player->SetAttribute(L"skin", L"t_flat")) << "only a gif skin plays";
    EXPECT_EQ(player->GetFrame(), 1);
    host.DestroyWindow();
    // Destroying the host must stop the player's timer on the clock.
    EXPECT_EQ(clock.RunningTimers(), 0);
}
} // namespace
