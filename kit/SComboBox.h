#pragma once
// Drop-down list over an embedded Qt combo box. A user's choice fires
// EVT_CB_SELCHANGE; SetCurSel from code fires nothing. Items come from
// <items><item text="..."/></items>.
#include "kit/SWindow.h"

#include <QComboBox>
#include <QPointer>
#include <vector>

class SComboBox : public SWindow {
    SKIT_CLASS(SComboBox, SWindow, L"combobox")
public:
    ~SComboBox() override;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cur; }
    // -1 clears the selection; false for an index out of range.
    bool SetCurSel(int index);
    SStringW GetLBText(int index) const;
    int InsertItem(int index, const SStringW& text);
    void ResetContent();
    // As if the user chose an entry (for tests and keyboard routing).
    void SimulateUserSelect(int index);
    QComboBox* ComboBox() const { return m_combo; }
    QWidget* KeyboardWidget() const override { return m_combo; }

protected:
    bool OnChildXml(pugi::xml_node node) override;
    void OnHostAttached(SHostWnd* host) override;
    void OnHostGeometry() override;
    void OnVisibleChanged() override { OnHostGeometry(); }
    void OnPaint(QPainter& p) override;
    // Never narrower than the embedded box needs to show its widest entry whole.
    QSize GetDesiredSize(int wLimit, int hLimit) const override;
    // The embedded box takes the font at the new scale.
    void OnScaleChanged() override;

private:
    void SyncItems();
    void ApplyFont();
    void OnUserSelect(int index);

    QPointer<QComboBox> m_combo;
    std::vector<SStringW> m_items;
    int m_cur = -1;
    int m_initialSel = -1;
};
