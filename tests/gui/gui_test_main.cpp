// One QApplication for all GUI tests, without a display, in a folder of its
// own so no configuration file or kept setting of another run is found.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (dir.isValid()) {
        QDir::setCurrent(dir.path());
        // Settings kept by the program land in the test's folder too.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
    }
    return RUN_ALL_TESTS();
}
