#pragma once
// An edit that first decodes a second audio file into the document's format
// (insert a file, mix with a file). Decoding reports 0 to 50 %.
#include "engine/actions/CEditAction.h"
#include "engine/codec/CAudioCodec.h"

class CDecodingAction : public CEditAction, public IProgressHandler {
public:
    // Also stops a decode in progress at its next packet.
    int Cancel() override;

    bool OnDecodeProgress(const SStringW& path, uint64_t done, uint64_t total) override;
    bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }

protected:
    // Decodes file into the temp file target at the document's rate and channels
    // (through the temp file "insert1" when they differ). False, with no target
    // left, when the file cannot be decoded or converted or the edit was cancelled.
    bool DecodeToDocumentFormat(const std::wstring& file, const std::wstring& target);

    CAudioCodec m_codec;
};
