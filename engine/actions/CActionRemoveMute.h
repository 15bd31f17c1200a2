#pragma once
// Cuts every near-silent stretch of at least a millisecond out of the selection.
#include "engine/actions/CEditAction.h"
#include "engine/actions/CSilenceScanner.h"

#include <cstdio>
#include <optional>
#include <vector>

class CActionRemoveMute : public CEditAction {
public:
    int Do() override;
    // The silent ranges inside the selection of the open source, in order;
    // nothing when the source cannot be read (an edit on a guess would drop audio).
    std::optional<std::vector<SilentRange>> FindSilence(std::FILE* source) const;

private:
    bool SpliceRanges(std::FILE* in, std::FILE* out, const std::vector<SilentRange>& ranges) const;
};
