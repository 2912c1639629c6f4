/*
 * Declares the icon drawing tests as private slots, which Qt Test finds and runs by itself; a slot
 * ending in _data supplies the rows for the slot it is named after.
 */
#pragma once

#include <QObject>

class TestIconArtwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCatalogNameHasArtwork();
    void fixedImagesAreRealGlyphs_data();
    void fixedImagesAreRealGlyphs();
    void fallbackInitials_data();
    void fallbackInitials();
    void fallbackIsDeterministic();
    void tileGeometry_data();
    void tileGeometry();
    void glyphIsTintedWhite();
    void selectionRingKeepsTheFrame();
    void nameOutsideCatalogDrawsEmptyTile();
    void backgroundOverride();
    void iconViewUsesTheTile();
    void renderingsAreCached();
};
