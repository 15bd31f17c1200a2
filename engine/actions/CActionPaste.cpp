#include "engine/actions/CActionPaste.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/FrameSplice.h"

#include <algorithm>

int CActionPaste::Do() {
    // An empty selection just past the last frame appends the clip.
    if (!CheckSelectionInSource(true))
        return Fail();
    // A clip of another format is pasted converted, beside the result.
    const std::wstring converted = resultPath + L".clip";
    std::wstring clip;
    if (!PrepareClip(clipPath, {before.File().GetRate(), before.File().GetChannels()}, converted,
                     clip, m_errorText))
        return Fail();
    std::uint64_t pasted = 0;
    const bool ok =
        SpliceReplace(sourcePath, resultPath, clip, FrameBytes(), static_cast<std::uint64_t>(begin),
                      static_cast<std::uint64_t>(end), pasted);
    if (clip == converted)
        RemoveFile(converted);
    if (!ok)
        return Fail();
    OpenResultAsAfter();
    after.SetSelection(begin,
                       begin + static_cast<std::int64_t>(std::max<std::uint64_t>(pasted, 1)) - 1);
    return 0;
}
