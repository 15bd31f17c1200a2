#pragma once
// Working files and a view stand-in for the document tests.
#include "CodecTestUtil.h"
#include "engine/document/CRangeSample.h"
#include "engine/document/ICallbackConnectUI.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CCountingOwner : public ICallbackConnectUI {
public:
    bool OnNotify(int code, int arg) override;
    std::atomic<int> notified{0};
    std::atomic<int> lastCode{-1};
};

std::vector<std::int16_t> NoiseSamples(std::size_t count, unsigned seed);
std::vector<CRangeSample> ReadPeakFile(const std::wstring& path);
// The records a peak file of these samples must hold.
std::vector<CRangeSample> ExpectedPeaks(const std::vector<std::int16_t>& samples,
                                        std::size_t blockSamples);
bool WaitUntil(const std::function<bool()>& done);
void PrintTo(const CRangeSample& record, std::ostream* out);
