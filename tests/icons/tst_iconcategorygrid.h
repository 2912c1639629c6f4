/*
 * Declares the Qt Test slots for one test class: Qt Test runs the private slots as tests, and a
 * slot ending in _data fills the table whose rows feed the slot of the same name without the
 * suffix.
 */
#pragma once

#include <QObject>

class TestIconCategoryGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paneContentAndOrder_data();
    void paneContentAndOrder();
    void saveEnabling_data();
    void saveEnabling();
    void addAll_data();
    void addAll();
    void outsideNameKeptOnSave();
    void noIconsOffersAddIcons();
    void searchShowsNoResults();
    void switchingCategoryWhileEditing();
    void cancelRestoresTheStoredIcons();
    void clickingTiles();
    void layoutAtTheWindowSize();
    void barsNeverOverlap();
    void copyName();

    // Saving against the stored record.
    void saveKeepsWhatOthersSaved();
    void baselineFollowsTheStore();
    void deletedCategoryCannotBeSaved();
    void failedSaveKeepsTheEdit();
    void otherNormalisationForm();
};
