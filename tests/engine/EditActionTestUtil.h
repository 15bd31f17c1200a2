#pragma once
// A temp folder that is the program's temp folder, a window that records the
// engine's messages, and an action set up on a source made of given samples.
#include "CodecTestUtil.h"
#include "engine/EngineMessages.h"
#include "engine/actions/IAction.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class EditActionTest : public ::testing::Test {
protected:
    EditActionTest();
    ~EditActionTest() override;

    // Writes the source and fills the action's fields; result is "result.pcm".
    void Prepare(IAction& action, const std::vector<std::int16_t>& samples, int channels, int rate,
                 std::int64_t begin, std::int64_t end);
    std::vector<std::int16_t> Source() const { return ReadRaw(dir / "src.pcm"); }
    std::vector<std::int16_t> Result() const { return ReadRaw(dir / "result.pcm"); }
    bool HasResult() const;
    // Files in the folder other than the source, the result and the given inputs.
    std::vector<std::string> Leftovers(const std::set<std::string>& inputs = {}) const;
    // The percentages posted so far, in order.
    std::vector<LPARAM> Progress();
    // Runs Do on a worker, cancels at the first progress message and waits.
    void CancelAtFirstProgress(IAction& action);

    CTempDir dir;
    CRecordingTarget target;

private:
    std::wstring m_oldTemp;
};

// Samples [firstFrame, firstFrame + frames) x channels of an interleaved vector.
std::vector<std::int16_t> Frames(const std::vector<std::int16_t>& samples, int channels,
                                 std::size_t firstFrame, std::size_t frames);
// The result holds the source's head before begin and its tail from tailStart,
// with bodyFrames frames between them.
void ExpectHeadAndTail(const std::vector<std::int16_t>& source,
                       const std::vector<std::int16_t>& result, int channels, std::size_t begin,
                       std::size_t tailStart, std::size_t bodyFrames);
