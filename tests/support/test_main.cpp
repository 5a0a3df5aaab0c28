#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test executable runs inside a QApplication (offscreen in CI), so widget and non-widget tests
// share one entry point.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
