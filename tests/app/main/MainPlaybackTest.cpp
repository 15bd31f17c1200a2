// Playback from the main window on ALSA's null device.
#include "MainWindowFixture.h"
#include "engine/OpenFileNames.h"
#include "engine/document/CFileRemover.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "view/CSliderBarEx.h"
#include "view/SCtrlTrack.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>

namespace {
void Press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}
} // namespace

class MainPlaybackTest : public MainWindowTest {
protected:
    SStringW PlayTip() { return Find(L"btn_play")->GetToolTipText(); }
    CMgrPlayer& player() { return main.Player(); }
    // Whether the editor holds a descriptor of the file, removed or not.
    static bool HeldOpen(const std::string& path) {
        const std::vector<std::string> open = OpenFileNames();
        return std::any_of(open.begin(), open.end(), [&](const std::string& name) {
            return name == path || name == path + " (deleted)";
        });
    }
    static std::string OpenNames() {
        std::string all;
        for (const std::string& name : OpenFileNames())
            all += name + "\n";
        return all;
    }
};

TEST_F(MainPlaybackTest, SpacePlaysPausesAndResumes) {
    Press(main.Widget(), Qt::Key_Space, " "); // start page: nothing
    EXPECT_FALSE(player().HasState(PLAYER_PLAYING));
    ASSERT_TRUE(ImportTestFile());
    EXPECT_EQ(PlayTip(), L"Play(space)");
    // The null device plays faster than real time: press until a pause holds.
    for (int i = 0; i < 100 && !PausedBefore(kTestFrames); ++i) {
        Press(main.Widget(), Qt::Key_Space, " ");
        ASSERT_FALSE(player().LastError().size()) << WideToUtf8(player().LastError());
        if (player().HasState(PLAYER_PLAYING) && !player().HasState(PLAYER_PAUSED)) {
            EXPECT_EQ(PlayTip(), L"Pause(space)");
            EXPECT_FALSE(Find(L"btn_stop")->IsDisabled());
        }
    }
    ASSERT_TRUE(player().HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    EXPECT_EQ(PlayTip(), L"Continue(space)");
    EXPECT_FALSE(Find(L"btn_stop")->IsDisabled());
    const std::uint64_t at = player().GetPosition();
    Press(main.Widget(), Qt::Key_Space, " ");
    EXPECT_FALSE(player().HasState(PLAYER_PAUSED));
    EXPECT_GE(player().GetPosition(), at);
    Click(L"btn_stop");
    EXPECT_FALSE(player().HasState(PLAYER_PLAYING));
    EXPECT_TRUE(Find(L"btn_stop")->IsDisabled());
    EXPECT_EQ(PlayTip(), L"Play(space)");
}

TEST_F(MainPlaybackTest, ArrowsJumpToTheEndsOfTheRangeAndDoNothingWhenIdle) {
    ASSERT_TRUE(ImportTestFile());
    Press(main.Widget(), Qt::Key_Right);
    EXPECT_EQ(player().GetPosition(), 0u);
    const std::int64_t s = kTestRate, e = kTestRate + kTestRate / 2; // half a second
    main.Document()->SetSelection(s, e);
    // The null device plays faster than real time: a pause that comes after
    // the short range has ended lands nowhere, so play again until one holds.
    for (int i = 0; i < 100 && !PausedBefore(std::uint64_t(e)); ++i) {
        if (!player().HasState(PLAYER_PLAYING))
            Click(L"btn_play");
        Click(L"btn_play");
    }
    ASSERT_TRUE(player().HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    Press(main.Widget(), Qt::Key_Right);
    EXPECT_EQ(player().GetPosition(), std::uint64_t(e));
    Press(main.Widget(), Qt::Key_Left);
    EXPECT_EQ(player().GetPosition(), std::uint64_t(s));
}

TEST_F(MainPlaybackTest, TheSliderMovesTheIdleCursorAndFollowsThePosition) {
    ASSERT_TRUE(ImportTestFile());
    auto* slider = main.FindChildByName2<CSliderBarEx>(L"play_slider");
    EventSliderPos moved(slider, 50);
    slider->FireEvent(moved);
    EXPECT_EQ(player().GetPosition(), 220500u);
    EXPECT_FALSE(player().HasState(PLAYER_PLAYING));
    EXPECT_EQ(Text(L"play_time"), L"00:05.00");
    EXPECT_EQ(Text(L"position"), L"00:05.00");
    player().SetIdlePosition(1);
    main.SendMessage(UM_PLAY_POSITION, 1, 0);
    EXPECT_EQ(slider->GetValue(), 1);
}

TEST_F(MainPlaybackTest, ANewFileStartsAtItsBeginningAndSilencesTheOldOne) {
    ASSERT_TRUE(ImportTestFile());
    auto* slider = main.FindChildByName2<CSliderBarEx>(L"play_slider");
    EventSliderPos moved(slider, 33);
    slider->FireEvent(moved);
    ASSERT_EQ(Text(L"position"), L"00:03.30");

    // Space while the next file is read starts nothing of the old one.
    // A minute: the null device plays fast, and this one still plays when the next comes.
    constexpr std::uint64_t kMinute = 6 * kTestFrames;
    ASSERT_TRUE(WriteTestWav(data.Path("second.wav"), kMinute));
    main.ImportFile(data.WidePath("second.wav"));
    Press(main.Widget(), Qt::Key_Space, " ");
    EXPECT_FALSE(player().HasState(PLAYER_PLAYING));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(main.Document()->File().GetFrames(), kMinute);
    EXPECT_EQ(Text(L"position"), L"00:00.00");
    EXPECT_EQ(Text(L"play_time"), L"00:00.00");
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(main.FindChildByName2<SCtrlTrack>(L"audiotrack")->GetPlayPos(), 0u);

    // A file that comes in while another plays (a drop does not wait) ends it.
    // Paused short of its end, the minute cannot end by itself first, however
    // fast the null device plays it.
    for (int i = 0; i < 100 && !PausedBefore(kMinute); ++i)
        Press(main.Widget(), Qt::Key_Space, " ");
    ASSERT_TRUE(player().HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    ASSERT_TRUE(ImportTestFile("third.wav"));
    EXPECT_FALSE(player().HasState(PLAYER_PLAYING));
    EXPECT_EQ(player().GetPosition(), 0u);
    EXPECT_EQ(PlayTip(), L"Play(space)");
}

TEST_F(MainPlaybackTest, APlaybackThatEndsByItselfLetsGoOfTheFileAndTheDevice) {
    ASSERT_TRUE(ImportTestFile());
    const std::string working = WideToUtf8(main.Document()->File().GetPath());
    // The peak build reads the file too: it ends first.
    ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    const std::int64_t s = kTestRate, e = kTestRate + kTestRate / 2;
    main.Document()->SetSelection(s, e);
    Click(L"btn_play");
    ASSERT_TRUE(player().LastError().empty()) << WideToUtf8(player().LastError());
    // Played to the end and stopped by the window, which the end told.
    ASSERT_TRUE(SpinUntil(
        [&] { return !player().HasState(PLAYER_PLAYING) && !player().HasEnded(); }, 20000));
    EXPECT_EQ(player().GetPosition(), std::uint64_t(e));
    EXPECT_FALSE(HeldOpen(working)) << OpenNames();
    EXPECT_FALSE(player().IsStreamOpen());
    EXPECT_EQ(PlayTip(), L"Play(space)");
    EXPECT_TRUE(Find(L"btn_stop")->IsDisabled());

    // The next file: the old one's space is free at once.
    ASSERT_TRUE(ImportTestFile("next.wav"));
    CFileRemover::Instance().Drain();
    EXPECT_FALSE(std::filesystem::exists(working));
    EXPECT_FALSE(HeldOpen(working)) << OpenNames();
}
