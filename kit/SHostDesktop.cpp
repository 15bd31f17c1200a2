// What a host window is to the desktop: its owner and window kind for the
// window manager, the activation a modal dialog keeps, and the opaque look
// where no compositor can draw see-through parts.
#include "kit/SHostWnd.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SHostDialog.h"
#include "kit/SHostWidget.h"
#include "kit/SSkin.h"
#include "kit/X11Hints.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

void SHostWnd::SetOwner(HWND owner) {
    m_owner = owner;
    if (!m_widget)
        return;
    ApplyHostFlags();
    SHostWnd* ownerHost = FromHwnd(owner);
    QWidget* ownerWidget = ownerHost ? ownerHost->m_widget.data() : nullptr;
    QWindow* ownerWindow = nullptr;
    if (ownerWidget) {
        ownerWidget->winId();
        ownerWindow = ownerWidget->windowHandle();
    }
    // A transient parent keeps the window above its owner; a Qt parent would
    // disable it along with the owner.
    m_widget->winId();
    m_widget->windowHandle()->setTransientParent(ownerWindow);
    // Qt tells the window manager of the owner only when it shows a window.
    if (m_widget->isVisible())
        X11SetTransientFor(m_widget, ownerWidget);
}

void SHostWnd::DropShadowMargin(pugi::xml_node rootNode) {
    // Without a compositor the room for the shadow would show as a grey or black band.
    const auto shadow = std::dynamic_pointer_cast<const SSkinShadow>(m_root->GetSkin());
    if (!shadow)
        return;
    const SApplication* app = SApplication::Instance();
    app->ResolveLayoutSizes(Utf8ToWide(rootNode.attribute("padding").as_string()),
                            app->DefaultUnit(), m_droppedPadding, 4);
    m_root->SetSkin(shadow->Flattened());
    m_root->SetAttribute(L"padding", SStringW(std::to_wstring(kPlainFramePx)) + L"px");
}

QSize SHostWnd::DroppedMargin(int scale) const {
    auto cut = [scale](const SLayoutSize& padding) {
        return std::max(padding.ToPx(scale) - kPlainFramePx, 0);
    };
    return {cut(m_droppedPadding[0]) + cut(m_droppedPadding[2]),
            cut(m_droppedPadding[1]) + cut(m_droppedPadding[3])};
}

Qt::WindowFlags SHostWnd::HostFlags() const {
    // Window managers keep dialogs, tools and tips above the window they belong
    // to only when told what each window is.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags.setFlag(Qt::WindowStaysOnTopHint, m_topmost);
    if (m_noActivate)
        return flags | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus;
    if (m_tool)
        return flags | Qt::Tool;
    return flags | (m_owner ? Qt::Dialog : Qt::Window);
}

void SHostWnd::ApplyHostFlags() {
    const Qt::WindowFlags flags = HostFlags();
    if (!m_widget || m_widget->windowFlags() == flags)
        return;
    // Changing flags hides a window; a shown one is shown again.
    const bool shown = m_widget->isVisible();
    m_widget->setWindowFlags(flags);
    if (shown)
        m_widget->show();
}

void SHostWnd::SetToolWindow(bool tool) {
    m_tool = tool;
    ApplyHostFlags();
}

void SHostWnd::SetTopmost(bool topmost) {
    m_topmost = topmost;
    ApplyHostFlags();
}

void SHostWnd::SetNoActivate(bool noActivate) {
    // A tip-type window is one no platform activates, not even when clicked.
    m_noActivate = noActivate;
    ApplyHostFlags();
}

void SHostWnd::OnActivated() {
    // The window manager has framed and placed the window by now.
    SyncPlaceWithServer();
    SHostWnd* modal = SHostDialog::TopModal();
    if (IsWindowEnabled() || !modal || modal == this || !modal->m_widget)
        return;
    modal->m_widget->raise();
    modal->m_widget->activateWindow();
}

void SHostWnd::OnShown() {
    if (m_tool || m_noActivate)
        X11SkipTaskbarAndPager(m_widget);
}

void SHostWnd::SyncPlaceWithServer() {
    // Qt may keep the place a window had before its window manager framed it
    // (0,0) until the window next moves: a menu, a dialog or a drag placed
    // from it would land off by the window's distance from the screen corner.
    if (const std::optional<QPoint> origin = X11WindowOrigin(m_widget))
        TakeServerPlace(*origin);
}

void SHostWnd::TakeServerPlace(const QPoint& origin) {
    QWindow* handle = m_widget ? m_widget->windowHandle() : nullptr;
    if (!handle)
        return;
    const QPoint place = origin / handle->devicePixelRatio();
    if ((handle->position() - place).manhattanLength() > 1)
        handle->setPosition(place);
}

void SHostWnd::BeginDragMove(const QPoint& pt) {
    m_dragPending = m_widget != nullptr;
    m_dragPress = pt;
}

void SHostWnd::OnDeactivated() {
    DropPendingDrag();
}

bool SHostWnd::FollowDragMove(const QPoint& pt, const QPoint& global, bool leftHeld) {
    if (!leftHeld) {
        EndDragMove();
        return false;
    }
    if (m_dragPending &&
        (pt - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragPending = false;
        StartDragMove();
    }
    if (m_dragging && m_widget)
        m_widget->move(global - m_dragOffset);
    return m_dragPending || m_dragging;
}

void SHostWnd::StartDragMove() {
    if (!m_widget)
        return;
    // On X11 the kit asks the window manager itself, from where the press was
    // in the window: Qt would work the press's screen place out from a place
    // of the window it may have had stale, and a busy editor may see the
    // motion only after the pointer has moved on, which the window must follow too.
    QWindow* handle = m_widget->windowHandle();
    if (X11Connection()) {
        const QPoint inWindow = (QPointF(m_dragPress) * m_widget->devicePixelRatioF()).toPoint();
        if (const std::optional<QPoint> origin = X11StartMove(m_widget, inWindow)) {
            TakeServerPlace(*origin);
            m_moveHandedOn = true;
            return;
        }
        SyncPlaceWithServer();
    } else if (handle && handle->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_dragOffset = m_widget->mapToGlobal(m_dragPress) - m_widget->pos();
}

void SHostWnd::DropPendingDrag() {
    m_dragPending = false;
    m_dragging = false;
}

void SHostWnd::EndDragMove() {
    DropPendingDrag();
    if (m_moveHandedOn)
        X11CancelMove(m_widget);
    m_moveHandedOn = false;
}
