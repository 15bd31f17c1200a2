#include "kit/SHostWnd.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SCompositor.h"
#include "kit/SHostWidget.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

namespace {
std::map<HWND, SHostWnd*>& Hosts() {
    static std::map<HWND, SHostWnd*> hosts;
    return hosts;
}

// Qt's tool tip, shown at the cursor; a press hides it.
class SDefaultToolTip : public IToolTip {
public:
    explicit SDefaultToolTip(QWidget* w) : m_widget(w) {}
    void UpdateTip(const TipId&, const QRect& rc, const SStringW& text, int) override {
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), ToQ(text), m_widget, rc);
    }
    void ClearTip() override { QToolTip::hideText(); }
    void RelayEvent(UINT msg, const QPoint&, const QPoint&) override {
        if (msg != WM_MOUSEMOVE)
            QToolTip::hideText();
    }

private:
    QWidget* m_widget;
};

SStringW AttrW(pugi::xml_node n, const char* name) {
    return Utf8ToWide(n.attribute(name).as_string());
}
} // namespace

SHostWnd::SHostWnd(const SStringW& layoutName) : m_layoutName(layoutName) {}

SHostWnd::~SHostWnd() {
    DestroyWindow();
}

SHostWnd* SHostWnd::FromHwnd(HWND hwnd) {
    auto it = Hosts().find(hwnd);
    return it == Hosts().end() ? nullptr : it->second;
}

QWidget* SHostWnd::Widget() const {
    return m_widget;
}

HWND SHostWnd::Create(HWND owner) {
    if (m_hwnd)
        return m_hwnd;
    pugi::xml_document doc;
    if (!SApplication::Instance()->LoadXmlDocument(doc, m_layoutName))
        return 0;
    SHostWnd* ownerHost = FromHwnd(owner);
    m_owner = owner;
    m_widget = new SHostWidget(this);
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    m_widget->setWindowFlags(flags);
    m_hwnd = RegisterMessageTarget(this);
    Hosts()[m_hwnd] = this;
    m_tip = std::make_unique<SDefaultToolTip>(m_widget);
    if (!InitFromXml(doc.document_element())) {
        DestroyWindow();
        return 0;
    }
    m_widget->winId();
    QObject::connect(m_widget->windowHandle(), &QWindow::screenChanged, m_widget,
                     [this](QScreen* screen) { OnScreenChanged(screen); });
    if (ownerHost && ownerHost->m_widget) {
        // A transient parent keeps the window above its owner; a Qt parent would
        // disable it along with the owner.
        ownerHost->m_widget->winId();
        m_widget->windowHandle()->setTransientParent(ownerHost->m_widget->windowHandle());
    }
    UpdateLayout();
    LRESULT result = 0;
    ProcessWindowMessage(WM_CREATE, 0, 0, result);
    ProcessWindowMessage(WM_INITDIALOG, 0, 0, result);
    UpdateLayout();
    return m_hwnd;
}

bool SHostWnd::InitFromXml(pugi::xml_node node) {
    if (!node)
        return false;
    SLayoutSize::Unit unit = SApplication::Instance()->DefaultUnit();
    m_trCtx = AttrW(node, "trCtx");
    m_title = TranslateText(AttrW(node, "title"));
    SLayoutSize::Parse(AttrW(node, "width"), unit, m_width);
    SLayoutSize::Parse(AttrW(node, "height"), unit, m_height);
    SLayoutSize::Parse(AttrW(node, "minWidth"), unit, m_minWidth);
    SLayoutSize::Parse(AttrW(node, "minHeight"), unit, m_minHeight);
    m_translucent = node.attribute("translucent").as_bool(false);
    m_resizable = node.attribute("resizable").as_bool(false);
    // Without a compositor the window is drawn opaque, its shadow on a plain frame.
    m_widget->setAttribute(Qt::WA_TranslucentBackground,
                           m_translucent && CanShowTranslucentWindows());
    m_widget->setWindowTitle(ToQ(m_title));
    if (node.attribute("toolWindow").as_bool(false))
        SetToolWindow(true);
    if (node.attribute("topmost").as_bool(false))
        SetTopmost(true);
    if (pugi::xml_attribute alpha = node.attribute("alpha"))
        SetOpacity(alpha.as_int(255));
    m_root = std::make_unique<SWindow>();
    m_root->AttachHost(this);
    m_root->InitFromXml(node.child("root"));
    return true;
}

void SHostWnd::DestroyWindow() {
    if (!m_hwnd)
        return;
    LRESULT result = 0;
    ProcessWindowMessage(WM_DESTROY, 0, 0, result);
    UnregisterMessageTarget(m_hwnd);
    Hosts().erase(m_hwnd);
    m_hwnd = 0;
    if (m_tip)
        m_tip->ClearTip();
    m_focus = m_hover = m_capture = nullptr;
    m_root.reset();
    m_timers.clear();
    if (m_widget) {
        m_widget->Detach();
        m_widget->hide();
        // The widget may be inside one of its own event handlers.
        if (m_widget->IsBusy())
            m_widget->deleteLater();
        else
            delete m_widget;
    }
    m_widget = nullptr;
}

