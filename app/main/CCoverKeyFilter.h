#pragma once
// Keeps the keys from a window while its progress cover is up, as the cover
// itself keeps the clicks: no accelerator or typed field acts under it.
#include <QObject>

#include <functional>

class CCoverKeyFilter : public QObject {
public:
    // covered tells, at each key, whether the cover is up.
    explicit CCoverKeyFilter(std::function<bool()> covered) : m_covered(std::move(covered)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_covered;
};
