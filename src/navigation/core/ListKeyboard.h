#pragma once

#include <QList>

class QKeyEvent;

// How the keyboard moves the selection in the sidebar and the content lists: Up,
// Down, Home, End, Page Up and Page Down choose another selectable row, which the
// list then selects exactly as a click on it would.
namespace ListKeyboard {

// Whether the key press is one that moves the selection (no modifier but the keypad's).
bool movesSelection(const QKeyEvent *event);

// The row that `key` moves to, given the selectable rows in ascending order, the
// current row (-1 when the list has none) and the number of rows a page holds; -1
// when the key leaves the selection where it is. Without a current row, Down, Page
// Down and Home go to the first row, Up, Page Up and End to the last.
int target(int key, const QList<int> &selectable, int current, int pageStep);

} // namespace ListKeyboard
