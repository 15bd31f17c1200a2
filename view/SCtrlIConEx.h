#pragma once
// An icon that keeps its size in px at 100 % and reloads itself at every DPI
// scale change. "src2" = "NAME:SIZE" loads the icon NAME at SIZE px x scale;
// "src2" = "NAME" loads it at its own size and takes that size back to 100 %;
// "src" = NAME loads it at its own size and keeps the stored name and size.
// Names are icon resources ("ICON:NAME") unless they carry their own type.
#include "kit/SImageWnd.h"

class SCtrlIConEx : public SIconWnd {
    SKIT_CLASS(SCtrlIConEx, SIconWnd, L"iconex")
public:
    bool PassesPressToCaption() const override { return true; }
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void OnScaleChanged() override;
    // Size in px at 100 %; 0 when "src2" gave none that reads as a number.
    int GetIconSize() const { return m_size; }

private:
    void SetSource2(const SStringW& value);

    int m_size = 0;
    SStringW m_name; // from "src2"
    SStringW m_src;  // from "src"
};
