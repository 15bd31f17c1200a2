#include "app/main/ProgramUi.h"

#include "app/NamedIds.h"
#include "app/ProgramTooltips.h"
#include "kit/SApplication.h"
#include "kit/program/ResourceNames.h"
#include "kit/program/ThemeName.h"
#include "view/ViewControls.h"

CProgramUi::CProgramUi(SApplication& app) : m_app(app), m_provider(CreateExeResProvider()) {
    RegisterViewControls(app);
    InstallNamedIds(app);
    app.AddResProvider(m_provider.get());
    app.InitUiDef(R::UIDEF::XML_INIT);
    // A failed load leaves the source texts and plain looks: the program still runs.
    LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
    m_loaders.Load(kProgramResources, GetThemeName());
    InstallProgramTooltips();
}

CProgramUi::~CProgramUi() {
    m_loaders.Release();
    m_app.RemoveResProvider(m_provider.get());
}
