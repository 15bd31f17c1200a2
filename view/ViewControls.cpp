#include "view/ViewControls.h"

#include "kit/SApplication.h"
#include "view/CSliderBarEx.h"
#include "view/SCaptionEx.h"
#include "view/SCtrlIConEx.h"
#include "view/SCtrlPart.h"
#include "view/SCtrlTrack.h"
#include "view/SWindowEx.h"

void RegisterViewControls(SApplication& app) {
    // The kit's gif skin and player, then the picture control "imgex", come first.
    app.RegisterWindowClass<SCtrlIConEx>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SCaptionEx>();
    // The list "mclistviewex" and its header "header2" go here.
    app.RegisterWindowClass<CSliderBarEx>();
    app.RegisterWindowClass<SCtrlTrack>();
    app.RegisterWindowClass<SWindowEx>();
}
