#include "SaveDialogActions.h"

#include "kit/KitTestApp.h"
#include "kit/SComboBox.h"
#include "kit/SEdit.h"
#include "kit/program/CDlgStack.h"

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// Builds the steps a test performs inside an open SDlgSave: choosing list items, clicking buttons,
// closing the window, picking a folder and typing a name. AnsweringPicker answers folder picks
// from its queue and records where each pick started. Answer schedules a zero-delay timer, then
// runs the code that opens the dialog. When the timer fires inside the modal loop, it finds the
// dialog through CDlgStack's owner window, reads the proposed name, runs the actions, and then
// schedules a check that fails the test and ends any dialog the actions left open.
std::wstring AnsweringPicker::PickFolder(const std::wstring& start) {
    starts.push_back(start);
    // An empty queue answers "", which the dialog treats as a cancelled pick.
    if (answers.empty())
        return L"";
    std::wstring answer = answers.front();
    answers.pop_front();
    return answer;
}

namespace SaveDialog {
Action Choose(const wchar_t* list, int index) {
    return [=](SDlgSave& dlg) { dlg.FindChildByName2<SComboBox>(list)->SimulateUserSelect(index); };
}

Action Click(const wchar_t* button) {
    return [=](SDlgSave& dlg) { dlg.FindChildByName(button)->FireCommand(); };
}

Action CloseWindow() {
    return [](SDlgSave& dlg) { dlg.Widget()->close(); };
}

Action Pick(const std::wstring& folder, AnsweringPicker& picker) {
    // The picker is captured by reference, so it must outlive the action. The answer is queued
    // just before the folder button fires, so this pick consumes it.
    return [=, &picker](SDlgSave& dlg) {
        picker.answers.push_back(folder);
        dlg.FindChildByName(L"btn_select")->FireCommand();
    };
}

Action Type(const std::wstring& name) {
    return [=](SDlgSave& dlg) {
        SEdit* edit = dlg.FindChildByName2<SEdit>(L"name_edit");
        edit->SetFocus();
        // Typing waits until the edit reports focus, so the simulated input goes to the name
        // field.
        EXPECT_TRUE(SpinUntil([&] { return edit->IsFocused(); }));
        edit->SimulateUserInput(name);
    };
}

SStringW Answer(const std::function<void()>& open, const std::vector<Action>& actions) {
    SStringW proposed;
    QObject answering; // a dialog that never came up leaves no timer behind
    // The timer belongs to answering, so if open returns without the timer having fired, it is
    // dropped along with answering.
    QTimer::singleShot(0, &answering, [&] {
        auto* dlg =
            dynamic_cast<SDlgSave*>(SHostWnd::FromHwnd(CDlgStack::Instance()->GetOwnerWindow()));
        if (!dlg)
            return;
        proposed = dlg->FindChildByName(L"name_edit")->GetWindowText();
        for (const Action& act : actions)
            act(*dlg);
        // Once the loop has had its turn, a dialog still open was never ended;
        // an ended one is no longer known by its handle.
        QTimer::singleShot(0, dlg->Widget(), [hwnd = dlg->GetHwnd()] {
            if (SHostWnd* open = SHostWnd::FromHwnd(hwnd)) {
                ADD_FAILURE() << "the actions left the export dialog open";
                static_cast<SDlgSave*>(open)->EndDialog(0);
            }
        });
    });
    open();
    return proposed;
}
} // namespace SaveDialog
