// The two-step noise reduction: capture a profile from a stretch of noise,
// then reduce the noise of a selection with it.
#include "app/main/CMainDlg.h"

#include "app/main/MainNotices.h"
#include "app/main/MainTime.h"
#include "app/optdlg/SDlgOptReduceNoice.h"
#include "kit/program/CDlgStack.h"

void CMainDlg::OnNoiseReduction() {
    if (!CanEditSelection())
        return;
    const auto [s, e] = OrderSelection();
    const CWaveFile& file = m_doc->File();
    const int step =
        ShowNoiseDialog(FormatTime(file.FramesToSeconds(s)), FormatTime(file.FramesToSeconds(e)));
    if (step == kNoiseCancelled)
        return;
    // The kept action only holds the settings and the profile; each run gets its own.
    auto noise = std::make_shared<CActionNoiseReduction>();
    noise->settings.CopyFrom(m_noise->settings);
    if (m_noise->profile)
        noise->profile = std::make_shared<Statistics>(*m_noise->profile);
    RunEffect(std::move(noise), false, step == kNoiseCapture);
}

int CMainDlg::ShowNoiseDialog(const SStringW& startText, const SStringW& endText) {
    NoiseReductionSettings& settings = m_noise->settings;
    const SStringW profileText = TrText(L"Current Noise Profile:") + startText + L" - " + endText;
    NoiseReductionSettings defaults;
    defaults.doProfile = settings.doProfile;
    defaults.profileText = settings.profileText;
    settings.CopyFrom(defaults);
    // The dialog names the range the held profile was taken from.
    SDlgOptReduceNoice dlg(&settings, settings.profileText);
    const int code = dlg.DoModal(CDlgStack::Instance()->GetOwnerWindow());
    if (code == 0)
        return kNoiseCancelled;
    if (code == SDlgOptReduceNoice::kCaptureCode) {
        settings.doProfile = 1;
        settings.profileText = profileText;
        return kNoiseCapture;
    }
    settings.doProfile = 0;
    return kNoiseReduce;
}
