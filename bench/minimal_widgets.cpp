// The yardstick for start-up time and memory: the smallest Qt Widgets
// program that shows a window of the menu's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(520, 320);
    window.setWindowTitle(QStringLiteral("minimal"));
    window.show();
    return app.exec();
}
