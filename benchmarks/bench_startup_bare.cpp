// The start-up benchmark's baseline: a bare Qt Widgets main window, built with the program's
// flags, that reports when it is shown the same way the program does.
#include "gui/app/shown_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    exitWhenShownIfAsked(&window);
    return QApplication::exec();
}
