#pragma once
// Every base control the kit registers.
#include "kit/SButton.h"
#include "kit/SCheckBox.h"
#include "kit/SComboBox.h"
#include "kit/SEdit.h"
#include "kit/SImageWnd.h"
#include "kit/SScrollView.h"
#include "kit/SSliderBar.h"
#include "kit/SStatic.h"
#include "kit/STabCtrl.h"
#include "kit/SWindow.h"
