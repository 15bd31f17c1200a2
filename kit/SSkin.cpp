/*
 * Builds skins from definition elements and draws them. CreateSkin picks the class by tag, Load
 * reads the element's attributes, and Draw paints one state into a rectangle at a scale. Image
 * skins load their image at draw time and cut one state out of a strip. The flat skins share
 * FillRound, where CR_INVALID means no pen or no brush. SSkinShadow draws fading layers under its
 * body, and Flattened replaces it with a colour rect whose border is the shadow blended over
 * white.
 */
#include "kit/SSkin.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SLayoutSize.h"
#include "kit/SSkinGif.h"

#include <QPainterPath>
#include <algorithm>

namespace {
SStringW Attr(pugi::xml_node n, const char* name) {
    // A missing attribute reads as empty text.
    return Utf8ToWide(n.attribute(name).as_string());
}

SColor ColorAttr(pugi::xml_node n, const char* name, SColor def) {
    SColor c = def;
    SStringW text = Attr(n, name);
    // An absent attribute keeps def, which lets Load chain state colours onto one another.
    if (!text.empty())
        SApplication::Instance()->ResolveColor(text, c);
    return c;
}

void SizeAttr(pugi::xml_node n, const char* name, SLayoutSize& inOut) {
    SApplication::Instance()->ResolveLayoutSize(Attr(n, name), SLayoutSize::kDp, inOut);
}

void FillRound(QPainter& p, const QRectF& rc, int radius, SColor fill, SColor border) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border == CR_INVALID ? QPen(Qt::NoPen) : QPen(ToQColor(border), 1));
    p.setBrush(fill == CR_INVALID ? QBrush(Qt::NoBrush) : QBrush(ToQColor(fill)));
    // With a border, the shape is inset by half a pixel so the 1-px stroke falls on whole pixels
    // inside rc.
    QRectF r = border == CR_INVALID ? rc : rc.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
    p.restore();
}
} // namespace

std::shared_ptr<ISkin> CreateSkin(const SStringW& tag) {
    // The lower-cased tag is also compared with SSkinGif's class name.
    const SStringW type = ToLower(tag);
    if (type == L"imglist")
        return std::make_shared<SSkinImgList>();
    if (type == L"imgframe")
        return std::make_shared<SSkinImgFrame>();
    if (type == L"colorrect")
        return std::make_shared<SSkinColorRect>();
    if (type == L"shadow")
        return std::make_shared<SSkinShadow>();
    if (type == L"scrollbar")
        return std::make_shared<SSkinScrollbar>();
    if (type == SSkinGif::GetClassName())
        return std::make_shared<SSkinGif>();
    return nullptr;
}

bool SSkinImgList::Load(pugi::xml_node node) {
    m_src = Attr(node, "src");
    // A missing or non-positive count becomes 1, so StateImage never divides by zero.
    m_states = std::max(1, node.attribute("states").as_int(1));
    m_vertical = node.attribute("vertical").as_bool(false);
    // A definition without "src" fails to load.
    return !m_src.empty();
}

QImage SSkinImgList::StateImage(int state, int scale) const {
    // The image is fetched on every call at the draw scale. A null image gives an empty Size, and
    // Draw then draws nothing.
    QImage img = SApplication::Instance()->LoadImage(m_src, scale);
    if (img.isNull())
        return img;
    // States outside the strip draw state 0.
    if (state < 0 || state >= m_states)
        state = 0;
    if (m_vertical) {
        // Example: a vertical 40×120 strip of 3 states gives 40×40 frames, and state 2 is rows
        // 80..119. Pixels left over by an uneven split are never drawn.
        int h = img.height() / m_states;
        return img.copy(0, h * state, img.width(), h);
    }
    int w = img.width() / m_states;
    return img.copy(w * state, 0, w, img.height());
}

QSize SSkinImgList::Size(int scale) const {
    return StateImage(0, scale).size();
}

void SSkinImgList::Draw(QPainter& p, const QRect& rc, int state, int scale) const {
    QImage img = StateImage(state, scale);
    if (!img.isNull())
        p.drawImage(rc, img);
}

bool SSkinImgFrame::Load(pugi::xml_node node) {
    // Margins are left, top, right and bottom, in the order Draw uses them.
    SApplication::Instance()->ResolveLayoutSizes(Attr(node, "margin"), SLayoutSize::kDp, m_margin,
                                                 4);
    return SSkinImgList::Load(node);
}

void SSkinImgFrame::Draw(QPainter& p, const QRect& rc, int state, int scale) const {
    QImage img = StateImage(state, scale);
    if (img.isNull())
        return;
    int m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = m_margin[i].ToPx(scale);
    // Cut lines in the image and in the target: the margins keep their pixel size while the middle
    // stretches. Example: margins of 4 on a 20×20 image drawn into a 100-wide rc at 0 map columns
    // 0,4,16,20 to 0,4,96,100.
    int xs[4] = {0, m[0], img.width() - m[2], img.width()};
    int ys[4] = {0, m[1], img.height() - m[3], img.height()};
    int xd[4] = {rc.left(), rc.left() + m[0], rc.right() + 1 - m[2], rc.right() + 1};
    int yd[4] = {rc.top(), rc.top() + m[1], rc.bottom() + 1 - m[3], rc.bottom() + 1};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            QRect src(xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r]);
            QRect dst(xd[c], yd[r], xd[c + 1] - xd[c], yd[r + 1] - yd[r]);
            // A cell is skipped when it is zero-sized, as for zero margins, or negative, as when
            // margins exceed the image or target.
            if (src.isValid() && dst.isValid())
                p.drawImage(dst, img, src);
        }
}

