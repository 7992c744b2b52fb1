#include <QApplication>

#include "ui/form1.h"
#include "ui/qt_services.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zarvelon");
    QGuiApplication::setDesktopFileName("zarvelon");
    installRussianTranslation(app);

    Form1 window;
    window.show();
    return QApplication::exec();
}
