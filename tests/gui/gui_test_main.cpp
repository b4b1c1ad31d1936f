// One QApplication for all GUI tests, without a display, in a folder of its
// own so no configuration file of another run is found.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (dir.isValid())
        QDir::setCurrent(dir.path());
    return RUN_ALL_TESTS();
}
