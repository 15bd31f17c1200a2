#pragma once
// The kit's application object: Qt application and message loop, resource
// lookup, shared pools (skins, styles, colours, strings), translator, named ids
// and control factories. One per process, UI thread only.
#include "foundation/SString.h"
#include "kit/KitDefs.h"
#include "kit/SLayoutSize.h"
#include "kit/SNamedID.h"
#include "kit/SResProvider.h"
#include "kit/SSkin.h"
#include "kit/SStylePool.h"
#include "kit/STranslator.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class QApplication;
class QScreen;
class SWindow;

class SApplication {
public:
    using Factory = std::function<SWindow*()>;

    // Switches Qt's own high-DPI scaling off: the kit scales by its dp rules.
    // Qt's scale factors (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) become part
    // of the screens' DPI instead (SScaleFactors), so windows are scaled in
    // whole pixels only.
    SApplication(int& argc, char** argv);
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;
    static SApplication* Instance();

    // The DPI the kit scales a screen's windows by; 96 without a screen.
    static int ScreenDpi(const QScreen* screen);

    int Run();
    // Ends a running Run with the code; outside Run it does nothing, so no later
    // modal loop of the process ends at once.
    void Quit(int exitCode);

    // Providers are searched from the last added to the first; not owned.
    void AddResProvider(IResProvider* provider);
    void RemoveResProvider(IResProvider* provider);
    bool GetRawBuffer(const SStringW& resName, QByteArray& out) const;
    bool LoadXmlDocument(pugi::xml_document& doc, const SStringW& resName) const;
    // An image resource at a scale in percent (SVG drawn at that size); cached.
    QImage LoadImage(const SStringW& resName, int scale);

    SNamedIDTable& NamedIds() { return m_namedIds; }
    STranslator& Translator() { return m_translator; }

    void LoadSkins(pugi::xml_node skinNode);
    std::shared_ptr<ISkin> GetSkin(const SStringW& name) const;
    SStylePool& GlobalStyles() { return m_globalStyles; }
    void PushStylePool(SStylePool* pool);
    // Takes the pool off the stack; false when it was not there.
    bool PopStylePool(SStylePool* pool);
    // Pools on the stack first (top down), then the global pool.
    const SAttributes* FindStyle(const SStringW& name) const;
    void LoadColors(pugi::xml_node colorNode);
    void LoadStrings(pugi::xml_node stringNode);
    // "#rrggbb[aa]", "@color/name" or a bare colour name.
    bool ResolveColor(const SStringW& text, SColor& out) const;
    // "@string/name" becomes the named string; other texts are returned as given.
    SStringW ResolveString(const SStringW& text) const;
    // Named dimensions: <dim><name value="10dp"/>...</dim>.
    void LoadDims(pugi::xml_node dimNode);
    // Every layout, skin, icon and font size the kit reads passes here: a layout size as
    // SLayoutSize::Parse reads it, a bare number in numberUnit, or a named dimension given as
    // "@dim/name" or a bare name. False for neither, leaving out unchanged.
    bool ResolveLayoutSize(const SStringW& text, SLayoutSize::Unit numberUnit,
                           SLayoutSize& out) const;
    // The same with bare numbers in the default unit.
    bool ResolveLayoutSize(const SStringW& text, SLayoutSize& out) const;
    // count sizes separated by ',' ("l,t,r,b"), or one size for all of them;
    // false, leaving out unchanged, when any does not resolve.
    bool ResolveLayoutSizes(const SStringW& text, SLayoutSize::Unit numberUnit, SLayoutSize* out,
                            int count) const;

    // The program's definitions: default font and text colour, layout unit,
    // object defaults, skins, styles. False when the resource does not load.
    bool InitUiDef(const SStringW& resName);
    SLayoutSize::Unit DefaultUnit() const { return m_defUnit; }
    SColor DefaultTextColor() const { return m_defTextColor; }
    const SAttributes* ObjectDefaults(const SStringW& tag) const;
    // Font from "face:X,size:14,bold:1" at a scale; missing fields come from the
    // default. The size is in dp or a named dimension.
    QFont GetFont(const SStringW& desc, int scale) const;
    // Applies the installed language tables' "default" font rule; it holds over
    // the definitions' default font whichever of the two loads last.
    void UpdateFontsFromTranslator();
    // The face of fonts that name none.
    SStringW DefaultFontFace() const;

    void RegisterFactory(const SStringW& tag, Factory factory);
    template <class T> void RegisterWindowClass() {
        RegisterFactory(T::GetClassName(), [] { return static_cast<SWindow*>(new T); });
    }
    // Tags are compared without regard to case; null for an unknown tag.
    SWindow* CreateWindowByName(const SStringW& tag) const;

private:
    void RegisterBaseControls();
    void ReadFontSize(const SStringW& text, SLayoutSize& size) const;

    std::unique_ptr<QApplication> m_qapp;
    bool m_running = false;
    std::vector<IResProvider*> m_providers;
    QHash<QString, QImage> m_images;
    SNamedIDTable m_namedIds;
    STranslator m_translator;
    std::map<SStringW, std::shared_ptr<ISkin>> m_skins;
    SStylePool m_globalStyles;
    std::vector<SStylePool*> m_styleStack;
    std::map<SStringW, SColor> m_colors;
    std::map<SStringW, SStringW> m_strings;
    std::map<SStringW, SLayoutSize> m_dims;
    std::map<SStringW, SAttributes> m_objDefaults;
    std::map<SStringW, Factory> m_factories;
    SStringW m_defFontFace = L"Arial";
    SStringW m_langFontFace; // the language tables' rule, empty when they have none
    SLayoutSize m_defFontSize{14, SLayoutSize::kDp};
    SColor m_defTextColor = RGBA(0x33, 0x33, 0x33, 255);
    SLayoutSize::Unit m_defUnit = SLayoutSize::kPx;
};
