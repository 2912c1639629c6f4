#pragma once

#include <QString>
#include <QStringView>

// Text order and title keys used to keep the store's record arrays sorted.
//
// Plain string order compares the Unicode scalar values of the canonically
// composed (NFC) forms, element by element: no locale and no case or accent
// folding, so "1920s Diner" < "Zebra Café" < "apple stand", and two canonically
// equivalent strings are equal.

// The title without one leading English article ("the ", "a " or "an ", tested
// case-insensitively at the very start); the rest keeps its letter case.
// "The Old Mill" gives "Old Mill", "Theater" and " The Mill" stay as they are.
QString sortKey(const QString &title);

// The key by which points of interest are ordered: sortKey(title) with every
// punctuation character (general category P) removed, in NFC form, ready for
// compareScalars(). "A Pirate’s Life" gives "Pirates Life".
QString titleKey(const QString &title);

// The NFC form of a text, the form that compareScalars() expects.
QString plainOrderForm(const QString &text);

// Compares two texts by their Unicode scalar values (not by UTF-16 code units):
// negative, zero or positive. Does not normalise; pass plainOrderForm()s.
int compareScalars(QStringView a, QStringView b);

// The first four code units of a text in the order of compareScalars(), packed
// into one number (missing units count as 0): where the prefixes of two texts
// differ, they order the texts as compareScalars() does; where they are equal,
// only compareScalars() can tell.
quint64 scalarOrderPrefix(QStringView text);

// Plain string order of two arbitrary texts: true when a comes before b.
bool plainStringLess(const QString &a, const QString &b);
