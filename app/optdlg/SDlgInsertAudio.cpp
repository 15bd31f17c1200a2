#include "app/optdlg/SDlgInsertAudio.h"

#include "app/SDlgTooltip.h"
#include "app/optdlg/OptionText.h"
#include "kit/program/ResourceNames.h"
#include "view/SpinTime.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace {
// A left press anywhere outside the time edit normalises the typed time
// before the press does anything else, as when the edit loses the focus; a
// press on the dialog's empty part leaves the focus in the edit.
class PressWatcher : public QObject {
public:
    PressWatcher(QWidget* widget, SHostWnd* host, SEdit* edit, std::function<void()> normalise)
        : QObject(widget), m_host(host), m_edit(edit), m_normalise(std::move(normalise)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && watched == parent()) {
            auto* press = static_cast<QMouseEvent*>(e);
            if (press->button() == Qt::LeftButton && m_host->GetFocus() == m_edit &&
                !m_edit->GetWindowRect().contains(press->position().toPoint()))
                m_normalise();
        }
        return false;
    }

private:
    SHostWnd* m_host;
    SEdit* m_edit;
    std::function<void()> m_normalise;
};

// Up and Down in the time step it, as a spin box's arrows do.
class StepKeys : public QObject {
public:
    StepKeys(QWidget* keys, std::function<void(bool up)> step)
        : QObject(keys), m_step(std::move(step)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        m_step(key == Qt::Key_Up);
        return true;
    }

private:
    std::function<void(bool)> m_step;
};
} // namespace

SDlgInsertAudio::SDlgInsertAudio(IFileDialogs::Filters filters)
    : SDlgSourceChoice(R::LAYOUT::INSERT_AUDIO, std::move(filters)) {}

void SDlgInsertAudio::OnInitDialog() {
    InitSourceChoice();
    m_timeEdit = Find<SEdit>(L"edit_spin");
    if (!m_timeEdit)
        return;
    m_timeEdit->SetWindowText(kZeroTime);
    // Typing a length chooses silence, as choosing a file chooses the file, so
    // the keyboard alone can insert silence.
    OnEditChange(m_timeEdit, [this] { SetMode(0); });
    m_timeEdit->SubscribeEvent(EVT_KILLFOCUS, [this](EventArgs*) {
        NormaliseTime();
        return false;
    });
    if (QWidget* widget = Widget())
        widget->installEventFilter(
            new PressWatcher(widget, this, m_timeEdit, [this] { NormaliseTime(); }));
    if (QWidget* keys = m_timeEdit->KeyboardWidget())
        keys->installEventFilter(new StepKeys(keys, [this](bool up) { StepTime(up); }));
}

void SDlgInsertAudio::StepTime(bool up) {
    // From the length Tab would show, so "30" steps from 30 seconds.
    SStringW text = NormaliseTimeText(m_timeEdit->GetWindowText());
    StepSpinTime(text, up);
    // As typed, so a stepped length chooses silence too; left selected, so
    // typing replaces it, as in a spin box.
    m_timeEdit->SimulateUserInput(text);
    m_timeEdit->SetSel(0, int(text.size()));
}

void SDlgInsertAudio::NormaliseTime() {
    m_timeEdit->SetWindowText(NormaliseTimeText(m_timeEdit->GetWindowText()));
}

bool SDlgInsertAudio::ValidateLength() {
    // Enter is OK as a click is, and a click takes the focus from the time first.
    if (m_timeEdit && m_timeEdit->IsFocused())
        NormaliseTime();
    double seconds = 0;
    if (m_timeEdit && TimeTextSeconds(m_timeEdit->GetWindowText(), seconds)) {
        m_silenceSeconds = seconds;
        return true;
    }
    SDlgTooltip::Instance()->ShowToast(TextTr(L"Please enter a legal data format!"), L"icon_tip");
    return false;
}
