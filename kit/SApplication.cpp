/*
 * The kit's application object: it owns the QApplication, takes over the screen scale factors and
 * holds the resources that layouts draw on. Resource names go to providers, searched newest first.
 * InitUiDef reads a UI definition into units, colours, strings, dimensions, the default font,
 * skins, styles and per-tag defaults, which the Resolve and Find methods then look up. Control
 * tags map to factories registered at construction, and Instance gives the one live object to code
 * that holds no pointer to it.
 */
#include "kit/SApplication.h"

#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SFontResolver.h"
#include "kit/SScaleFactors.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <iostream>

namespace {
// Set by the constructor and cleared by the destructor, so Instance is null outside the object's
// lifetime.
SApplication* g_app = nullptr;
// The Qt scale factors the kit took over.
SScaleFactors g_scaleFactors;

// A missing attribute reads as an empty text.
SStringW Attr(pugi::xml_node n, const char* name) {
    return Utf8ToWide(n.attribute(name).as_string());
}

// Qt's own windows (the file dialogs, an edit's context menu) take the kit's
// scale step through their font; the kit's controls set their fonts in pixels.
void ScaleQtFonts() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double scale =
        g_scaleFactors.QtFontScale(screen->logicalDotsPerInch(), screen->name(),
                                   int(QGuiApplication::screens().indexOf(screen)));
    QFont font = QApplication::font();
    // A font set in pixels has no point size; both that case and a scale of 1 leave the font
    // alone.
    if (scale == 1.0 || font.pointSizeF() <= 0)
        return;
    font.setPointSizeF(font.pointSizeF() * scale);
    QApplication::setFont(font);
}

QImage RenderSvg(const QByteArray& data, int scale) {
    QSvgRenderer svg(data);
    if (!svg.isValid())
        return {};
    // The SVG's own size is scaled the same way as a bitmap's, and an invalid SVG gives a null
    // image.
    QSize size = svg.defaultSize();
    size = QSize(DpToPx(size.width(), scale), DpToPx(size.height(), scale));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    return img;
}
} // namespace

SApplication::SApplication(int& argc, char** argv) {
    // Qt reads this when the QApplication is built, so it must be set first; the kit applies
    // scaling itself through g_scaleFactors.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    g_scaleFactors = SScaleFactors::TakeFromEnvironment(std::cerr);
    m_qapp = std::make_unique<QApplication>(argc, argv);
    // Qt has read the environment; the programs the editor starts (the box
    // program) still scale by the user's factors.
    g_scaleFactors.RestoreEnvironment();
    ScaleQtFonts();
    m_qapp->setQuitOnLastWindowClosed(false);
    g_app = this;
    // Base tags are registered last, once g_app points here.
    RegisterBaseControls();
}

SApplication::~SApplication() {
    g_app = nullptr;
}

int SApplication::ScreenDpi(const QScreen* screen) {
    // Without a screen the result is 96.
    return screen ? g_scaleFactors.Dpi(screen->logicalDotsPerInch(), screen->name(),
                                       int(QGuiApplication::screens().indexOf(screen)))
                  : 96;
}

SApplication* SApplication::Instance() {
    return g_app;
}

int SApplication::Run() {
    // m_running lets Quit tell whether exec is running.
    m_running = true;
    const int code = m_qapp->exec();
    m_running = false;
    return code;
}

void SApplication::Quit(int exitCode) {
    // Qt keeps an exit asked for outside its loop and ends every loop begun later.
    if (m_running)
        m_qapp->exit(exitCode);
}

void SApplication::AddResProvider(IResProvider* provider) {
    // Null pointers and providers already present are ignored.
    if (provider &&
        std::find(m_providers.begin(), m_providers.end(), provider) == m_providers.end())
        m_providers.push_back(provider);
}

void SApplication::RemoveResProvider(IResProvider* provider) {
    auto it = std::find(m_providers.begin(), m_providers.end(), provider);
    if (it != m_providers.end())
        m_providers.erase(it);
}

bool SApplication::GetRawBuffer(const SStringW& resName, QByteArray& out) const {
    SStringW type, name;
    if (!SplitResName(resName, type, name))
        return false;
    // Newest provider first, so a later provider's resource hides an earlier one of the same type
    // and name; a name that SplitResName rejects finds nothing.
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if ((*it)->GetRawBuffer(type, name, out))
            return true;
    return false;
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, const SStringW& resName) const {
    QByteArray data;
    if (!GetRawBuffer(resName, data))
        return false;
    // pugi's parse result converts to true only when the buffer parsed.
    return doc.load_buffer(data.constData(), size_t(data.size()));
}

