#pragma once
#include "engine/document/CRangeSample.h"

#include <vector>

// One entry per group of group consecutive records: the group's widest range.
// A trailing partial group is merged as well.
std::vector<CRangeSample> ReduceRangeSamples(const std::vector<CRangeSample>& records, int group);
