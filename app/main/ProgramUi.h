#pragma once
// The program's UI resources in start-up's order: the control tags, the
// compiled resources, the named ids, the definitions, the language tables, the
// shared skins and styles, and the program's tips. Released in reverse.
#include "app/SSouiResourceLoader.h"

#include <memory>

class SApplication;

class CProgramUi {
public:
    explicit CProgramUi(SApplication& app);
    ~CProgramUi();
    CProgramUi(const CProgramUi&) = delete;
    CProgramUi& operator=(const CProgramUi&) = delete;

private:
    SApplication& m_app;
    std::unique_ptr<SResProviderQrc> m_provider;
    SResourceLoaderSet m_loaders;
};
