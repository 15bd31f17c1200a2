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
    const auto [s, e] = ActionRange();
    const CWaveFile& file = m_doc->File();
    const SStringW startText = FormatTime(file.FramesToSeconds(s));
    const SStringW endText = FormatTime(file.FramesToSeconds(e));
    const int step = ShowNoiseDialog();
    if (step == kNoiseCancelled)
        return;
    // The kept action only holds the settings and the profile; each run gets its own.
    auto noise = std::make_shared<CActionNoiseReduction>();
    noise->settings.CopyFrom(m_noise->settings);
    if (m_noise->profile)
        noise->profile = std::make_shared<Statistics>(*m_noise->profile);
    // Only the run asks for a new profile: the kept settings learn of it when
    // one arrives, so a capture that fails leaves the earlier profile usable.
    noise->settings.doProfile = step == kNoiseCapture ? 1 : 0;
    if (step == kNoiseCapture)
        noise->settings.profileText =
            TrText(L"Current Noise Profile:") + startText + L" - " + endText;
    RunEffect(std::move(noise), false, step == kNoiseCapture);
}

int CMainDlg::ShowNoiseDialog() {
    NoiseReductionSettings& settings = m_noise->settings;
    NoiseReductionSettings defaults;
    defaults.doProfile = settings.doProfile;
    defaults.profileText = settings.profileText;
    settings.CopyFrom(defaults);
    // The dialog names the range the held profile was taken from.
    SDlgOptReduceNoice dlg(&settings, settings.profileText);
    const int code = dlg.DoModal(CDlgStack::Instance()->GetOwnerWindow());
    if (code == 0)
        return kNoiseCancelled;
    return code == SDlgOptReduceNoice::kCaptureCode ? kNoiseCapture : kNoiseReduce;
}
