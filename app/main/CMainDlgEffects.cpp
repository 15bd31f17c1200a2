// The edit commands that ask for their options first: insert, mix, volume,
// rate, tempo, pitch and voice removal.
#include "app/main/CMainDlg.h"

#include "app/main/CFileImportHelper.h"
#include "app/main/MainNotices.h"
#include "app/optdlg/SDlgChangePitch.h"
#include "app/optdlg/SDlgChangeSound.h"
#include "app/optdlg/SDlgChangeSpeed.h"
#include "app/optdlg/SDlgChangeTempo.h"
#include "app/optdlg/SDlgInsertAudio.h"
#include "app/optdlg/SDlgMix.h"
#include "app/optdlg/SDlgNyquist.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CActionChangeSpeed.h"
#include "engine/actions/CActionInserFile.h"
#include "engine/actions/CActionInserMute.h"
#include "engine/actions/CActionMixer.h"
#include "engine/actions/CActionSoundTouch.h"
#include "engine/actions/CopyBuffer.h"
#include "engine/actions/GainQ8.h"
#include "engine/effects/CActionNyquist.h"
#include "foundation/FileUtil.h"

#include <cstdint>
#include <limits>

namespace {
// The dialog's volume percent that means no change: OnChangeVolume runs no job when the dialog
// returns it.
constexpr int kUnchangedVolume = 100;
constexpr int kStereo = 2;
// Passed to RunEffect as runNow, and from there to the history's SubmitTask.
constexpr bool kAtOnce = true;
constexpr bool kQueued = false;

// Only the field that matches mode gets the change: kTempo writes tempoChange, and any other mode
// writes pitchChange, so the other field keeps its default.
std::shared_ptr<CActionSoundTouch> SoundTouch(int mode, double change) {
    auto action = std::make_shared<CActionSoundTouch>();
    action->mode = mode;
    (mode == CActionSoundTouch::kTempo ? action->tempoChange : action->pitchChange) = float(change);
    return action;
}

// Bytes of the new working file: the whole audio with the silence in it,
// UINT64_MAX when they do not fit.
std::uint64_t BytesWithSilence(const CWaveFile& file, double seconds) {
    // Each frame is two bytes per channel. With stereo (4 bytes a frame), a 1,000,000-byte file
    // and a length that SecondsToFrames turns into 44,100 frames, the result is 1,000,000 +
    // 176,400 = 1,176,400.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t frameBytes = std::uint64_t(file.GetChannels()) * 2u;
    const std::uint64_t frames = file.SecondsToFrames(seconds);
    // This tests against (max - size) / frameBytes so that frames * frameBytes + size cannot wrap.
    // With no channels, frameBytes is 0, the division is skipped, and the size alone comes back.
    if (frameBytes != 0 && frames > (kMax - file.GetSize()) / frameBytes)
        return kMax;
    return file.GetSize() + frames * frameBytes;
}
} // namespace

// An empty path and a path that does not exist get the same toast.
bool CMainDlg::CheckChosenFile(const std::wstring& path) {
    if (!path.empty() && PathExists(path))
        return true;
    ShowMainToast(TrText(L"Please add a supported file format!"), L"", L"icon_tip");
    return false;
}

// A file insert is queued. A silence insert runs at once, and only after the free-space check. A
// length of zero does nothing and shows no message.
void CMainDlg::OnInsertAudio() {
    if (!HasDocument() || !CheckBeforeEdit())
        return;
    SDlgInsertAudio dlg(CFileImportHelper::Instance().OpenFilters());
    // A dialog result of 0 ends the command with nothing run, here and in every dialog below.
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    if (dlg.Mode() == SDlgInsertAudio::kFileMode) {
        if (!CheckChosenFile(dlg.FilePath()))
            return;
        auto insert = std::make_shared<CActionInserFile>();
        insert->insertPath = dlg.FilePath();
        RunEffect(std::move(insert), kQueued);
        return;
    }
    const double seconds = dlg.SilenceSeconds();
    if (seconds == 0)
        return;
    // The silence is written while the window waits, into a new copy of the
    // audio beside the old one: a length the disk cannot take is refused first.
    if (!CheckFreeBytes(BytesWithSilence(m_doc->File(), seconds)))
        return;
    auto silence = std::make_shared<CActionInserMute>();
    silence->seconds = seconds;
    RunEffect(std::move(silence), kAtOnce);
}

