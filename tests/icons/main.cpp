/*
 * Runs the four icon test classes in turn within one QApplication and under a fixed US English
 * locale. Their results are combined with a bitwise or, so one failing class makes the exit status
 * non-zero.
 */
#include "tst_iconartwork.h"
#include "tst_iconcategorygrid.h"
#include "tst_iconcontrols.h"
#include "tst_iconpicker.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTEST_SET_MAIN_SOURCE_PATH
    int status = 0;
    TestIconArtwork artwork;
    status |= QTest::qExec(&artwork, argc, argv);
    TestIconPicker picker;
    status |= QTest::qExec(&picker, argc, argv);
    TestIconControls controls;
    status |= QTest::qExec(&controls, argc, argv);
    TestIconCategoryGrid grid;
    status |= QTest::qExec(&grid, argc, argv);
    return status;
}
