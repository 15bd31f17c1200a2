#pragma once
// The program's caption: a press where no child takes it drags the host
// window, a double click maximises or restores it, as the kit's caption does.
#include "kit/SStatic.h"

class SCaptionEx : public SCaption {
    SKIT_CLASS(SCaptionEx, SCaption, L"captionex")
};
