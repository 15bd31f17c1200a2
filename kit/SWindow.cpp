/*
 * Base of every control. It holds attributes, layout sizes, colours and a tree of child controls,
 * and routes painting, hit testing, mouse and key input, focus, timers and events. The host window
 * is reached through m_host, which AttachHost spreads down the tree; without a host, relayout,
 * invalidation and timers do nothing and the scale is 100. SetAttribute records every value for
 * GetAttribute. Events go to subscribers first, then to the host if none handled them. Font and
 * text colour are inherited by walking up the parent links.
 */
#include "kit/SWindow.h"

#include "foundation/TextConvert.h"
#include "kit/MeasureText.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

// idFrom and nameFrom are read from the sender when the event is built; a null sender gives 0 and
// an empty name.
EventArgs::EventArgs(int id_, SWindow* sender_)
    : id(id_), sender(sender_), idFrom(sender_ ? sender_->GetID() : 0),
      nameFrom(sender_ ? sender_->GetName() : SStringW()) {}

namespace {

std::map<SStringW, int>& EventNames() {
    // A function-local static, so the table is built on first use; RegisterEventName adds entries
    // to it.
    static std::map<SStringW, int> names = {
        {L"on_command", EVT_CMD},
        {L"on_context_menu", EVT_CTXMENU},
        {L"on_set_focus", EVT_SETFOCUS},
        {L"on_kill_focus", EVT_KILLFOCUS},
        {L"on_richedit_notify", EVT_RE_NOTIFY},
        {L"on_slider_pos", EVT_SLIDER_POS},
        {L"on_combobox_sel_change", EVT_CB_SELCHANGE},
        {L"on_header_click", EVT_HEADER_CLICK},
        {L"on_header_item_changed", EVT_HEADER_ITEMCHANGED},
        {L"on_header_item_swap", EVT_HEADER_ITEMSWAP},
    };
    return names;
}

} // namespace

int EventIdFromName(const SStringW& name) {
    auto it = EventNames().find(name);
    // An unknown name gives 0, which the name-based SubscribeEvent treats as a failure.
    return it == EventNames().end() ? 0 : it->second;
}

void RegisterEventName(const SStringW& name, int id) {
    // emplace never overwrites, so registering a name that is already taken keeps its old id.
    EventNames().emplace(name, id);
}

SWindow::SWindow() {
    // All four sides of extend, padding and inset start at 0 px.
    for (int i = 0; i < 4; ++i)
        m_extend[i] = m_padding[i] = m_inset[i] = SLayoutSize{0, SLayoutSize::kPx};
}

bool SWindow::PassesPressToCaption() const {
    // Compares the object class against four fixed class names.
    static const wchar_t* const passive[] = {L"window", L"text", L"img", L"icon"};
    return std::any_of(std::begin(passive), std::end(passive),
                       [this](const wchar_t* c) { return GetObjectClass() == SStringW(c); });
}

SWindow::~SWindow() {
    // Children are cleared before this control tells its host it is gone, so any child destroyed
    // here reports itself first.
    m_children.clear();
    if (m_host)
        m_host->OnControlDestroyed(this);
}

void SWindow::InsertChild(SWindow* child) {
    // A child added after the host is attached gets the host at once; one added earlier gets it
    // when AttachHost later walks the tree.
    child->m_parent = this;
    m_children.emplace_back(child);
    if (m_host)
        child->AttachHost(m_host);
}

void SWindow::DestroyChild(SWindow* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const auto& c) { return c.get() == child; });
    // A pointer that is not a child is ignored. Only an actual removal asks for relayout.
    if (it != m_children.end()) {
        m_children.erase(it);
        RequestRelayout();
    }
}

void SWindow::AttachHost(SHostWnd* host) {
    m_host = host;
    for (auto& c : m_children)
        c->AttachHost(host);
    // Children are attached before this control's own hook runs, so an override sees its whole
    // subtree attached.
    OnHostAttached(host);
}

