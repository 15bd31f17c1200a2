/*
 * Resolves a layout's font face to the family fontconfig matches for it, remembering each answer
 * per face for the rest of the process.
 */
#include "kit/SFontResolver.h"

#include <QHash>
#include <fontconfig/fontconfig.h>

namespace {
bool HasNonAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 127)
            return true;
    return false;
}

QString Match(const QString& face) {
    FcPattern* pat = FcPatternCreate();
    QByteArray utf8 = face.toUtf8();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    // Any character above ASCII adds the "zh-cn" language, so fontconfig prefers a family that
    // covers Chinese.
    if (HasNonAscii(face)) {
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
        FcPatternAddLangSet(pat, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    // When nothing matches or the match has no family, the face itself is the answer.
    QString family = face;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return family;
}
} // namespace

QString ResolveFontFamily(const QString& face) {
    // Shared by every call; an empty face is stored as itself without asking fontconfig.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(face);
    if (it != cache.constEnd())
        return it.value();
    QString family = face.isEmpty() ? face : Match(face);
    cache.insert(face, family);
    return family;
}
