/*
 * Declares the Qt Test cases for a set of icon-related widgets. The test runner calls the private
 * slots as tests; a slot ending in _data fills the table of rows that its namesake without the
 * suffix then runs over.
 */
#pragma once

#include <QObject>

class TestIconControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comboBoxSubmitsOnlyListedNames_data();
    void comboBoxSubmitsOnlyListedNames();
    void comboBoxChecksTheListItShows();
    void comboBoxListChoiceSubmits();
    void colorPickerCells();
    void colorPickerSelection_data();
    void colorPickerSelection();
    void colorPickerClicks();
    void colorPickerKeyboard_data();
    void colorPickerKeyboard();
    void colorPickerIsOneTabStop();
    void searchFieldReportsEdits();
    void toolTipText_data();
    void toolTipText();
    void badgeText_data();
    void badgeText();
    void badgeSize();
    void badgeLooks();
    void noSearchResults();
    void emptyStateLabel();
    void serifTitleStyle();
};