SWindow* SHostWnd::FindChildByName(const SStringW& name, int depth) const {
    if (!m_root)
        return nullptr;
    return m_root->GetName() == name ? m_root.get() : m_root->FindChildByName(name, depth);
}

SWindow* SHostWnd::FindChildByID(int id, int depth) const {
    if (!m_root)
        return nullptr;
    return m_root->GetID() == id && id ? m_root.get() : m_root->FindChildByID(id, depth);
}

void SHostWnd::ShowWindow(bool show) {
    if (!m_widget)
        return;
    UpdateLayout();
    m_widget->setVisible(show);
}

bool SHostWnd::IsWindowVisible() const {
    return m_widget && m_widget->isVisible();
}

bool SHostWnd::IsIconic() const {
    return m_widget && m_widget->isMinimized();
}

void SHostWnd::Minimize() {
    if (m_widget)
        m_widget->showMinimized();
}

void SHostWnd::Restore() {
    if (m_widget)
        m_widget->showNormal();
}

void SHostWnd::EnableWindow(bool enable) {
    if (m_widget)
        m_widget->setEnabled(enable);
}

bool SHostWnd::IsWindowEnabled() const {
    return m_widget && m_widget->isEnabled();
}

void SHostWnd::CenterWindow(HWND parent) {
    if (!m_widget)
        return;
    SHostWnd* p = FromHwnd(parent);
    QRect area = p && p->m_widget ? p->GetWindowRect() : QRect();
    if (area.isEmpty()) {
        QScreen* screen =
            m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    QRect r = GetWindowRect();
    r.moveCenter(area.center());
    m_widget->move(r.topLeft());
}

QRect SHostWnd::GetWindowRect() const {
    if (!m_widget)
        return {};
    return QRect(m_widget->pos(), m_widget->size());
}

void SHostWnd::MoveWindow(const QRect& rc) {
    if (!m_widget)
        return;
    m_widget->move(rc.topLeft());
    if (!m_resizable)
        m_widget->setFixedSize(rc.size());
    m_widget->resize(rc.size());
    UpdateLayout();
}

void SHostWnd::SetWindowTitle(const SStringW& title) {
    m_title = title;
    if (m_widget)
        m_widget->setWindowTitle(ToQ(title));
}

SStringW SHostWnd::GetWindowTitle() const {
    return m_title;
}

void SHostWnd::SetOpacity(int alpha) {
    if (m_widget)
        m_widget->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

namespace {
// Changing flags hides a window; a shown one is shown again.
void ApplyFlags(QWidget* w, Qt::WindowFlags flags) {
    bool shown = w->isVisible();
    w->setWindowFlags(flags);
    if (shown)
        w->show();
}
} // namespace

void SHostWnd::SetToolWindow(bool tool) {
    if (!m_widget)
        return;
    Qt::WindowFlags flags = m_widget->windowFlags() & ~Qt::WindowType_Mask;
    ApplyFlags(m_widget, flags | (tool ? Qt::Tool : Qt::Window));
}

void SHostWnd::SetTopmost(bool topmost) {
    if (m_widget)
        ApplyFlags(m_widget, m_widget->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
}

void SHostWnd::BringToFront() {
    if (!m_widget)
        return;
    if (m_widget->isMinimized())
        m_widget->showNormal();
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void SHostWnd::SetScale(int scale) {
    if (scale == m_scale || scale <= 0)
        return;
    m_scale = scale;
    if (m_root)
        m_root->OnScaleChanged();
    RequestRelayout();
    UpdateLayout();
}

int SHostWnd::GetScreenDpiPercent() const {
    QScreen* screen =
        m_widget && m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInch()) * 100 / 96 : 100;
}

void SHostWnd::OnScreenChanged(QScreen* screen) {
    if (!screen || !m_hwnd)
        return;
    auto dpi = static_cast<WPARAM>(screen->logicalDotsPerInch());
    QRect suggested = GetWindowRect();
    SendMessage(WM_DPICHANGED, dpi << 16 | dpi, reinterpret_cast<LPARAM>(&suggested));
}

QSize SHostWnd::GetMinSize(int scale) const {
    return {m_minWidth.ToPx(scale), m_minHeight.ToPx(scale)};
}

void SHostWnd::RequestRelayout() {
    if (m_layoutDirty || !m_widget)
        return;
    m_layoutDirty = true;
    QMetaObject::invokeMethod(
        m_widget,
        [hwnd = m_hwnd] {
            if (SHostWnd* host = FromHwnd(hwnd))
                host->UpdateLayout();
        },
        Qt::QueuedConnection);
}

void SHostWnd::Invalidate() {
    if (m_widget)
        m_widget->update();
}

void SHostWnd::UpdateLayout() {
    if (!m_root || !m_widget || m_inLayout)
        return;
    m_inLayout = true;
    m_layoutDirty = false;
    QSize size = m_widget->size();
    bool fitW = !m_width.IsSpecified(), fitH = !m_height.IsSpecified();
    bool rescaled = m_layoutScale != m_scale;
    m_layoutScale = m_scale;
    if (rescaled)
        m_widget->setAttribute(Qt::WA_Resized, false);
    if (fitW || fitH || !m_widget->testAttribute(Qt::WA_Resized)) {
        QSize want = m_root->GetDesiredSize(fitW ? -1 : m_width.ToPx(m_scale),
                                            fitH ? -1 : m_height.ToPx(m_scale));
        if (!m_widget->testAttribute(Qt::WA_Resized) || fitW)
            size.setWidth(fitW ? want.width() : m_width.ToPx(m_scale));
        if (!m_widget->testAttribute(Qt::WA_Resized) || fitH)
            size.setHeight(fitH ? want.height() : m_height.ToPx(m_scale));
        size = size.expandedTo(GetMinSize(m_scale));
        if (size != m_widget->size())
            m_widget->resize(size);
        if (!m_resizable)
            m_widget->setFixedSize(size);
    }
    m_root->Move(QRect(QPoint(0, 0), m_widget->size()));
    m_inLayout = false;
    Invalidate();
}

SStringW SHostWnd::TranslateText(const SStringW& text) const {
    return SApplication::Instance()->Translator().tr(text, m_trCtx);
}

void SHostWnd::SetFocus(SWindow* control) {
    if (control == m_focus)
        return;
    SWindow* old = m_focus;
    m_focus = control;
    if (old)
        old->OnKillFocus();
    if (control)
        control->OnSetFocus();
}

bool SHostWnd::OnFireEvent(EventArgs&) {
    return false;
}

bool SHostWnd::ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

LRESULT SHostWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    ProcessWindowMessage(msg, wParam, lParam, result);
    return result;
}

LRESULT SHostWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(msg, wParam, lParam);
}

void SHostWnd::WakeUp() {
    // Runs on a worker thread: only the id crosses into the UI thread's queue.
    QMetaObject::invokeMethod(
        qApp, [hwnd = m_hwnd] { PumpMessages(hwnd); }, Qt::QueuedConnection);
}

bool SHostWnd::SetTimer(int id, int ms) {
    return SetControlTimer(nullptr, id, ms);
}

void SHostWnd::KillTimer(int id) {
    KillControlTimer(nullptr, id);
}

bool SHostWnd::SetControlTimer(SWindow* control, int id, int ms) {
    if (!m_widget)
        return false;
    KillControlTimer(control, id);
    int qtId = m_widget->startTimer(ms);
    if (!qtId)
        return false;
    m_timers[qtId] = {control, id};
    return true;
}

void SHostWnd::KillControlTimer(SWindow* control, int id) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.control == control && it->second.id == id) {
            if (m_widget)
                m_widget->killTimer(it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void SHostWnd::OnControlDestroyed(SWindow* control) {
    if (m_focus == control)
        m_focus = nullptr;
    if (m_hover == control)
        m_hover = nullptr;
    if (m_capture == control)
        m_capture = nullptr;
    m_drop.Forget(control);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.control == control) {
            if (m_widget)
                m_widget->killTimer(it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void SHostWnd::OnQtTimer(int qtId) {
    auto it = m_timers.find(qtId);
    if (it == m_timers.end())
        return;
    TimerSlot slot = it->second;
    if (slot.control) {
        slot.control->OnTimer(slot.id);
    } else {
        LRESULT result = 0;
        ProcessWindowMessage(WM_TIMER, WPARAM(slot.id), 0, result);
    }
}

void SHostWnd::SetToolTip(std::unique_ptr<IToolTip> tip) {
    if (m_tip)
        m_tip->ClearTip();
    m_tip = std::move(tip);
}

void SHostWnd::BeginDragMove(const QPoint& globalPos) {
    if (!m_widget)
        return;
    QWindow* handle = m_widget->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = globalPos - m_widget->pos();
}

void SHostWnd::ToggleMaximize() {
    if (!m_widget || !m_resizable)
        return;
    if (m_widget->isMaximized())
        m_widget->showNormal();
    else
        m_widget->showMaximized();
}

void SHostWnd::OnPaint(QPainter& p) {
    if (m_layoutDirty)
        UpdateLayout();
    if (m_root)
        m_root->Draw(p);
}

SWindow* SHostWnd::HitAt(const QPoint& pt) {
    if (m_layoutDirty)
        UpdateLayout();
    return m_root ? m_root->HitTest(pt) : nullptr;
}

SWindow* SHostWnd::PressTarget(SWindow* hit) {
    static const wchar_t* const passive[] = {L"window", L"text", L"img", L"icon"};
    bool isPassive = std::any_of(std::begin(passive), std::end(passive), [hit](const wchar_t* c) {
        return hit->GetObjectClass() == SStringW(c);
    });
    if (!isPassive)
        return hit;
    for (SWindow* w = hit->GetParent(); w; w = w->GetParent())
        if (w->IsClass(L"caption"))
            return w;
    return hit;
}

void SHostWnd::RelayToTip(UINT msg, const QPoint& pt) {
    if (m_tip && m_widget)
        m_tip->RelayEvent(msg, pt, m_widget->mapToGlobal(pt));
}

void SHostWnd::OnMousePress(const QPoint& pt, bool right, bool dblClick) {
    RelayToTip(right ? WM_RBUTTONDOWN : dblClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, pt);
    SWindow* hit = HitAt(pt);
    if (!hit || hit->IsDisabled(true))
        return;
    if (right) {
        hit->OnContextMenu(pt);
        return;
    }
    hit = PressTarget(hit);
    m_capture = hit;
    if (dblClick)
        hit->OnLButtonDblClk(pt);
    else
        hit->OnLButtonDown(pt);
}

void SHostWnd::OnMouseRelease(const QPoint& pt) {
    RelayToTip(WM_LBUTTONUP, pt);
    m_dragging = false;
    SWindow* captured = m_capture;
    m_capture = nullptr;
    if (captured)
        captured->OnLButtonUp(pt);
}

void SHostWnd::OnMouseMove(const QPoint& pt, const QPoint& global) {
    RelayToTip(WM_MOUSEMOVE, pt);
    if (m_dragging && m_widget) {
        m_widget->move(global - m_dragOffset);
        return;
    }
    if (m_capture) {
        m_capture->OnMouseMove(pt);
        return;
    }
    SWindow* hit = HitAt(pt);
    SetHover(hit && !hit->IsDisabled(true) ? hit : nullptr);
    if (m_hover)
        m_hover->OnMouseMove(pt);
}

void SHostWnd::SetHover(SWindow* control) {
    if (control == m_hover)
        return;
    if (m_hover)
        m_hover->OnMouseLeave();
    m_hover = control;
    if (m_hover)
        m_hover->OnMouseHover();
    if (!m_tip)
        return;
    if (m_hover && !m_hover->GetToolTipText().empty()) {
        TipId id{static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_hover)), 0};
        m_tip->UpdateTip(id, m_hover->GetWindowRect(), m_hover->GetToolTipText(), m_scale);
    } else {
        m_tip->ClearTip();
    }
}

void SHostWnd::OnMouseLeave() {
    if (!m_capture)
        SetHover(nullptr);
}

void SHostWnd::OnWheel(const QPoint& pt, int delta) {
    if (SWindow* hit = HitAt(pt))
        hit->OnMouseWheel(delta);
}

SWindow* SHostWnd::FindAccel(SWindow* w, const SStringW& accel) const {
    if (!w || !w->IsVisible() || w->IsDisabled())
        return nullptr;
    if (w->GetAccel() == accel)
        return w;
    for (auto& c : w->Children())
        if (SWindow* found = FindAccel(c.get(), accel))
            return found;
    return nullptr;
}

bool SHostWnd::OnKey(int key, Qt::KeyboardModifiers mods, const QString& text) {
    SStringW accel;
    if (key == Qt::Key_Escape)
        accel = L"esc";
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        accel = L"enter";
    else if (!text.isEmpty() && text.at(0).isPrint())
        accel = FromQ(text.toLower());
    if (mods & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        accel = L"ctrl+" + SStringW(1, wchar_t(L'a' + (key - Qt::Key_A)));
    if (m_focus && m_focus->OnKeyDown(key, text))
        return true;
    if (SWindow* target = accel.empty() ? nullptr : FindAccel(m_root.get(), accel)) {
        target->FireCommand();
        return true;
    }
    return false;
}

void SHostWnd::OnCloseRequest() {
    // A window disabled under a modal dialog must stay until the dialog ends.
    if (!IsWindowEnabled())
        return;
    LRESULT result = 0;
    if (!ProcessWindowMessage(WM_CLOSE, 0, 0, result))
        OnClose();
}

void SHostWnd::OnClose() {
    DestroyWindow();
}

void SHostWnd::OnResized() {
    if (m_root && !m_inLayout)
        m_root->Move(QRect(QPoint(0, 0), m_widget->size()));
}
