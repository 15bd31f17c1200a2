/*
 * Registers program resource providers with the application and loads the shared UI definitions
 * and language tables through them. Each SSouiResourceLoader owns one provider, adds it to the
 * application on its first LoadStylePool call and removes it when destroyed. LoadStylePool reads
 * one XML definition and hands the section that matches the loader's kind to the application's
 * pools. SResourceLoaderSet keeps the skin, style, colour and theme-style loaders, so their
 * providers stay registered for as long as the set holds them. LoadLanguage installs two language
 * tables and routes system box text through the translator.
 */
#include "app/SSouiResourceLoader.h"

#include "kit/SApplication.h"
#include "kit/program/ApplyThemeStyle.h"
#include "kit/program/ResourceNames.h"
#include "platform/sysbox/SystemBox.h"

#include <cstring>

SSouiResourceLoader::~SSouiResourceLoader() {
    // When no application instance exists any more, the removal is skipped.
    if (m_provider && SApplication::Instance())
        SApplication::Instance()->RemoveResProvider(m_provider.get());
}

bool SSouiResourceLoader::LoadStylePool(const QString& module, const SStringW& resName) {
    SApplication* app = SApplication::Instance();
    // The provider is made and registered only once per loader; later calls reuse it and only
    // initialise it again for the module.
    if (!m_provider) {
        m_provider = std::make_unique<SResProviderQrc>(module);
        app->AddResProvider(m_provider.get());
    }
    m_provider->Init(module);
    SStringW type, name;
    // A name that does not split into a type and a name fails here, after the provider has already
    // been registered.
    if (!SplitResName(resName, type, name))
        return false;
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, resName))
        return false;
    pugi::xml_node root = doc.document_element();
    // The document may be the section itself (root tag "skin", for example) or hold it as a child;
    // when there is no such child, pugixml's child() returns an empty node.
    auto section = [&root](const char* tag) {
        return std::strcmp(root.name(), tag) == 0 ? root : root.child(tag);
    };
    switch (m_kind) {
    case kStyles:
        app->GlobalStyles().Load(section("style"));
        break;
    case kThemeStyles:
        ApplyThemeStyle(section("themeStyle"), nullptr);
        break;
    case kSkins:
        app->LoadSkins(section("skin"));
        break;
    case kColors:
        app->LoadColors(section("color"));
        break;
    case kStrings:
        app->LoadStrings(section("string"));
        break;
    }
    // The result is true once the document has loaded, whatever the section held.
    return true;
}

// Each reset drops this set's reference; a loader whose last reference goes here removes its
// provider from the application.
SResourceLoaderSet::~SResourceLoaderSet() {
    m_colors.reset();
    m_unused.reset();
    m_themeStyles.reset();
    m_styles.reset();
    m_skins.reset();
}

void SResourceLoaderSet::Load(const QString& module, const SStringW&) {
    // Every call makes fresh loaders, so replacing the earlier ones releases their providers when
    // nothing else holds them.
    m_skins = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kSkins);
    m_styles = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kStyles);
    m_colors = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kColors);
    m_themeStyles = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kThemeStyles);
    m_skins->LoadStylePool(module, R::UIDEFGLOBAL::global_skin);
    m_styles->LoadStylePool(module, R::UIDEFGLOBAL::global_style);
    m_colors->LoadStylePool(module, R::UIDEFGLOBAL::global_color);
    m_themeStyles->LoadStylePool(module, R::UIDEFGLOBAL::global_theme_style);
}

void SResourceLoaderSet::Release() {
    m_skins.reset();
    m_styles.reset();
    m_unused.reset();
    m_colors.reset();
    m_themeStyles.reset();
}

std::unique_ptr<SResProviderQrc> CreateExeResProvider() {
    return std::make_unique<SResProviderQrc>(kProgramResources);
}

namespace {
// Loads "type:name" into a new language object and installs it; its name, or
// empty when the document does not load.
bool InstallLanguage(const SStringW& resName, SStringW* langName) {
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, resName))
        return false;
    auto lang = app->Translator().CreateLanguage();
    if (!lang->Load(doc.child("language")))
        return false;
    // The name is written only on success, and only when a place for it is given.
    if (langName)
        *langName = lang->Name();
    app->Translator().InstallLanguage(lang);
    return true;
}
} // namespace

bool LoadLanguage(const SStringW& name1, const SStringW& type1, const SStringW& name2,
                  const SStringW& type2) {
    SApplication* app = SApplication::Instance();
    SStringW current;
    // The first table's own name becomes the current language, and it is set only when that table
    // loaded.
    bool first = InstallLanguage(type1 + L":" + name1, &current);
    if (first)
        app->Translator().SetLanguage(current);
    // The program's compiled resources are reachable only while the second table and the fonts
    // load; the provider is removed before it is destroyed at the end of this function.
    auto provider = CreateExeResProvider();
    app->AddResProvider(provider.get());
    bool second = InstallLanguage(type2 + L":" + name2, nullptr);
    app->UpdateFontsFromTranslator();
    app->RemoveResProvider(provider.get());
    // Boxes shown without the kit (crash report, missing components) speak it too.
    SetSystemBoxTranslation([](const std::wstring& text) {
        // The application is looked up at each translation, so text passes through unchanged once
        // none exists.
        SApplication* app = SApplication::Instance();
        return app ? app->Translator().tr(text, L"text") : text;
    });
    // Both tables are attempted even when the first one fails.
    return first && second;
}
