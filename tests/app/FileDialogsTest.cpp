/*
 * Tests the file-dialog seam and the system open dialog. A test double replaces FileDialogs()
 * until the seam is cleared. Because OpenFiles blocks in the system dialog's own loop, a 10 ms
 * timer finds the active modal QFileDialog, records its folder and centre, and then accepts or
 * rejects it. A last group of tests lists which audio names IsValidAudioName refuses and which it
 * keeps.
 */
#include "app/FileDialogs.h"
#include "AppUi.h"
#include "app/SDlgSave.h"
#include "foundation/ScratchFolder.h"
#include "kit/program/CDlgStack.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class AnsweringDialogs : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters&, bool) override { return {L"/a.mp3"}; }
    std::wstring PickFolder(const std::wstring&) override { return L"/music"; }
};

TEST(FileDialogs, TestDialogsAnswerUntilTheSeamIsCleared) {
    AnsweringDialogs answers;
    SetFileDialogsForTests(&answers);
    EXPECT_EQ(&FileDialogs(), &answers);
    EXPECT_EQ(FileDialogs().PickFolder(L"/"), L"/music");
    SetFileDialogsForTests(nullptr);
    EXPECT_NE(&FileDialogs(), &answers);
}

// The system's open dialog over a main window that is shown but not the
// active window, as after a click a window manager has not answered yet.
class SystemOpenDialog : public ::testing::Test {
protected:
    struct Opened {
        std::string folder;
        QPoint centre;
        std::vector<std::wstring> chosen;
    };

    // The owner sits at a fixed rect so its centre can be compared with the dialog's. The scratch
    // folder holds the one file the dialog chooses.
    void SetUp() override {
        InitProgramUi();
        AddTestLayout(L"open_owner", "", "", "width=\"800\" height=\"500\"");
        ASSERT_NE(m_owner.Create(), 0u);
        m_owner.MoveWindow(QRect(60, 50, 800, 500));
        m_owner.ShowWindow(true);
        CDlgStack::Instance()->AddWindow(m_owner.GetHwnd());
        m_files.WriteFile("a.mp3", "");
    }
    void TearDown() override { CDlgStack::Instance()->RemoveWindow(m_owner.GetHwnd()); }

    // Opens the dialog and chooses the file, or cancels when there is none.
    Opened Open(IFileDialogs& dialogs, const std::string& file) {
        Opened seen;
        QTimer poll;
        // Polls until the dialog is both the active modal widget and visible, then stops the timer
        // so each dialog is answered only once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            seen.folder = dialog->directory().absolutePath().toStdString();
            seen.centre = dialog->frameGeometry().center();
            if (file.empty())
                return dialog->reject();
            dialog->selectFile(QString::fromStdString(m_files.Path(file)));
            static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the file
        });
        poll.start(10);
        seen.chosen = dialogs.OpenFiles({{L"Audio", L"*.mp3"}}, false);
        return seen;
    }

    SHostWnd m_owner{L"LAYOUT:open_owner"};
    ScratchFolder m_files;
};

TEST_F(SystemOpenDialog, OpensOverTheMainWindowAtHomeThenWhereTheLastFileCameFrom) {
    // No active window, so the dialog must find its owner some other way than through activation.
    QApplication::setActiveWindow(nullptr);
    const std::unique_ptr<IFileDialogs> dialogs = MakeSystemFileDialogs();
    const QPoint owner = m_owner.GetWindowRect().center();

    // Trace: the first dialog is cancelled and opens at home. The second still opens at home
    // because a cancel chose no folder. After it chooses a.mp3, the third opens in the scratch
    // folder. Each dialog is centred on the owner within 2 pixels of Manhattan distance.
    Opened first = Open(*dialogs, "");
    EXPECT_EQ(first.folder, QDir::homePath().toStdString())
        << "not the folder the program was started in";
    EXPECT_LE((first.centre - owner).manhattanLength(), 2);
    EXPECT_TRUE(first.chosen.empty());

    Opened choosing = Open(*dialogs, "a.mp3");
    EXPECT_EQ(choosing.folder, QDir::homePath().toStdString())
        << "a cancelled dialog chose no folder";
    ASSERT_EQ(choosing.chosen, std::vector<std::wstring>{m_files.WidePath("a.mp3")});

    Opened again = Open(*dialogs, "");
    EXPECT_EQ(again.folder,
              QDir(QString::fromStdString(m_files.Path())).absolutePath().toStdString());
    EXPECT_LE((again.centre - owner).manhattanLength(), 2);
}

// Empty names, dot names, any slash and an embedded NUL are refused. The name is narrowed only for
// the failure message.
TEST(IsValidAudioName, RefusesNamesThatLeaveTheFolderOrHideTheFile) {
    const std::wstring bad[] = {L"",        L".",     L"..",    L"a/b",
                                L"../../x", L"/root", L"name/", std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : bad)
        EXPECT_FALSE(IsValidAudioName(name)) << std::string(name.begin(), name.end());
}

// Leading spaces, three dots, a leading dot, a backslash and non-ASCII letters are all kept.
TEST(IsValidAudioName, KeepsEveryOtherName) {
    for (const wchar_t* name : {L"song", L" my song ", L"...", L".hidden", L"a.b.c", L"a\\b",
                                L"歌曲 1", L"Ünïcode – mix"})
        EXPECT_TRUE(IsValidAudioName(name));
}
} // namespace
