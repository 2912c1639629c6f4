#pragma once

// Picking in a combo box as a user does, and reading what it offers.

#include <QComboBox>
#include <QStringList>
#include <QTest>

// Chooses the entry of that text and tells the box's owner, as a user's pick does.
inline void pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// The texts of every entry, in order.
inline QStringList entries(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}
