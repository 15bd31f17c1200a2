/*
 * Holds a bar's skin and fallback thickness, set from "sbSkin" and "sbWidth". It also does the
 * thumb geometry for a bar of any length: ThumbSpan maps a position to a thumb, and DragPos maps a
 * drag back to a position. Draw paints a rail only for a scrollbar skin, then the thumb, with a
 * flat grey fill when no skin is set.
 */
#include "kit/SScrollBarLook.h"

#include "kit/SApplication.h"

#include <algorithm>

bool SScrollBarLook::SetAttribute(const SStringW& name, const SStringW& value) {
    if (name == L"sbSkin")
        m_skin = SApplication::Instance()->GetSkin(value);
    else if (name == L"sbWidth")
        return SApplication::Instance()->ResolveLayoutSize(value, m_width);
    else
        return false;
    return true;
}

int SScrollBarLook::Thickness(int scale) const {
    // A skin whose width is 0 falls back to the sbWidth size.
    if (m_skin && m_skin->Size(scale).width() > 0)
        return m_skin->Size(scale).width();
    return m_width.ToPx(scale);
}

QPair<int, int> SScrollBarLook::ThumbSpan(int length, std::int64_t page, std::int64_t total,
                                          std::int64_t pos, int scale) {
    // With no content, the thumb fills the bar.
    if (total <= 0)
        return {0, length};
    // Example: length 200, page 100, total 400 gives a thumb of 50 when 20 dp is under 50. At pos
    // 150 of range 300 the thumb sits at (200 − 50) × 150 / 300 = 75.
    auto fit = static_cast<int>(std::min<std::int64_t>(length, length * page / total));
    int thumb = std::min(length, std::max(DpToPx(20, scale), fit));
    std::int64_t range = std::max<std::int64_t>(1, total - page);
    auto offset =
        static_cast<int>((length - thumb) * std::clamp<std::int64_t>(pos, 0, range) / range);
    return {offset, thumb};
}

std::int64_t SScrollBarLook::DragPos(int length, int thumbLength, std::int64_t range,
                                     std::int64_t startPos, int delta) {
    // A track of at least 1 avoids a division by zero when the thumb fills the bar. The result is
    // not clamped. Example: length 200, thumb 50, range 300 and a 30 px drag add 30 × 300 / 150 =
    // 60.
    int track = std::max(1, length - thumbLength);
    return startPos + delta * range / track;
}

void SScrollBarLook::Draw(QPainter& p, const QRect& bar, const QRect& thumb, int state,
                          int scale) const {
    if (auto* look = dynamic_cast<SSkinScrollbar*>(m_skin.get()))
        look->DrawRail(p, bar, scale);
    if (m_skin)
        m_skin->Draw(p, thumb, state, scale);
    else
        p.fillRect(thumb, QColor(200, 200, 205));
}
