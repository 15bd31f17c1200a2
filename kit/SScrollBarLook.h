#pragma once
// A panel's skinned scroll bar: "sbSkin" (rail and thumb; an SSkinScrollbar or
// any skin) and "sbWidth" (its thickness when the skin has no size), and where
// its thumb sits along the bar.
#include "kit/SLayoutSize.h"
#include "kit/SSkin.h"

#include <QPair>
#include <cstdint>
#include <memory>

class SScrollBarLook {
public:
    // True when the attribute is one of the bar's.
    bool SetAttribute(const SStringW& name, const SStringW& value);
    int Thickness(int scale) const;
    // The thumb of a bar length px long showing page of total, scrolled to pos
    // (0 to total - page): offset from the bar's start and length, in px.
    // The thumb is never shorter than 20 dp nor longer than the bar.
    static QPair<int, int> ThumbSpan(int length, std::int64_t page, std::int64_t total,
                                     std::int64_t pos, int scale);
    // The position a thumb reaches after a drag of delta px from startPos, for a
    // bar of length px and a thumb of thumbLength; range = total - page.
    static std::int64_t DragPos(int length, int thumbLength, std::int64_t range,
                                std::int64_t startPos, int delta);
    // Thumb state 0 normal, 1 hover, 2 dragged.
    void Draw(QPainter& p, const QRect& bar, const QRect& thumb, int state, int scale) const;

private:
    std::shared_ptr<ISkin> m_skin;
    SLayoutSize m_width{8, SLayoutSize::kDp};
};
