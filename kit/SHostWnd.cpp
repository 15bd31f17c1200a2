/*
 * Hosts a window whose content is a control tree read from layout XML, owning its Qt widget. A
 * registry maps each window handle to its host, so queued callbacks that carry only the handle
 * find the host, or nothing once it is destroyed. Create makes the widget, registers, reads the
 * XML, lays out and sends WM_CREATE and WM_INITDIALOG; DestroyWindow sends WM_DESTROY, unregisters
 * and frees the tree, timers and widget. Layout sizes the widget from the XML's sizes or the
 * root's wanted size, within the minimum and the screen. Messages go to ProcessWindowMessage
 * first, with WM_SYSCOMMAND and WM_CLOSE falling back to built-in handling.
 */
#include "kit/SHostWnd.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SCompositor.h"
#include "kit/SHostWidget.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {
// Entries are added in Create and removed in DestroyWindow.
std::map<HWND, SHostWnd*>& Hosts() {
    static std::map<HWND, SHostWnd*> hosts;
    return hosts;
}

// A missing attribute gives an empty string.
SStringW AttrW(pugi::xml_node n, const char* name) {
    return Utf8ToWide(n.attribute(name).as_string());
}
} // namespace

SHostWnd::SHostWnd(const SStringW& layoutName) : m_layoutName(layoutName) {}

// Nothing happens here when the window was already destroyed.
SHostWnd::~SHostWnd() {
    DestroyWindow();
}

SHostWnd* SHostWnd::FromHwnd(HWND hwnd) {
    auto it = Hosts().find(hwnd);
    return it == Hosts().end() ? nullptr : it->second;
}

// Handles come out in the map's key order.
std::vector<HWND> SHostWnd::HostWindows() {
    std::vector<HWND> windows;
    for (const auto& [hwnd, host] : Hosts())
        windows.push_back(hwnd);
    return windows;
}

QWidget* SHostWnd::Widget() const {
    return m_widget;
}

// A second call returns the handle already made; 0 means the layout failed to load or to build.
HWND SHostWnd::Create(HWND owner) {
    if (m_hwnd)
        return m_hwnd;
    pugi::xml_document doc;
    if (!SApplication::Instance()->LoadXmlDocument(doc, m_layoutName))
        return 0;
    m_owner = owner;
    m_widget = new SHostWidget(this);
    m_widget->setWindowFlags(HostFlags());
    // Registered before the XML is read, so a failed build's DestroyWindow finds and removes it.
    m_hwnd = RegisterMessageTarget(this);
    Hosts()[m_hwnd] = this;
    m_tip = MakeDefaultToolTip(m_widget);
    if (!InitFromXml(doc.document_element())) {
        DestroyWindow();
        return 0;
    }
    // winId makes the native window, without which windowHandle is null and screenChanged could
    // not be connected.
    m_widget->winId();
    QObject::connect(m_widget->windowHandle(), &QWindow::screenChanged, m_widget,
                     [this](QScreen* screen) { OnScreenChanged(screen); });
    SetOwner(owner);
    // Laid out before WM_CREATE so its handlers see placed controls, and again after
    // WM_INITDIALOG, since those handlers may change what the layout depends on.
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
    const SApplication* app = SApplication::Instance();
    m_trCtx = AttrW(node, "trCtx");
    m_title = TranslateText(AttrW(node, "title"));
    app->ResolveLayoutSize(AttrW(node, "width"), m_width);
    app->ResolveLayoutSize(AttrW(node, "height"), m_height);
    app->ResolveLayoutSize(AttrW(node, "minWidth"), m_minWidth);
    app->ResolveLayoutSize(AttrW(node, "minHeight"), m_minHeight);
    m_translucent = node.attribute("translucent").as_bool(false);
    m_resizable = node.attribute("resizable").as_bool(false);
    // Translucency asked for where it cannot be shown falls back to an opaque window, and the
    // root's shadow margin is dropped from its sizes.
    const bool opaque = m_translucent && !CanShowTranslucentWindows();
    m_widget->setAttribute(Qt::WA_TranslucentBackground, m_translucent && !opaque);
    m_widget->setWindowTitle(ToQ(m_title));
    if (node.attribute("toolWindow").as_bool(false))
        SetToolWindow(true);
    if (node.attribute("topmost").as_bool(false))
        SetTopmost(true);
    if (pugi::xml_attribute alpha = node.attribute("alpha"))
        SetOpacity(alpha.as_int(255));
    // The root is attached to this host before its XML builds the children.
    m_root = std::make_unique<SWindow>();
    m_root->AttachHost(this);
    if (!m_root->InitFromXml(node.child("root")))
        return false;
    if (opaque)
        DropShadowMargin(node.child("root"));
    return true;
}

// The XML size less any shadow margin dropped for the opaque fallback.
QSize SHostWnd::LayoutSize(int scale) const {
    return QSize(m_width.ToPx(scale), m_height.ToPx(scale)) - DroppedMargin(scale);
}

