/*
 * Looks resources up by a lower-cased "type/name" key, so matching ignores case. The
 * compiled-resource provider walks its root once in Init. It indexes each file under its parent
 * directory's name and its base name, and GetRawBuffer then reads that file again on every call.
 * The memory provider keeps its bytes under the same kind of key.
 */
#include "kit/SResProvider.h"

#include "kit/KitDefs.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// Init lower-cases its keys the same way, which is what makes lookups ignore case: "Image"/"Logo"
// and "image"/"logo" give one key.
QString Key(const SStringW& type, const SStringW& name) {
    return (ToQ(type) + QLatin1Char('/') + ToQ(name)).toLower();
}
} // namespace

bool SplitResName(const SStringW& resName, SStringW& type, SStringW& name) {
    size_t colon = resName.find(L':');
    // Rejects text with no colon, an empty type (":x", colon at 0) and an empty name ("x:").
    // "a:b:c" splits into type "a" and name "b:c".
    if (colon == SStringW::npos || colon == 0 || colon + 1 >= resName.size())
        return false;
    type = resName.substr(0, colon);
    name = resName.substr(colon + 1);
    return true;
}

SResProviderQrc::SResProviderQrc(const QString& root) {
    Init(root);
}

bool SResProviderQrc::Init(const QString& root) {
    // Clearing first means a second Init replaces the index instead of adding to it.
    m_index.clear();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QFileInfo info(path);
        QString type = info.dir().dirName();
        // The type is only the immediate parent directory, and only the last extension is dropped.
        // So "a/image/logo.png" gives "image/logo", and "logo.png" and "Logo.svg" in one directory
        // share a key, of which only one path is kept.
        m_index.insert((type + QLatin1Char('/') + info.completeBaseName()).toLower(), path);
    }
    // False when the root holds no files at all.
    return !m_index.isEmpty();
}

bool SResProviderQrc::GetRawBuffer(const SStringW& type, const SStringW& name, QByteArray& out) {
    auto it = m_index.constFind(Key(type, name));
    if (it == m_index.constEnd())
        return false;
    QFile file(it.value());
    // An indexed file that cannot be opened fails like a missing one, and out is left untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = file.readAll();
    return true;
}

void SResProviderMemory::Add(const SStringW& type, const SStringW& name, const QByteArray& data) {
    // Adding the same type and name again, in any case, replaces the earlier bytes.
    m_items.insert(Key(type, name), data);
}

bool SResProviderMemory::GetRawBuffer(const SStringW& type, const SStringW& name, QByteArray& out) {
    auto it = m_items.constFind(Key(type, name));
    if (it == m_items.constEnd())
        return false;
    out = it.value();
    return true;
}