// The second audio comes from the chosen file in file mode, or from the copied clip otherwise.
// Each source is checked before the mixer is built.
void CMainDlg::OnMix() {
    if (!CanEditSelection())
        return;
    SDlgMix dlg(CFileImportHelper::Instance().OpenFilters());
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    const bool fromFile = dlg.Mode() == SDlgMix::kFileMode;
    if (fromFile && !CheckChosenFile(dlg.FilePath()))
        return;
    if (!fromFile && !HasClip(m_copyPath)) {
        ShowMainToast(TrText(L"There is currently no copied audio clip"), L"", L"icon_tip");
        return;
    }
    auto mixer = std::make_shared<CActionMixer>();
    mixer->fromFile = fromFile;
    mixer->secondPath = fromFile ? dlg.FilePath() : std::wstring(m_copyPath);
    mixer->volume = dlg.Volume();
    RunEffect(std::move(mixer), kQueued);
}

void CMainDlg::OnChangeVolume() {
    if (!CanEditSelection())
        return;
    // The dialog gets the selection time field's text, or an empty string when that field is
    // absent.
    SDlgChangeSound dlg(m_seleTime ? m_seleTime->GetWindowText() : SStringW());
    if (dlg.DoModal(GetHwnd()) == 0 || dlg.Volume() == kUnchangedVolume)
        return;
    auto sound = std::make_shared<CActionChangeSound>();
    // The dialog's percent becomes the action's gain through VolumeGainQ8.
    sound->gain = VolumeGainQ8(dlg.Volume());
    RunEffect(std::move(sound), kQueued);
}

void CMainDlg::OnChangeSpeed() {
    if (!CanEditSelection())
        return;
    SDlgChangeSpeed dlg;
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    auto speed = std::make_shared<CActionChangeSpeed>();
    speed->ratio = dlg.Ratio();
    RunEffect(std::move(speed), kQueued);
}

void CMainDlg::OnChangeTempo() {
    if (!CanEditSelection())
        return;
    // The tempo and pitch dialogs are built over the current document.
    SDlgChangeTempo dlg(*m_doc);
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    RunEffect(SoundTouch(CActionSoundTouch::kTempo, dlg.Percent()), kQueued);
}

void CMainDlg::OnChangePitch() {
    if (!CanEditSelection())
        return;
    SDlgChangePitch dlg(*m_doc);
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    RunEffect(SoundTouch(CActionSoundTouch::kPitch, dlg.Semitones()), kQueued);
}

void CMainDlg::OnVoiceRemoval() {
    // The selection and the channels are told before the guard is asked.
    if (!HasDocument() || !CheckSelection())
        return;
    // The channel count comes from the imported file's information, not from the working file.
    if (m_history.GetImportedFile().channels != kStereo) {
        ShowMainToast(TrText(L"This function is only valid for stereo audio!"), L"", L"icon_tip");
        return;
    }
    if (!CheckBeforeEdit())
        return;
    SDlgNyquist dlg;
    if (dlg.DoModal(GetHwnd()) == 0)
        return;
    auto voice = std::make_shared<CActionNyquist>();
    voice->mediaInfo = m_history.GetImportedFile();
    // The band goes in high cut first; the program puts its edges in order itself.
    voice->lowHz = dlg.HighCut();
    voice->highHz = dlg.LowCut();
    RunEffect(std::move(voice), kQueued);
}
