#pragma once
// Resource providers: a resource is addressed by "TYPE:name".
#include "foundation/SString.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class IResProvider {
public:
    virtual ~IResProvider() = default;
    // Type and name are matched without regard to case.
    virtual bool GetRawBuffer(const SStringW& type, const SStringW& name, QByteArray& out) = 0;
};

// Splits "TYPE:name" at the first colon; false unless both parts are non-empty.
bool SplitResName(const SStringW& resName, SStringW& type, SStringW& name);

// The resources compiled into the program (Qt resource system, under a prefix
// such as ":/tme"): files laid out as TYPE/name.ext.
class SResProviderQrc : public IResProvider {
public:
    explicit SResProviderQrc(const QString& root = QStringLiteral(":/tme"));
    bool Init(const QString& root);
    bool GetRawBuffer(const SStringW& type, const SStringW& name, QByteArray& out) override;

private:
    QHash<QString, QString> m_index; // "type/name" lower-cased -> file path
};

// Resources held in memory, added by code (used for generated content and tests).
class SResProviderMemory : public IResProvider {
public:
    void Add(const SStringW& type, const SStringW& name, const QByteArray& data);
    bool GetRawBuffer(const SStringW& type, const SStringW& name, QByteArray& out) override;

private:
    QHash<QString, QByteArray> m_items;
};
