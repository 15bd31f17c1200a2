// A modal dialog blocks its owner only: the other windows the owner owns (the
// toast, tips, the progress window) stay live, and the owner, when activated,
// hands the activation to the dialog.
#include "KitTestApp.h"
#include "kit/SHostDialog.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Counts the times Qt tells a window that a modal window blocks it.
class BlockCounter : public QObject {
public:
    // Counts events from both the widget and its QWindow, since the filter is installed on both.
    int blocked = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowBlocked)
            ++blocked;
        return false;
    }
};

class ModalDialogTest : public ::testing::Test {
protected:
    // The main window is shown normally, while the owned window is created with main as its owner
    // and shown without activation, as a toast or tip would be.
    void SetUp() override {
        AddTestLayout(L"modal_host", "", "<button name=\"b\" size=\"50,20\"/>");
        ASSERT_NE(m_main.Create(), 0u);
        m_main.ShowWindow(true);
        ASSERT_NE(m_owned.Create(m_main.GetHwnd()), 0u);
        m_owned.ShowNoActivate();
        m_owned.Widget()->installEventFilter(&m_counter);
        m_owned.Widget()->windowHandle()->installEventFilter(&m_counter);
    }

    // Members are destroyed in reverse order, so the dialog goes first and main goes last.
    SHostWnd m_main{L"LAYOUT:modal_host"};
    SHostWnd m_owned{L"LAYOUT:modal_host"};
    SHostDialog m_dialog{L"LAYOUT:modal_host"};
    BlockCounter m_counter;
};

TEST_F(ModalDialogTest, OtherWindowsOfTheOwnerStayLiveWhileOnlyTheOwnerIsDisabled) {
    // The flags start at the opposite of what is expected, so a callback that never ran fails the
    // checks.
    bool ownerEnabled = true, ownedEnabled = false;
    // DoModal runs its own loop, so the checks are queued with a zero timer to run inside it, and
    // EndDialog then makes DoModal return IDOK.
    QTimer::singleShot(0, [&] {
        ownerEnabled = m_main.IsWindowEnabled();
        ownedEnabled = m_owned.IsWindowEnabled();
        m_dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(m_dialog.DoModal(m_main.GetHwnd()), IDOK);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(ownedEnabled);
    EXPECT_EQ(m_counter.blocked, 0) << "the owned window was blocked while the dialog ran";
    EXPECT_TRUE(m_main.IsWindowEnabled());
}

TEST_F(ModalDialogTest, TheOwnerShowsNothingHoveredWhileTheDialogRuns) {
    SWindow* button = m_main.FindChildByName(L"b");
    ASSERT_NE(button, nullptr);
    // A move sent over the button's centre makes it hovered before the dialog opens.
    QMouseEvent move(QEvent::MouseMove, QPointF(button->GetWindowRect().center()),
                     QPointF(m_main.Widget()->mapToGlobal(button->GetWindowRect().center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_main.Widget(), &move);
    ASSERT_TRUE(button->IsHovered());
    bool hoveredWhileRunning = true;
    QTimer::singleShot(0, [&] {
        hoveredWhileRunning = button->IsHovered();
        m_dialog.EndDialog(IDOK);
    });
    m_dialog.DoModal(m_main.GetHwnd());
    EXPECT_FALSE(hoveredWhileRunning) << "the owner's button stayed hovered under the dialog";
}

TEST_F(ModalDialogTest, TheActivatedOwnerHandsTheActivationToTheInnermostDialog) {
    SHostDialog inner(L"LAYOUT:modal_host");
    bool innerActive = false, outerRunning = false;
    // The outer callback runs inside the outer dialog's loop and opens the inner dialog; the inner
    // callback runs inside the inner loop. The inner dialog ends first, then the outer.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            outerRunning = SHostDialog::TopModal() == &inner;
            m_main.Widget()->activateWindow();
            innerActive = SpinUntil([&] { return inner.Widget()->isActiveWindow(); });
            inner.EndDialog(IDOK);
        });
        inner.DoModal(m_dialog.GetHwnd());
        // Once the inner loop returns, the outer dialog is the top modal again.
        EXPECT_EQ(SHostDialog::TopModal(), &m_dialog);
        m_dialog.EndDialog(IDOK);
    });
    m_dialog.DoModal(m_main.GetHwnd());
    EXPECT_TRUE(outerRunning);
    EXPECT_TRUE(innerActive) << "the owner kept the activation";
    EXPECT_EQ(SHostDialog::TopModal(), nullptr);
}
} // namespace

namespace {
TEST_F(ModalDialogTest, AHiddenDialogIsNotOnTopAndAnEndedOneIsNoLongerOpen) {
    SHostDialog inner(L"LAYOUT:modal_host");
    std::vector<SHostWnd*> openWithBoth, openAfterEnd;
    SHostWnd* topWhileHidden = nullptr;
    bool outerActive = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // OpenModals lists the dialogs outermost first.
            openWithBoth = SHostDialog::OpenModals();
            inner.ShowWindow(false);
            topWhileHidden = SHostDialog::TopModal();
            m_main.Widget()->activateWindow();
            outerActive = SpinUntil([&] { return m_dialog.Widget()->isActiveWindow(); });
            inner.EndDialog(IDOK);
            // Taken after EndDialog but before the inner DoModal has returned.
            openAfterEnd = SHostDialog::OpenModals();
        });
        inner.DoModal(m_dialog.GetHwnd());
        m_dialog.EndDialog(IDOK);
    });
    m_dialog.DoModal(m_main.GetHwnd());
    EXPECT_EQ(openWithBoth, (std::vector<SHostWnd*>{&m_dialog, &inner}));
    EXPECT_EQ(topWhileHidden, &m_dialog);
    EXPECT_TRUE(outerActive) << "the activation went to a hidden dialog";
    EXPECT_EQ(openAfterEnd, std::vector<SHostWnd*>{&m_dialog})
        << "ended, though its loop still ran";
    EXPECT_TRUE(SHostDialog::OpenModals().empty());
}
} // namespace
