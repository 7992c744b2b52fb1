#include <QApplication>

#include "ui/form1.h"
#include "ui/qt_services.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zarvelon");
    // The id of the installed menu entry: the desktop takes the window's icon from it.
    QGuiApplication::setDesktopFileName("io.github.zarvelon.zarvelon");
    installRussianTranslation(app);

    Form1 window;
    window.show();
    return QApplication::exec();
}
