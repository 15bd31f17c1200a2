#pragma once
// Inserts another audio file, decoded and brought to the document's format,
// before the selection start; the inserted frames become the selection.
#include "engine/actions/CDecodingAction.h"

class CActionInserFile : public CDecodingAction {
public:
    int Do() override;

    std::wstring insertPath; // the file the user chose
};
