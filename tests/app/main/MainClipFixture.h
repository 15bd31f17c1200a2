#pragma once
// The main window with a tone imported and its middle selected, for the copy,
// paste, cut and clear tests; the audio read back from the working file.
#include "MainWindowFixture.h"
#include "app/FileDialogs.h"
#include "app/SDlgProgress.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CTaskEffect.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"

#include <QApplication>
#include <QKeyEvent>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <memory>

namespace fs = std::filesystem;

using Samples = std::vector<std::int16_t>;

// The selection every case works on: 2 s to just before 4 s.
constexpr std::int64_t kSelStart = 88200;
constexpr std::int64_t kSelEnd = 176399;
constexpr std::size_t kSelFrames = kSelEnd - kSelStart + 1;

inline Samples ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    Samples out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Stereo frames [first, last) of the samples.
inline Samples Frames(const Samples& all, std::size_t first, std::size_t last) {
    return Samples(all.begin() + std::ptrdiff_t(first * 2), all.begin() + std::ptrdiff_t(last * 2));
}

inline Samples Join(Samples a, const Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An edit that holds the main pool until it is stopped, reports progress,
// and then still leaves a result for the window to install.
class LateEdit : public IAction {
public:
    int Do() override {
        PostMessage(window, UM_PROGRESS, 0, 50);
        started.count_down();
        m_stopped.wait(false);
        std::ofstream(WideToUtf8(resultPath), std::ios::binary) << std::string(400, '\0');
        after = before;
        after.OpenPcm(resultPath, kTestRate, 2);
        return 0;
    }
    int Cancel() override {
        m_stopped = true;
        m_stopped.notify_all();
        return IAction::Cancel();
    }
    std::latch started{1};

private:
    std::atomic<bool> m_stopped{false};
};

// The file dialogs answered with one chosen file.
struct ChosenFile : IFileDialogs {
    std::vector<std::wstring> OpenFiles(const Filters&, bool) override { return {path}; }
    std::wstring PickFolder(const std::wstring&) override { return {}; }
    std::wstring path;
};

class MainClipCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(ImportTestFile());
        original = Working();
        Select(kSelStart, kSelEnd);
    }
    void Select(std::int64_t s, std::int64_t e) { main.Document()->SetSelection(s, e); }
    Samples Working() { return ReadSamples(WideToUtf8(main.Document()->File().GetPath())); }
    std::string ClipPath(const std::string& suffix = "") {
        return WideToUtf8(GetTempDir()) + "copy.pcm" + suffix;
    }
    std::uint64_t FileFrames() { return main.Document()->File().GetFrames(); }
    void Key(Qt::Key key) {
        SendKey(key);
        ASSERT_TRUE(WaitIdle());
    }
    // Ctrl and the key, pressed before anything the command posted is handled.
    void SendKey(Qt::Key key) {
        const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
        QApplication::sendEvent(main.Widget(), &press);
    }
    void Press(const wchar_t* button) {
        Click(button);
        ASSERT_TRUE(WaitIdle());
    }
    // Queues an edit that runs until it is stopped.
    void HoldThePool() {
        auto held = std::make_shared<LateEdit>();
        held->before = *main.Document();
        held->sourcePath = main.Document()->File().GetPath();
        held->resultPath = GetTempDir() + L"held.pcm";
        held->window = main.GetHwnd();
        main.History().SubmitTask(
            false, std::make_shared<CTaskEffect>(main.GetHwnd(), 0, held, &main.History()));
        held->started.wait();
    }
    bool ProgressShown() { return Find(L"bkgnd_hm")->GetAttribute(L"size") != L"0,0"; }

    Samples original;
};

