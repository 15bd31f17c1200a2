#pragma once
// Loaders of the shared UI definitions (skins, styles, theme styles, colours,
// strings) and of the language tables.
#include "foundation/SString.h"
#include "kit/SResProvider.h"

#include <QString>
#include <memory>

// The root of the resources compiled into the program.
inline const QString kProgramResources = QStringLiteral(":/tme");

class SSouiResourceLoader {
public:
    enum Kind { kStyles = 0, kThemeStyles = 1, kSkins = 2, kColors = 3, kStrings = 4 };
    explicit SSouiResourceLoader(Kind kind) : m_kind(kind) {}
    // Removes its provider from the application's list.
    ~SSouiResourceLoader();
    SSouiResourceLoader(const SSouiResourceLoader&) = delete;
    SSouiResourceLoader& operator=(const SSouiResourceLoader&) = delete;

    // Loads one definition ("TYPE:name") into the application's pools by kind.
    bool LoadStylePool(const QString& module, const SStringW& resName);

private:
    Kind m_kind;
    std::unique_ptr<SResProviderQrc> m_provider;
};

class SResourceLoaderSet {
public:
    ~SResourceLoaderSet();
    // Loads "UIDEFGLOBAL:global_skin", "global_style", "global_color" and
    // "global_theme_style", in that order; their results are ignored.
    void Load(const QString& module, const SStringW& themeName);
    void Release();

private:
    std::shared_ptr<SSouiResourceLoader> m_skins, m_styles, m_themeStyles, m_unused, m_colors;
};

// A provider over the program's own compiled resources.
std::unique_ptr<SResProviderQrc> CreateExeResProvider();

// Installs "type1:name1" as the current language and "type2:name2" beside it,
// and has system boxes translated through them (context "text"); true only
// when both load.
bool LoadLanguage(const SStringW& name1, const SStringW& type1, const SStringW& name2,
                  const SStringW& type2);