void SWindow::OnHostAttached(SHostWnd*) {}

SWindow* SWindow::FindChild(const std::function<bool(const SWindow&)>& match, int depth) const {
    // depth counts levels: 1 searches direct children only. Each level is checked before the
    // search descends further. A negative depth never reaches 0, so it searches the whole tree.
    if (depth == 0)
        return nullptr;
    for (auto& c : m_children)
        if (match(*c))
            return c.get();
    for (auto& c : m_children)
        if (SWindow* found = c->FindChild(match, depth - 1))
            return found;
    return nullptr;
}

SWindow* SWindow::FindChildByName(const SStringW& name, int depth) const {
    return FindChild([&name](const SWindow& w) { return w.m_name == name; }, depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const {
    return FindChild([id](const SWindow& w) { return w.m_id == id; }, depth);
}

void SWindow::ApplyAttributes(const SAttributes& attrs, bool loading) {
    for (auto& a : attrs)
        SetAttribute(a.first, a.second, loading);
}

namespace {
SWindow::Gravity ParseGravity(const SStringW& v) {
    if (v == L"center")
        return SWindow::kCenter;
    if (v == L"right" || v == L"bottom")
        return SWindow::kEnd;
    return SWindow::kStart;
}
} // namespace

bool SWindow::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SApplication* app = SApplication::Instance();
    // Every value is stored as given, even for unknown names or values that fail to parse.
    m_attrs[name] = value;
    bool known = true;
    // Text and tip are translated only while loading with a host attached; later calls use the
    // value as given. "class" is recognised but sets nothing here. For visible and enable, only
    // "0" and "false" mean off. An unknown layout name means absolute, and any align other than
    // center or right stores 0, which DrawText draws left-aligned.
    if (name == L"name")
        m_name = value;
    else if (name == L"id")
        m_id = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    else if (name == L"text")
        m_text = app->ResolveString(loading && m_host ? m_host->TranslateText(value) : value);
    else if (name == L"tip")
        m_tip = app->ResolveString(loading && m_host ? m_host->TranslateText(value) : value);
    else if (name == L"class")
        known = true;
    else if (name == L"visible" || name == L"show")
        m_visible = value != L"0" && value != L"false";
    else if (name == L"enable")
        m_enabled = value != L"0" && value != L"false";
    else if (name == L"size") {
        SLayoutSize wh[2];
        // "size" takes two values, width then height; both are assigned only when parsing
        // succeeds.
        if ((known = app->ResolveLayoutSizes(value, app->DefaultUnit(), wh, 2)))
            m_width = wh[0], m_height = wh[1];
    } else if (name == L"width")
        known = app->ResolveLayoutSize(value, m_width);
    else if (name == L"height")
        known = app->ResolveLayoutSize(value, m_height);
    else if (name == L"minWidth")
        known = app->ResolveLayoutSize(value, m_minWidth);
    else if (name == L"minHeight")
        known = app->ResolveLayoutSize(value, m_minHeight);
    else if (name == L"extend")
        known = app->ResolveLayoutSizes(value, app->DefaultUnit(), m_extend, 4);
    else if (name == L"extend_left" || name == L"extend_top" || name == L"extend_right" ||
             name == L"extend_bottom") {
        // Sides are indexed left, top, right, bottom, the order GetClientRect uses for padding.
        int i = name == L"extend_left"    ? 0
                : name == L"extend_top"   ? 1
                : name == L"extend_right" ? 2
                                          : 3;
        known = app->ResolveLayoutSize(value, m_extend[i]);
    } else if (name == L"padding")
        known = app->ResolveLayoutSizes(value, app->DefaultUnit(), m_padding, 4);
    else if (name == L"inset")
        known = app->ResolveLayoutSizes(value, app->DefaultUnit(), m_inset, 4);
    else if (name == L"interval")
        known = app->ResolveLayoutSize(value, m_interval);
    else if (name == L"pos")
        m_pos = SplitText(value, L',');
    else if (name == L"weight")
        m_weight = std::wcstof(value.c_str(), nullptr);
    else if (name == L"layout")
        m_layout = value == L"vbox" ? kVBox : value == L"hbox" ? kHBox : kAbsolute;
    else if (name == L"gravity")
        m_gravity = ParseGravity(value);
    else if (name == L"layout_gravity")
        m_layoutGravity = ParseGravity(value);
    else if (name == L"skin")
        m_skin = app->GetSkin(value);
    else if (name == L"colorBkgnd")
        known = app->ResolveColor(value, m_bkColor);
    else if (name == L"colorText")
        known = app->ResolveColor(value, m_textColor);
    else if (name == L"colorTextDisable")
        known = app->ResolveColor(value, m_textColorDisabled);
    else if (name == L"font")
        m_font = value;
    else if (name == L"align")
        m_align = value == L"center"  ? int(Qt::AlignHCenter)
                  : value == L"right" ? int(Qt::AlignRight)
                                      : 0;
    else if (name == L"dotted")
        m_dotted = value != L"0";
    else if (name == L"clipClient")
        m_clipClient = value != L"0";
    else if (name == L"accel")
        m_accel = ToLower(value);
    else if (name == L"checked")
        SetCheck(value != L"0");
    else
        known = false;
    // Outside loading, each recognised change asks for relayout and repaint; while loading, no
    // single attribute triggers either.
    if (!loading && known) {
        RequestRelayout();
        Invalidate();
    }
    return known;
}

SStringW SWindow::GetAttribute(const SStringW& name) const {
    auto it = m_attrs.find(name);
    return it == m_attrs.end() ? SStringW() : it->second;
}

void SWindow::SetWindowText(const SStringW& text) {
    // The comparison is made before the assignment; an unchanged text still repaints but never
    // relays out.
    const bool changed = text != m_text;
    m_text = text;
    // A box sized to its text grows with it ("0%" becoming "45%").
    if (changed && (m_width.IsWrap() || m_height.IsWrap()))
        RequestRelayout();
    Invalidate();
}

void SWindow::SetVisible(bool visible) {
    // Setting the same visibility again does nothing, so no notifications or relayout follow.
    if (m_visible == visible)
        return;
    m_visible = visible;
    NotifyVisibility();
    RequestRelayout();
    Invalidate();
}

void SWindow::NotifyVisibility() {
    // Each control in the subtree runs its visibility hook and then its focus check.
    OnVisibleChanged();
    HandFocusToWindowIfUnreachable();
    for (auto& c : m_children)
        c->NotifyVisibility();
}

bool SWindow::IsVisible(bool checkParent) const {
    if (!m_visible)
        return false;
    // A control counts as visible only if its own flag and every ancestor's flag are set.
    return !checkParent || !m_parent || m_parent->IsVisible(true);
}

void SWindow::EnableWindow(bool enable) {
    m_enabled = enable;
    // Enabling or disabling reuses the visibility walk, so the focus check runs over the whole
    // subtree.
    NotifyVisibility();
    Invalidate();
}

bool SWindow::IsDisabled(bool checkParent) const {
    if (!m_enabled)
        return true;
    return checkParent && m_parent && m_parent->IsDisabled(true);
}

void SWindow::SetCheck(bool checked) {
    m_checked = checked;
    Invalidate();
}

int SWindow::GetScale() const {
    return m_host ? m_host->GetScale() : 100;
}

void SWindow::GetPadding(int out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = ToPx(m_padding[i]);
}

void SWindow::GetExtend(int out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = ToPx(m_extend[i]);
}

void SWindow::GetInset(int out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = ToPx(m_inset[i]);
}

QRect SWindow::GetClientRect() const {
    int p[4];
    GetPadding(p);
    // Padding is applied as left, top, right, bottom: padding 4,2,4,2 on a 100x30 rect leaves
    // 92x26.
    return m_rect.adjusted(p[0], p[1], -p[2], -p[3]);
}

QRect SWindow::VisiblePart() const {
    QRect r = m_rect;
    // The rect is intersected with every ancestor's rect, up to the root.
    for (const SWindow* p = m_parent; p; p = p->m_parent)
        r &= p->m_rect;
    return r;
}

void SWindow::Move(const QRect& rc) {
    QSize old = m_rect.size();
    m_rect = rc;
    // Children are placed before OnHostGeometry, and OnSize fires only when the size changes, not
    // on a pure move.
    UpdateChildrenPosition();
    OnHostGeometry();
    if (rc.size() != old)
        OnSize(rc.size());
}

void SWindow::UpdateChildrenPosition() {
    LayoutChildrenIn(GetClientRect());
}

void SWindow::RequestRelayout() {
    if (m_host)
        m_host->RequestRelayout();
}

void SWindow::Invalidate() {
    if (m_host)
        m_host->Invalidate();
}

QFont SWindow::GetFont() const {
    // The nearest control up the chain with a font name supplies it, but the scale is always this
    // control's.
    for (const SWindow* w = this; w; w = w->m_parent)
        if (!w->m_font.empty())
            return SApplication::Instance()->GetFont(w->m_font, GetScale());
    return SApplication::Instance()->GetFont(SStringW(), GetScale());
}

SColor SWindow::GetTextColor() const {
    // The disabled colour comes only from this control, while the normal colour is inherited from
    // the nearest ancestor that sets one.
    if (IsDisabled(true) && m_textColorDisabled != CR_INVALID)
        return m_textColorDisabled;
    for (const SWindow* w = this; w; w = w->m_parent)
        if (w->m_textColor != CR_INVALID)
            return w->m_textColor;
    return SApplication::Instance()->DefaultTextColor();
}

int SWindow::GetState() const {
    // The state index passed to skins is 0 normal, 1 hover, 2 pushed, 3 disabled. Disabled takes
    // precedence over pushed, and pushed over hover.
    if (IsDisabled(true))
        return 3;
    if (m_pushed)
        return 2;
    return m_hover ? 1 : 0;
}

void SWindow::Draw(QPainter& p) {
    if (!m_visible || m_rect.isEmpty())
        return;
    p.save();
    // Each clip narrows the one inherited from the parent. Children draw after OnPaint and before
    // OnPaintOver, and the nested save keeps the client clip off OnPaintOver.
    p.setClipRect(m_rect, Qt::IntersectClip);
    OnPaint(p);
    if (m_clipClient) {
        p.save();
        p.setClipRect(GetClientRect(), Qt::IntersectClip);
    }
    for (auto& c : m_children)
        c->Draw(p);
    if (m_clipClient)
        p.restore();
    OnPaintOver(p);
    p.restore();
}

void SWindow::OnPaint(QPainter& p) {
    DrawBackground(p, m_rect);
    if (!m_text.empty())
        DrawText(p, GetClientRect(), m_text);
}

void SWindow::DrawBackground(QPainter& p, const QRect& rc) {
    if (m_bkColor != CR_INVALID)
        p.fillRect(rc, ToQColor(m_bkColor));
    if (m_skin)
        m_skin->Draw(p, rc, GetState(), GetScale());
}

void SWindow::DrawText(QPainter& p, const QRect& rc, const SStringW& text) {
    int in[4];
    GetInset(in);
    QRect r = rc.adjusted(in[0], in[1], -in[2], -in[3]);
    p.setFont(GetFont());
    p.setPen(ToQColor(GetTextColor()));
    QString t = ToQ(text);
    // Measured as layout measures, so text sized to fit is never cut.
    QFontMetrics fm(GetFont());
    bool multiLine = t.contains(QLatin1Char('\n'));
    // Only single-line text with dotted set is elided, and only when it is wider than the inset
    // rect.
    if (m_dotted && !multiLine && fm.horizontalAdvance(t) > r.width())
        t = fm.elidedText(t, Qt::ElideRight, r.width());
    // Text is always centred vertically.
    int align = (m_align ? m_align : int(Qt::AlignLeft)) | Qt::AlignVCenter;
    // A line too wide for its room shows its start, never a cut first character.
    if (!multiLine && fm.horizontalAdvance(t) > r.width())
        align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    p.drawText(r, align | (multiLine ? 0 : int(Qt::TextSingleLine)), t);
}

QSize SWindow::MeasureTextSize(const SStringW& text) const {
    int in[4];
    GetInset(in);
    // An empty text still takes a line's height.
    QSize s =
        text.empty() ? QSize(0, QFontMetrics(GetFont()).height()) : MeasureText(text, true, this);
    // Insets on both sides are added to the measured text.
    return s + QSize(in[0] + in[2], in[1] + in[3]);
}

SWindow* SWindow::HitTest(const QPoint& pt) {
    if (!m_visible || !m_rect.contains(pt))
        return nullptr;
    // Children are tested last first, so the one drawn on top takes the point.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (SWindow* hit = (*it)->HitTest(pt))
            return hit;
    return this;
}

void SWindow::OnLButtonDown(const QPoint&) {
    m_pushed = true;
    if (IsFocusable())
        SetFocus();
    Invalidate();
}

void SWindow::OnLButtonUp(const QPoint&) {
    m_pushed = false;
    Invalidate();
}

void SWindow::OnMouseMove(const QPoint&) {}

void SWindow::OnMouseHover() {
    m_hover = true;
    Invalidate();
}

void SWindow::OnMouseLeave() {
    m_hover = false;
    Invalidate();
}

bool SWindow::OnMouseWheel(int delta, UINT keys) {
    // An unhandled wheel passes up through the parents; the root returns false.
    return m_parent && m_parent->OnMouseWheel(delta, keys);
}

bool SWindow::OnKeyDown(int, const QString&) {
    return false;
}

void SWindow::OnTimer(int) {}

void SWindow::OnContextMenu(const QPoint& pt) {
    EventCtxMenu evt(this, pt);
    FireEvent(evt);
}

void SWindow::OnScaleChanged() {
    for (auto& c : m_children)
        c->OnScaleChanged();
}

int SWindow::SubscribeEvent(int eventId, EventHandler handler) {
    int token = m_nextToken++;
    // Tokens come from a per-control counter, so each subscription on this control gets a distinct
    // one.
    m_subscribers[eventId].push_back({token, std::move(handler)});
    return token;
}

int SWindow::SubscribeEvent(const SStringW& eventName, EventHandler handler) {
    int id = EventIdFromName(eventName);
    return id ? SubscribeEvent(id, std::move(handler)) : 0;
}

void SWindow::UnsubscribeEvent(int eventId, int token) {
    auto& list = m_subscribers[eventId];
    // An unknown token removes nothing; an event id that has no list yet gets an empty one.
    std::erase_if(list, [token](const Subscription& s) { return s.token == token; });
}

bool SWindow::FireEvent(EventArgs& evt) {
    auto it = m_subscribers.find(evt.id);
    if (it != m_subscribers.end()) {
        auto handlers = it->second; // a handler may unsubscribe
        for (auto& s : handlers)
            if (s.handler(&evt))
                evt.handled = true;
    }
    // Every subscriber runs even after one returns true. The host is asked only when none handled
    // the event.
    if (!evt.handled && m_host)
        evt.handled = m_host->OnFireEvent(evt);
    return evt.handled;
}

LRESULT SWindow::SSendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // An unprocessed message yields 0.
    return ProcessHostMessage(msg, wParam, lParam, result) ? result : 0;
}

bool SWindow::FireCommand() {
    EventCmd evt(this);
    return FireEvent(evt);
}

bool SWindow::SetTimer(int id, int ms) {
    return m_host && m_host->SetControlTimer(this, id, ms);
}

void SWindow::KillTimer(int id) {
    if (m_host)
        m_host->KillControlTimer(this, id);
}