bool SSkinColorRect::Load(pugi::xml_node node) {
    // Hover falls back to normal, pushdown to hover and disable to normal, so "normal" alone fills
    // every state.
    m_fill[0] = ColorAttr(node, "normal", CR_INVALID);
    m_fill[1] = ColorAttr(node, "hover", m_fill[0]);
    m_fill[2] = ColorAttr(node, "pushdown", m_fill[1]);
    m_fill[3] = ColorAttr(node, "disable", m_fill[0]);
    m_border = ColorAttr(node, "border", CR_INVALID);
    SizeAttr(node, "round", m_round);
    return true;
}

void SSkinColorRect::Draw(QPainter& p, const QRect& rc, int state, int scale) const {
    // States outside 0..3 use the normal fill.
    FillRound(p, rc, m_round.ToPx(scale), m_fill[state >= 0 && state < 4 ? state : 0], m_border);
}

SSkinColorRect::SSkinColorRect(SColor fill, SColor border)
    : m_fill{fill, fill, fill, fill}, m_border(border) {}

std::shared_ptr<ISkin> SSkinShadow::Flattened() const {
    const QColor shadow = ToQColor(m_shadow);
    const double alpha = shadow.alphaF();
    // Blends each channel over white, rounding to the nearest value. The default black at alpha
    // 60/255 gives 255 × (1 − 60/255) + 0.5 = 195.5, which is 195.
    auto overWhite = [alpha](int v) { return int(v * alpha + 255 * (1 - alpha) + 0.5); };
    const SColor border =
        RGBA(overWhite(shadow.red()), overWhite(shadow.green()), overWhite(shadow.blue()), 255);
    return std::make_shared<SSkinColorRect>(m_body, border);
}

bool SSkinShadow::Load(pugi::xml_node node) {
    SizeAttr(node, "width", m_width);
    SizeAttr(node, "round", m_round);
    m_body = ColorAttr(node, "body", m_body);
    m_shadow = ColorAttr(node, "color", m_shadow);
    return true;
}

void SSkinShadow::Draw(QPainter& p, const QRect& rc, int, int scale) const {
    int w = m_width.ToPx(scale);
    int round = m_round.ToPx(scale);
    QColor c = ToQColor(m_shadow);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Layers fade outwards; the inner ones are darker.
    for (int i = w; i > 0; --i) {
        QColor layer = c;
        // t runs from 1/(w+1) for the outermost layer (i = w) to w/(w+1) for the innermost. With w
        // = 7 and the default colour, the innermost alpha is about 0.235 × 0.77 / 3 ≈ 0.06.
        double t = 1.0 - double(i) / (w + 1);
        layer.setAlphaF(c.alphaF() * t * t / 3.0);
        p.setBrush(layer);
        // Each layer is inset by w − i on every side and moved 1 px down, so more of the shadow
        // shows below the body.
        QRectF r = QRectF(rc).adjusted(w - i, w - i + 1, -(w - i), -(w - i) + 1);
        // Adding i to the radius makes each outer layer's corners follow the body's curve.
        p.drawRoundedRect(r, round + i, round + i);
    }
    p.restore();
    // The body is inset by the full width, so the layers show only in the w-px ring around it.
    FillRound(p, QRectF(rc).adjusted(w, w, -w, -w), round, m_body, CR_INVALID);
}

bool SSkinScrollbar::Load(pugi::xml_node node) {
    SizeAttr(node, "width", m_width);
    m_rail = ColorAttr(node, "rail", m_rail);
    m_thumb[0] = ColorAttr(node, "thumb", m_thumb[0]);
    m_thumb[1] = ColorAttr(node, "thumbHover", m_thumb[1]);
    m_thumb[2] = ColorAttr(node, "thumbPushed", m_thumb[2]);
    return true;
}

QSize SSkinScrollbar::Size(int scale) const {
    // Both sides are the width, so Thickness reads it whichever way the bar lies.
    return {m_width.ToPx(scale), m_width.ToPx(scale)};
}

void SSkinScrollbar::DrawRail(QPainter& p, const QRect& rc, int) const {
    // Without a rail colour, the rail stays unpainted.
    if (m_rail != CR_INVALID)
        p.fillRect(rc, ToQColor(m_rail));
}

void SSkinScrollbar::Draw(QPainter& p, const QRect& rc, int state, int) const {
    // Inset more across the bar than along it, for either direction of bar.
    bool vertical = rc.height() >= rc.width();
    QRectF r =
        vertical ? QRectF(rc).adjusted(1.5, 1, -1.5, -1) : QRectF(rc).adjusted(1, 1.5, -1, -1.5);
    // A radius of half the short side gives a pill-shaped thumb.
    int radius = int(std::min(r.width(), r.height()) / 2);
    // States outside 0..2 use the normal thumb colour.
    FillRound(p, r, radius, m_thumb[state >= 0 && state < 3 ? state : 0], CR_INVALID);
}