void SHostWnd::DestroyWindow() {
    if (!m_hwnd)
        return;
    // WM_DESTROY goes out while the handle is still registered and the controls still exist.
    LRESULT result = 0;
    ProcessWindowMessage(WM_DESTROY, 0, 0, result);
    UnregisterMessageTarget(m_hwnd);
    Hosts().erase(m_hwnd);
    m_hwnd = 0;
    if (m_tip)
        m_tip->ClearTip();
    // Pointers are cleared before the tree is freed; timers still held are stopped after.
    m_focus = m_hover = m_capture = nullptr;
    m_root.reset();
    StopTimers([](const TimerSlot&) { return true; });
    if (m_widget) {
        // Detached first, so events the widget still handles no longer reach this host.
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
    // The root itself is checked by name before its descendants.
    return m_root->GetName() == name ? m_root.get() : m_root->FindChildByName(name, depth);
}

SWindow* SHostWnd::FindChildByID(int id, int depth) const {
    if (!m_root)
        return nullptr;
    // An id of 0 never matches the root itself.
    return m_root->GetID() == id && id ? m_root.get() : m_root->FindChildByID(id, depth);
}

void SHostWnd::ShowWindow(bool show) {
    if (!m_widget)
        return;
    // Laid out before showing, so the first frame has its final size.
    UpdateLayout();
    m_widget->setVisible(show);
}

void SHostWnd::ShowNoActivate() {
    if (!m_widget)
        return;
    // The attribute's previous value is put back afterwards.
    bool was = m_widget->testAttribute(Qt::WA_ShowWithoutActivating);
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
    ShowWindow(true);
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, was);
}

void SHostWnd::UpdateWindow() {
    if (m_widget && m_widget->isVisible())
        m_widget->repaint();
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
    if (!m_widget)
        return;
    // A disabled window hears of the pointer no more: what it shows as hovered
    // lets go now, not when the pointer next moves over it.
    if (!enable) {
        SetHover(nullptr);
        DropPendingDrag();
    }
    m_widget->SetEnabledKeepingFocus(enable);
}

bool SHostWnd::IsWindowEnabled() const {
    return m_widget && m_widget->isEnabled();
}

void SHostWnd::CenterWindow(HWND parent) {
    if (!m_widget)
        return;
    SHostWnd* p = FromHwnd(parent);
    // The parent's placement is synced first, since its rect is read next; without a parent or its
    // rect, the screen's available area is used, else 1024 by 768 at the origin.
    if (p)
        p->SyncPlaceWithServer();
    QRect area = p && p->m_widget ? p->GetWindowRect() : QRect();
    if (area.isEmpty())
        area = ScreenArea();
    if (area.isEmpty())
        area = QRect(0, 0, 1024, 768);
    QRect r = GetWindowRect();
    r.moveCenter(area.center());
    m_widget->move(FitOnScreen(r).topLeft());
}

