/*
 * Merges consecutive peak records in groups on a separate thread that is joined at once, doing the
 * same work inline when no thread can be started.
 */
#include "engine/document/ReduceRangeSamples.h"
#include "platform/threads/ThreadSignalStack.h"

#include <system_error>
#include <thread>

namespace {

void Reduce(const std::vector<CRangeSample>& records, std::size_t group,
            std::vector<CRangeSample>& out) {
    // Rounded up: 5 records in groups of 2 give 3 entries, the last merging record 4 alone.
    out.assign((records.size() + group - 1) / group, CRangeSample{});
    for (std::size_t i = 0; i < records.size(); ++i)
        out[i / group].Merge(records[i]);
}

} // namespace

std::vector<CRangeSample> ReduceRangeSamples(const std::vector<CRangeSample>& records, int group) {
    std::vector<CRangeSample> out;
    if (records.empty() || group < 1)
        return out;
    const auto size = static_cast<std::size_t>(group);
    try {
        std::thread reducer([&] {
            // The thread installs its own signal stack before it works.
            InstallThreadSignalStack();
            Reduce(records, size, out);
        });
        reducer.join();
    } catch (const std::system_error&) {
        Reduce(records, size, out); // no thread to spare: do it here
    }
    return out;
}
