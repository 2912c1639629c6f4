/*
 * Declares the icon picker's test cases, which Qt Test finds as private slots and runs in declared
 * order; a slot ending in _data supplies the rows for the test it is named after.
 */
#pragma once

#include <QObject>

class TestIconPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterIcons_data();
    void filterIcons();
    void copyIconName();
    void isSuggested_data();
    void isSuggested();
    void sectionsByCategory();
    void sectionsWithAllIcons();
    void searchHidesEmptySections();
    void clickingAnIconChoosesAndDismisses();
    void clearIconSetsTheDefault();
    void copyNameFromTheContextMenu();
    void followsTheStoresCategories();
    void tileColourAndSelection();
    void otherNormalisationFormIsTheCatalogName();
    void popoverClosesOnChoice();
    void popoverGeometryWhileSearching_data();
    void popoverGeometryWhileSearching();
};
