#pragma once
// Every base control the kit registers.
#include "platform/kit/SButton.h"
#include "platform/kit/SCheckBox.h"
#include "platform/kit/SComboBox.h"
#include "platform/kit/SEdit.h"
#include "platform/kit/SImageWnd.h"
#include "platform/kit/SScrollView.h"
#include "platform/kit/SSliderBar.h"
#include "platform/kit/SStatic.h"
#include "platform/kit/STabCtrl.h"
#include "platform/kit/SWindow.h"
