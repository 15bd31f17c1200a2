/*
 * Measures text in a control's font with QFontMetrics, either as one block or line by line.
 */
#include "kit/MeasureText.h"

#include "kit/SWindow.h"

#include <QFontMetrics>
#include <algorithm>

QSize MeasureText(const SStringW& text, bool splitLines, const SWindow* control) {
    if (text.empty() || !control)
        return {0, 0};
    QFontMetrics fm(control->GetFont());
    auto pieceSize = [&fm](const SStringW& piece) {
        return QSize(fm.horizontalAdvance(ToQ(piece)), fm.height());
    };
    if (!splitLines)
        return text.find(L'\n') == SStringW::npos ? pieceSize(text) : fm.size(0, ToQ(text));
    QSize total(0, 0);
    for (const SStringW& piece : SplitText(text, L'\n')) {
        QSize s = pieceSize(piece);
        total = QSize(std::max(total.width(), s.width()), total.height() + s.height());
    }
    return total;
}