QImage SApplication::LoadImage(const SStringW& resName, int scale) {
    // The cache key ignores case in the name and is separate per scale: "Img:Logo" at 150 gives
    // "img:logo@150".
    QString key = ToQ(ToLower(resName)) + QLatin1Char('@') + QString::number(scale);
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd())
        return it.value();
    QByteArray data;
    QImage img;
    if (GetRawBuffer(resName, data)) {
        // Any data containing "<svg" is rendered as SVG; bitmaps are resized unless scale is 100.
        if (data.contains("<svg"))
            img = RenderSvg(data, scale);
        else if (img.loadFromData(data) && scale != 100)
            img = img.scaled(DpToPx(img.width(), scale), DpToPx(img.height(), scale),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Failed loads are cached too, as null images, so they are not tried again.
    m_images.insert(key, img);
    return img;
}

void SApplication::LoadSkins(pugi::xml_node skinNode) {
    for (pugi::xml_node def : skinNode.children()) {
        auto skin = CreateSkin(Utf8ToWide(def.name()));
        SStringW name = Attr(def, "name");
        // The element's tag picks the skin type; entries without a skin, a name or a successful
        // Load are dropped, and a repeated name replaces the earlier skin.
        if (skin && !name.empty() && skin->Load(def))
            m_skins[name] = skin;
    }
}

std::shared_ptr<ISkin> SApplication::GetSkin(const SStringW& name) const {
    auto it = m_skins.find(name);
    return it == m_skins.end() ? nullptr : it->second;
}

void SApplication::PushStylePool(SStylePool* pool) {
    m_styleStack.push_back(pool);
}

bool SApplication::PopStylePool(SStylePool* pool) {
    auto it = std::find(m_styleStack.rbegin(), m_styleStack.rend(), pool);
    if (it == m_styleStack.rend())
        return false;
    // std::next(it).base() is the forward iterator to the same element, so the newest occurrence
    // of pool is removed and pools pushed after it stay.
    m_styleStack.erase(std::next(it).base());
    return true;
}

const SAttributes* SApplication::FindStyle(const SStringW& name) const {
    // Searches pools from the top of the stack down, then the global styles.
    for (auto it = m_styleStack.rbegin(); it != m_styleStack.rend(); ++it)
        if (const SAttributes* found = (*it)->Find(name))
            return found;
    return m_globalStyles.Find(name);
}

void SApplication::LoadColors(pugi::xml_node colorNode) {
    for (pugi::xml_node c : colorNode.children()) {
        SColor value;
        // Entries whose value is not a literal colour are skipped; a later name overwrites an
        // earlier one.
        if (ParseColor(Attr(c, "value"), value))
            m_colors[Attr(c, "name")] = value;
    }
}

void SApplication::LoadStrings(pugi::xml_node stringNode) {
    for (pugi::xml_node s : stringNode.children())
        m_strings[Attr(s, "name")] = Attr(s, "value");
}

bool SApplication::ResolveColor(const SStringW& text, SColor& out) const {
    if (ParseColor(text, out))
        return true;
    // rfind at position 0 tests for the prefix; "@color/red" looks up "red", and any other text is
    // tried as a name as it is.
    SStringW name = text.rfind(L"@color/", 0) == 0 ? SStringW(text.substr(7)) : text;
    auto it = m_colors.find(name);
    if (it == m_colors.end())
        return false;
    out = it->second;
    return true;
}

SStringW SApplication::ResolveString(const SStringW& text) const {
    if (text.rfind(L"@string/", 0) != 0)
        return text;
    // An unknown name returns the "@string/" text itself.
    auto it = m_strings.find(text.substr(8));
    return it == m_strings.end() ? text : it->second;
}

void SApplication::LoadDims(pugi::xml_node dimNode) {
    for (pugi::xml_node d : dimNode.children()) {
        SLayoutSize value;
        // Dimensions are keyed by element name, not by a name attribute, and bare numbers take the
        // unit in force, so the unit must be read first.
        if (SLayoutSize::Parse(Attr(d, "value"), m_defUnit, value))
            m_dims[Utf8ToWide(d.name())] = value;
    }
}

bool SApplication::ResolveLayoutSize(const SStringW& text, SLayoutSize::Unit numberUnit,
                                     SLayoutSize& out) const {
    if (SLayoutSize::Parse(text, numberUnit, out))
        return true;
    const SStringW name = text.rfind(L"@dim/", 0) == 0 ? SStringW(text.substr(5)) : text;
    auto it = m_dims.find(name);
    if (it == m_dims.end())
        return false;
    out = it->second;
    return true;
}

bool SApplication::ResolveLayoutSize(const SStringW& text, SLayoutSize& out) const {
    return ResolveLayoutSize(text, m_defUnit, out);
}

bool SApplication::ResolveLayoutSizes(const SStringW& text, SLayoutSize::Unit numberUnit,
                                      SLayoutSize* out, int count) const {
    const std::vector<SStringW> parts = SplitText(text, L',');
    // Either count parts or one part for all: "4" with count 4 gives four sizes of 4, while "1,2"
    // fails.
    if (int(parts.size()) != count && parts.size() != 1)
        return false;
    std::vector<SLayoutSize> sizes(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (!ResolveLayoutSize(parts[parts.size() == 1 ? 0 : i], numberUnit, sizes[i]))
            return false;
    // out is written only after every part has resolved, so a failure leaves it unchanged.
    std::copy(sizes.begin(), sizes.end(), out);
    return true;
}

bool SApplication::InitUiDef(const SStringW& resName) {
    pugi::xml_document doc;
    if (!LoadXmlDocument(doc, resName))
        return false;
    pugi::xml_node root = doc.document_element();
    // The unit goes first, since the dimensions read after it take it for bare numbers.
    if (pugi::xml_node unit = root.child("unit"))
        m_defUnit = Attr(unit, "unit") == L"dp" ? SLayoutSize::kDp : SLayoutSize::kPx;
    LoadColors(root.child("color"));
    LoadStrings(root.child("string"));
    LoadDims(root.child("dim"));
    // After the names it may use.
    if (pugi::xml_node font = root.child("font")) {
        m_defFontFace = Attr(font, "face");
        ReadFontSize(Attr(font, "size"), m_defFontSize);
        ResolveColor(Attr(font, "colorText"), m_defTextColor);
    }
    LoadSkins(root.child("skin"));
    m_globalStyles.Load(root.child("style"));
    // Tags are lower-cased here and in ObjectDefaults, so tag lookup ignores case.
    for (pugi::xml_node obj : root.child("objattr").children())
        m_objDefaults[ToLower(Utf8ToWide(obj.name()))] = ReadAttributes(obj);
    return true;
}

const SAttributes* SApplication::ObjectDefaults(const SStringW& tag) const {
    auto it = m_objDefaults.find(ToLower(tag));
    return it == m_objDefaults.end() ? nullptr : &it->second;
}

void SApplication::ReadFontSize(const SStringW& text, SLayoutSize& size) const {
    // A font's bare number is in dp whatever the layouts' unit; a size that
    // names no size keeps the one before.
    SLayoutSize read;
    if (ResolveLayoutSize(text, SLayoutSize::kDp, read) && read.IsSpecified())
        size = read;
}

QFont SApplication::GetFont(const SStringW& desc, int scale) const {
    SStringW face = DefaultFontFace();
    SLayoutSize size = m_defFontSize;
    bool bold = false, italic = false, underline = false;
    // desc holds comma-separated key:value fields such as "face:Arial,size:12,bold:1"; fields
    // without exactly one ':' and unknown keys are skipped.
    for (const SStringW& field : SplitText(desc, L',')) {
        auto kv = SplitText(field, L':');
        if (kv.size() != 2)
            continue;
        if (kv[0] == L"face")
            face = kv[1];
        else if (kv[0] == L"size")
            ReadFontSize(kv[1], size);
        else if (kv[0] == L"bold")
            bold = kv[1] != L"0";
        else if (kv[0] == L"italic")
            italic = kv[1] != L"0";
        else if (kv[0] == L"underline")
            underline = kv[1] != L"0";
    }
    QFont font(ResolveFontFamily(ToQ(face)));
    // At least one pixel, even for a zero or negative size.
    font.setPixelSize(std::max(1, size.ToPx(scale)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

void SApplication::UpdateFontsFromTranslator() {
    // An empty face from the translator falls back to the UI definition's face in DefaultFontFace.
    m_langFontFace = m_translator.FontFace(L"default");
}

SStringW SApplication::DefaultFontFace() const {
    return m_langFontFace.empty() ? m_defFontFace : m_langFontFace;
}

void SApplication::RegisterFactory(const SStringW& tag, Factory factory) {
    // Tags are lower-cased, and registering a tag again replaces its factory.
    m_factories[ToLower(tag)] = std::move(factory);
}

SWindow* SApplication::CreateWindowByName(const SStringW& tag) const {
    auto it = m_factories.find(ToLower(tag));
    // Null for an unknown tag; otherwise whatever the factory returns.
    return it == m_factories.end() ? nullptr : it->second();
}

void SApplication::RegisterBaseControls() {
    RegisterWindowClass<SWindow>();
    RegisterWindowClass<SStatic>();
    RegisterWindowClass<SButton>();
    RegisterWindowClass<SImageButton>();
    RegisterWindowClass<SImageWnd>();
    RegisterWindowClass<SIconWnd>();
    RegisterWindowClass<SCheckBox>();
    RegisterWindowClass<SRadioBox>();
    RegisterWindowClass<SEdit>();
    RegisterWindowClass<SSliderBar>();
    RegisterWindowClass<SComboBox>();
    RegisterWindowClass<STabCtrl>();
    RegisterWindowClass<STabPage>();
    RegisterWindowClass<SScrollView>();
    RegisterWindowClass<SCaption>();
}
