#pragma once
// Maps the layouts' font faces to installed families through fontconfig.
#include <QString>

// The installed family fontconfig picks for a face; CJK face names ask for a
// family that covers Chinese.
QString ResolveFontFamily(const QString& face);
