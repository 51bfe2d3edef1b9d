// The floor of scripts/bench-app: a bare Qt Quick window of the program's size, started the way
// lumatrel starts (a QApplication with high-DPI scaling, a QML engine loading one file from the
// resources), so that the benchmark can set lumatrel's start and memory against what any Qt Quick
// window costs on the same Qt, fonts, display and OpenGL stack, measured in the same run.
// Usage: lumatrel-bench-app-floor   (runs until it is terminated)
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/FloorWindow.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return application.exec();
}
