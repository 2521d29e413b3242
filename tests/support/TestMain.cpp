// Runs the GoogleTest cases of one suite inside a Qt application object, so that code using
// Qt's event loop, file system and (for the window tests) widgets works as in the program.
#include <gtest/gtest.h>

#ifdef TAC_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
