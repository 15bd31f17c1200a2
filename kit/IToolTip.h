#pragma once
// A host window's tip: the kit hands it the tip of the control under the cursor
// and relays the mouse messages; a program may put its own in place of the default.
#include "foundation/SString.h"
#include "kit/KitDefs.h"

#include <QPoint>
#include <QRect>
#include <cstdint>

struct TipId {
    std::uint32_t first = 0;  // the control
    std::uint32_t second = 0; // a part of it
};

class IToolTip {
public:
    virtual ~IToolTip() = default;
    // The control's rectangle is in host coordinates.
    virtual void UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int scale) = 0;
    virtual void ClearTip() = 0;
    // Mouse messages of the host window, with the point in host and screen coordinates.
    virtual void RelayEvent(UINT msg, const QPoint& pt, const QPoint& screenPt) = 0;
};
