#include "engine/effects/CActionNoiseReduction.h"

#include "engine/EngineMessages.h"
#include "engine/actions/ActionFile.h"
#include "engine/codec/ConvertRawPcm.h"
#include "engine/effects/CNoiseReducer.h"

namespace {

constexpr int kS16 = 1;
constexpr int kFloat = 3;

void DisposeProfile(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<NoiseProfileResult*>(lParam);
}

} // namespace

int CActionNoiseReduction::Do() {
    PostProgress(0);
    // The object serves every later run: an earlier run's reason is not this one's.
    m_errorText.clear();
    const bool profiling = settings.doProfile != 0;
    // A reduction needs a profile taken with the same window; without one nothing is written.
    const bool usable = settings.Validate() &&
                        (profiling || (profile && profile->windowSize == settings.WindowSize() &&
                                       profile->windowType == settings.windowType));
    if (!usable)
        m_errorText = L"There is no noise profile for these settings: get the noise profile again.";
    const std::wstring floatPath = TempPath(L"Resample_float");
    const std::wstring mergePath = TempPath(L"TransleNoiseMerge");
    const bool ok = usable && Run(floatPath, mergePath) && m_running.load();
    if (usable) {
        RemoveFile(mergePath);
        RemoveFile(floatPath);
    }
    const int rc = ok ? 0 : Fail();
    if (ok && !profiling)
        OpenResultAsAfter();
    else if (ok)
        RemoveFile(resultPath); // a capture writes no audio
    // The object serves every later run: a cancel ends this run only.
    m_running.store(true);
    return rc;
}

bool CActionNoiseReduction::Run(const std::wstring& floatPath, const std::wstring& mergePath) {
    const int rate = before.File().GetRate();
    const int channels = before.File().GetChannels();
    if (!CanRun())
        return false;
    const bool profiling = settings.doProfile != 0;
    // The profile's bins are frequencies of its own rate: at another rate
    // they would take the wrong sounds out.
    if (!profiling && profile->rate != rate)
        return Refuse(L"The noise profile was taken from audio of another sample rate: get the "
                      L"noise profile again from this audio.");
    const auto keepGoing = KeepGoing();
    if (!ConvertRawPcm(sourcePath, rate, channels, kS16, floatPath, rate, channels, kFloat,
                       keepGoing))
        return false;
    if (profiling)
        profile = std::make_shared<Statistics>(rate, settings.WindowSize(), settings.windowType);
    int posted = -1;
    CNoiseReducer reducer(profile->rate, channels, settings, [&](double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (percent != posted && IsWindow(window) && PostMessage(window, UM_PROGRESS, 0, percent))
            posted = percent;
        return m_running.load();
    });
    if (!reducer.ProcessFile(floatPath, mergePath, *profile, begin, end - begin + 1))
        return false;
    if (profiling)
        return PostProfile();
    return ConvertRawPcm(mergePath, rate, channels, kFloat, resultPath, rate, channels, kS16,
                         keepGoing);
}

// A profile without a single window is no profile: nothing is posted.
bool CActionNoiseReduction::PostProfile() {
    if (profile->totalWindows <= 0)
        return Refuse(L"The selection is too short to get a noise profile.");
    settings.doProfile = 0;
    auto* record = new NoiseProfileResult{settings, profile};
    if (!PostMessage(window, UM_TASK_RESULT, TASK_RESULT_NOISE_PROFILE,
                     reinterpret_cast<LPARAM>(record), DisposeProfile))
        delete record;
    return true;
}
