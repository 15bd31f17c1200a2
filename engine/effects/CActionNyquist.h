#pragma once
// Voice removal: the stereo selection runs through the voice-removal program in the Nyquist
// interpreter, and its one-channel result replaces the selection in every channel.
#include "engine/actions/CEditAction.h"
#include "engine/codec/CMediaInfo.h"
#include "engine/effects/CNyquistEffect.h"

class CActionNyquist : public CEditAction {
public:
    // 0 when the result file was written, else -1 with no result file.
    int Do() override;
    // Clears both running flags; a cancel before Do is kept.
    int Cancel() override;

    CMediaInfo mediaInfo; // set by the main window: rate and channels are used
    double lowHz = 0;
    double highHz = 0;
    CNyquistEffect glue;
    // Where the folder "Nyquist" is looked for; empty: the running program's folder.
    std::wstring programFolder;

private:
    struct Paths {
        std::wstring trans, transResample, nyOut, transleNyOut, errorLog;
    };
    bool Process(const Paths& paths);
    bool ConvertSelection(const Paths& paths);
    bool RunInterpreter(const std::wstring& libraryFolder, const Paths& paths);
    bool SpliceResult(const Paths& paths);
};
