// The program's entry.
#include "records.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The title is set before the window is built, because the window reads it for its caption.
    tavrin::module1().AppTitle = tavrin::composeAppTitle();
    QWidget window;
    window.setWindowTitle(tavrin::module1().AppTitle);
    window.setFixedSize(617, 457);
    window.show();
    return app.exec();
}
