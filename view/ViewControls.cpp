#include "view/ViewControls.h"

#include "kit/SApplication.h"
#include "kit/SGifPlayer.h"
#include "view/CSliderBarEx.h"
#include "view/SCaptionEx.h"
#include "view/SCtrlIConEx.h"
#include "view/SCtrlPart.h"
#include "view/SCtrlTrack.h"
#include "view/SHeaderCtrlEx.h"
#include "view/SImageWndEx.h"
#include "view/SMCListViewEx.h"
#include "view/SWindowEx.h"

void RegisterViewControls(SApplication& app) {
    // The kit's gif player comes first; its gif skin needs no registration.
    app.RegisterWindowClass<SGifPlayer>();
    app.RegisterWindowClass<SImageWndEx>();
    app.RegisterWindowClass<SCtrlIConEx>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SCaptionEx>();
    app.RegisterWindowClass<SMCListViewEx>();
    app.RegisterWindowClass<SHeaderCtrlEx>();
    app.RegisterWindowClass<CSliderBarEx>();
    app.RegisterWindowClass<SCtrlTrack>();
    app.RegisterWindowClass<SWindowEx>();
    // The spin control "spinButton1" has no factory: the insert dialog works without it.
}
