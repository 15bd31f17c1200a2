#pragma once
// Skins: how a control's background or part is drawn, by state
// (0 normal, 1 hover, 2 pushed, 3 disabled; check controls add 4 more for checked).
// Sizes in skin definitions (round, width, margin) are dp numbers or named dimensions.
#include "foundation/SString.h"
#include "kit/KitDefs.h"
#include "kit/SLayoutSize.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <pugixml.hpp>

class ISkin {
public:
    virtual ~ISkin() = default;
    virtual void Draw(QPainter& p, const QRect& rc, int state, int scale) const = 0;
    // The size of one state at a scale; empty for skins that only fill.
    virtual QSize Size(int scale) const = 0;
    virtual int States() const { return 1; }
    // Reads the skin's own attributes from its definition element.
    virtual bool Load(pugi::xml_node node) = 0;
};

// A strip of state images from one image resource, stretched to the target.
class SSkinImgList : public ISkin {
public:
    bool Load(pugi::xml_node node) override;
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;
    QSize Size(int scale) const override;
    int States() const override { return m_states; }

protected:
    QImage StateImage(int state, int scale) const;
    SStringW m_src;
    int m_states = 1;
    bool m_vertical = false;
};

// A state strip drawn as a nine-grid: the margins keep their size.
class SSkinImgFrame : public SSkinImgList {
public:
    bool Load(pugi::xml_node node) override;
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;

private:
    SLayoutSize m_margin[4] = {kZeroDp, kZeroDp, kZeroDp, kZeroDp};
};

// Flat fill by state, with optional border and rounded corners.
class SSkinColorRect : public ISkin {
public:
    SSkinColorRect() = default;
    // One fill for every state, square corners.
    SSkinColorRect(SColor fill, SColor border);
    bool Load(pugi::xml_node node) override;
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;
    QSize Size(int) const override { return {}; }
    int States() const override { return 4; }

private:
    SColor m_fill[4] = {CR_INVALID, CR_INVALID, CR_INVALID, CR_INVALID};
    SColor m_border = CR_INVALID;
    SLayoutSize m_round = kZeroDp;
};

// A soft drop shadow around a filled, rounded body; the shadow takes "width" dp
// on each side, which the window's padding leaves free.
class SSkinShadow : public ISkin {
public:
    bool Load(pugi::xml_node node) override;
    // The body for an opaque window: no shadow, square corners and a 1-px border
    // of the shadow's colour as it shows over white.
    std::shared_ptr<ISkin> Flattened() const;
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;
    QSize Size(int) const override { return {}; }

private:
    SLayoutSize m_width{7, SLayoutSize::kDp};
    SLayoutSize m_round{6, SLayoutSize::kDp};
    SColor m_body = RGBA(255, 255, 255, 255);
    SColor m_shadow = RGBA(0, 0, 0, 60);
};

// A slim scroll bar: rail and thumb. State 0 thumb normal, 1 hover, 2 dragged.
class SSkinScrollbar : public ISkin {
public:
    bool Load(pugi::xml_node node) override;
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;
    void DrawRail(QPainter& p, const QRect& rc, int scale) const;
    QSize Size(int scale) const override;
    int States() const override { return 3; }

private:
    SLayoutSize m_width{8, SLayoutSize::kDp};
    SColor m_rail = CR_INVALID;
    SColor m_thumb[3] = {RGBA(200, 200, 205, 255), RGBA(168, 168, 175, 255),
                         RGBA(140, 140, 148, 255)};
};

// A skin of a definition's tag: "imglist", "imgframe", "colorrect", "shadow",
// "scrollbar" or "gif", in any case; null for any other.
std::shared_ptr<ISkin> CreateSkin(const SStringW& tag);
