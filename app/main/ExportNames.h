#pragma once
// The names the export road makes: the proposal, the format id and the
// output path that must stay inside the chosen folder.
#include "foundation/SString.h"

#include <string>

// "%s_%d" of the source's title and the counter.
SStringW ProposeExportName(const SStringW& sourcePath, int counter);
// The catalogue id of the lower-cased format text (the last row that matches),
// 58 when none does.
int ExportFormatId(const SStringW& format);
// folder + "/" + name + "." + format; false when the name or the format is
// not a valid file title (empty, "." or "..", a separator), so the file would
// not land directly in folder.
bool BuildExportPath(const SStringW& folder, const SStringW& name, const SStringW& format,
                     std::wstring& out);
