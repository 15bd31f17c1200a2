/*
 * Helpers that report where the keyboard focus sits in a dialog and type into it. FocusedName maps
 * Qt's focus widget back to a named control: it takes the dialog's own focused control when the
 * host widget has the keys, and otherwise searches the control tree for a control whose embedded
 * widget has them.
 */
#include "DialogKeys.h"

#include "foundation/TextConvert.h"

#include <QApplication>
#include <QLineEdit>

namespace {
// The control whose embedded widget has the keyboard.
SWindow* ControlOf(SWindow* w, const QWidget* keys) {
    // When nothing has focus, keys is null; the guard stops a control whose KeyboardWidget() is
    // also null from matching.
    if (keys && w->KeyboardWidget() == keys)
        return w;
    for (const auto& child : w->Children())
        if (SWindow* found = ControlOf(child.get(), keys))
            return found;
    return nullptr;
}
} // namespace

QString FocusedName(SHostWnd& dlg) {
    QWidget* keys = QApplication::focusWidget();
    SWindow* control =
        keys && keys == dlg.Widget() ? dlg.GetFocus() : ControlOf(dlg.GetRoot(), keys);
    return control ? ToQ(control->GetName()) : QStringLiteral("<none>");
}

bool WholeTextSelected() {
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return !line || (!line->text().isEmpty() && line->selectedText() == line->text());
}

void TypeKeys(const QString& keys) {
    for (QChar c : keys) {
        if (c == u'\t')
            Press(Qt::Key_Tab);
        else
            Press(c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}
