#pragma once
// Keeps the keys from a window while its progress cover is up, as the cover
// itself keeps the clicks: no accelerator or typed field acts under it. A few
// accelerators still get an answer there instead of their command.
#include "foundation/SString.h"

#include <QObject>

#include <functional>
#include <map>

class CCoverKeyFilter : public QObject {
public:
    using Answers = std::map<SStringW, std::function<void()>>; // by accelerator ("ctrl+v")
    // covered tells, at each key, whether the cover is up; a press of an
    // accelerator in answers runs its answer under it.
    CCoverKeyFilter(std::function<bool()> covered, Answers answers)
        : m_covered(std::move(covered)), m_answers(std::move(answers)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(const class QKeyEvent& press) const;

    std::function<bool()> m_covered;
    Answers m_answers;
};
