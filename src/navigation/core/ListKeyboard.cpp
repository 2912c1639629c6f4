/*
 * Recognises the keys that move a list's selection and works out the row they lead to. target()
 * looks up the current row's position among the selectable rows, moves that position, and turns it
 * back into a row, so rows that cannot be selected are skipped.
 */
#include "navigation/core/ListKeyboard.h"

#include <QKeyEvent>

#include <algorithm>

namespace ListKeyboard {

bool movesSelection(const QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

int target(int key, const QList<int> &selectable, int current, int pageStep)
{
    if (selectable.isEmpty())
        return -1;
    // Also -1 when the current row exists but is not selectable.
    const qsizetype at = selectable.indexOf(current);
    qsizetype next = -1;
    if (at < 0) {
        const bool forward = key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_Home;
        next = forward ? 0 : selectable.size() - 1;
    } else {
        // A page step of zero or less counts as one row.
        const int step = std::max(pageStep, 1);
        switch (key) {
        case Qt::Key_Up:
            next = at - 1;
            break;
        case Qt::Key_Down:
            next = at + 1;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = selectable.size() - 1;
            break;
        case Qt::Key_PageUp: {
            // The first selectable row at most a page above, else the first row.
            const auto it = std::lower_bound(selectable.cbegin(), selectable.cend(), current - step);
            // With rows {1, 2, 5, 9}, current 9 and a step of 4, the bound is 5 and the position
            // 2.
            next = it - selectable.cbegin();
            break;
        }
        case Qt::Key_PageDown: {
            // The last selectable row at most a page below, else the last row.
            const auto it = std::upper_bound(selectable.cbegin(), selectable.cend(), current + step);
            next = (it - selectable.cbegin()) - 1;
            break;
        }
        default:
            return -1;
        }
        // Up on the first row gives -1, which becomes 0 here and then counts as no move below.
        next = std::clamp<qsizetype>(next, 0, selectable.size() - 1);
    }
    const int row = selectable.at(next);
    return row == current ? -1 : row;
}

} // namespace ListKeyboard