QRect SHostWnd::ScreenArea() const {
    QScreen* screen =
        m_widget && m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect SHostWnd::FitOnScreen(QRect rc) const {
    const QRect area = ScreenArea();
    // Example on an area 1920 wide from x 0: a 300x200 rect is returned as is, even past an edge;
    // a 2000x500 rect shrinks to 1920x500 and its left clamps to 0.
    if (area.isEmpty() || (rc.width() <= area.width() && rc.height() <= area.height()))
        return rc; // tips and masks may reach past an edge on purpose
    rc.setSize(rc.size().boundedTo(area.size()));
    rc.moveLeft(std::clamp(rc.left(), area.left(), area.right() - rc.width() + 1));
    rc.moveTop(std::clamp(rc.top(), area.top(), area.bottom() - rc.height() + 1));
    return rc;
}

QRect SHostWnd::GetWindowRect() const {
    if (!m_widget)
        return {};
    return QRect(m_widget->pos(), m_widget->size());
}

void SHostWnd::MoveWindow(const QRect& wanted) {
    if (!m_widget)
        return;
    const QRect rc = FitOnScreen(wanted);
    m_widget->move(rc.topLeft());
    // A window that is not resizable is fixed at the size given.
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
    // Example: alpha 128 gives an opacity of about 0.502; values outside 0 to 255 are clamped.
    if (m_widget)
        m_widget->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void SHostWnd::Raise() {
    if (!m_widget)
        return;
    // A minimised window is restored before it is raised.
    if (m_widget->isMinimized())
        m_widget->showNormal();
    m_widget->show();
    m_widget->raise();
}

void SHostWnd::BringToFront() {
    Raise();
    if (m_widget)
        m_widget->activateWindow();
}

void SHostWnd::SetScale(int scale) {
    // The same scale or one not above zero is ignored. A pass is queued and marked pending, then
    // one runs at once and clears the mark.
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
    // Example: 144 dpi gives 150.
    return SApplication::ScreenDpi(screen) * 100 / 96;
}

void SHostWnd::OnScreenChanged(QScreen* screen) {
    if (!screen || !m_hwnd)
        return;
    auto dpi = static_cast<WPARAM>(SApplication::ScreenDpi(screen));
    QRect suggested = GetWindowRect();
    // The dpi sits in both halves of wParam; lParam points to the current rect, which lives only
    // for this call.
    SendMessage(WM_DPICHANGED, dpi << 16 | dpi, reinterpret_cast<LPARAM>(&suggested));
}

QSize SHostWnd::GetMinSize(int scale) const {
    const QSize min = QSize(m_minWidth.ToPx(scale), m_minHeight.ToPx(scale)) - DroppedMargin(scale);
    // Negative results clamp to zero.
    return min.expandedTo(QSize(0, 0));
}

void SHostWnd::RequestRelayout() {
    // At most one queued pass is pending; the handle is captured, so a destroyed host is skipped.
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
    // m_inLayout stops resize events raised here from moving the root or starting another pass.
    if (!m_root || !m_widget || m_inLayout)
        return;
    m_inLayout = true;
    m_layoutDirty = false;
    QSize size = m_widget->size();
    // The size is worked out when a dimension fits its content, when the widget has not been
    // resized, or when the scale changed, which clears the resized mark; otherwise the current
    // size stays.
    bool fitW = !m_width.IsSpecified(), fitH = !m_height.IsSpecified();
    bool rescaled = m_layoutScale != m_scale;
    m_layoutScale = m_scale;
    if (rescaled)
        m_widget->setAttribute(Qt::WA_Resized, false);
    if (fitW || fitH || !m_widget->testAttribute(Qt::WA_Resized)) {
        const QSize fixed = LayoutSize(m_scale);
        // A dimension given as -1 is left for the root to choose; the other is held at the XML
        // size.
        QSize want = m_root->GetDesiredSize(fitW ? -1 : fixed.width(), fitH ? -1 : fixed.height());
        if (!m_widget->testAttribute(Qt::WA_Resized) || fitW)
            size.setWidth(fitW ? want.width() : fixed.width());
        if (!m_widget->testAttribute(Qt::WA_Resized) || fitH)
            size.setHeight(fitH ? want.height() : fixed.height());
        // The minimum size applies first, then the screen, which may shrink or move the window.
        const QRect fitted =
            FitOnScreen(QRect(m_widget->pos(), size.expandedTo(GetMinSize(m_scale))));
        size = fitted.size();
        if (fitted.topLeft() != m_widget->pos())
            m_widget->move(fitted.topLeft());
        if (size != m_widget->size())
            m_widget->resize(size);
        if (!m_resizable)
            m_widget->setFixedSize(size);
    }
    // The root always fills the widget, whether or not its size changed.
    m_root->Move(QRect(QPoint(0, 0), m_widget->size()));
    m_inLayout = false;
    Invalidate();
}

SStringW SHostWnd::TranslateText(const SStringW& text) const {
    return SApplication::Instance()->Translator().tr(text, m_trCtx);
}

bool SHostWnd::OnFireEvent(EventArgs&) {
    return false;
}

bool SHostWnd::ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

LRESULT SHostWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A handler that returns true ends the message here.
    if (ProcessWindowMessage(msg, wParam, lParam, result))
        return result;
    if (msg == WM_SYSCOMMAND)
        OnSysCommand(wParam);
    else if (msg == WM_CLOSE)
        OnClose();
    return result;
}

void SHostWnd::OnSysCommand(WPARAM command) {
    if (!m_widget)
        return;
    // Maximising needs a resizable window.
    if (command == SC_MINIMIZE)
        m_widget->showMinimized();
    else if (command == SC_MAXIMIZE && m_resizable)
        m_widget->showMaximized();
    else if (command == SC_RESTORE)
        m_widget->showNormal();
}

LRESULT SHostWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(msg, wParam, lParam);
}

// Only the handle is captured, so PumpMessages runs on the UI thread and finds no host if it is
// gone.
void SHostWnd::WakeUp() {
    // Runs on a worker thread: only the id crosses into the UI thread's queue.
    QMetaObject::invokeMethod(
        qApp, [hwnd = m_hwnd] { PumpMessages(hwnd); }, Qt::QueuedConnection);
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
    LayOutPending();
    if (m_root)
        m_root->Draw(p);
    PaintFocusMark(p);
}

void SHostWnd::OnCloseRequest() {
    // A window disabled under a modal dialog must stay until the dialog ends.
    if (!IsWindowEnabled())
        return;
    // Arrives from the widget's close event, which Qt does not handle itself.
    SendMessage(WM_CLOSE);
}

void SHostWnd::OnClose() {
    DestroyWindow();
}

void SHostWnd::OnResized() {
    // During UpdateLayout the root is moved there instead.
    if (m_root && !m_inLayout)
        m_root->Move(QRect(QPoint(0, 0), m_widget->size()));
    if (!m_hwnd || !m_widget)
        return;
    const WPARAM kind = m_widget->isMinimized()   ? SIZE_MINIMIZED
                        : m_widget->isMaximized() ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
    const QSize size = m_widget->size();
    // Example: 800x600 gives an lParam of 600 << 16 | 800, each part cut to 16 bits.
    SendMessage(WM_SIZE, kind,
                LPARAM(size.width() & 0xFFFF) | LPARAM(size.height() & 0xFFFF) << 16);
}
