#include "app/optdlg/SDlgInsertAudio.h"

#include "app/SDlgTooltip.h"
#include "app/optdlg/OptionText.h"
#include "kit/program/ResourceNames.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace {
constexpr wchar_t kZeroTime[] = L"00:00.00";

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
