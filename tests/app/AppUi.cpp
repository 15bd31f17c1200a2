/*
 * Sets up the UI once per process: the statics outlive each call, and any later call returns early
 * once the provider exists.
 */
#include "AppUi.h"

#include "app/NamedIds.h"
#include "app/SSouiResourceLoader.h"
#include "kit/program/ResourceNames.h"

void InitProgramUi() {
    static std::unique_ptr<SResProviderQrc> provider;
    static SResourceLoaderSet loaders;
    if (provider)
        return;
    SApplication* app = TestApp();
    provider = CreateExeResProvider();
    app->AddResProvider(provider.get());
    InstallNamedIds(*app);
    app->InitUiDef(R::UIDEF::XML_INIT);
    LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
    loaders.Load(kProgramResources, L"default");
}
