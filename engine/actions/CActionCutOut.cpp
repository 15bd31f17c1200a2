#include "engine/actions/CActionCutOut.h"

#include "engine/actions/FrameSplice.h"

int CActionCutOut::Do() {
    if (!CheckSelectionInSource() ||
        !SpliceKeep(sourcePath, resultPath, FrameBytes(), static_cast<std::uint64_t>(begin),
                    static_cast<std::uint64_t>(end)))
        return Fail();
    OpenResultAsAfter();
    // The kept part is selected whole and shown whole.
    after.SetSelection(0, end - begin);
    after.SetZoom(after.GetMaxZoom());
    return 0;
}
