#include <QApplication>

#include "command_line.h"
#include "ui/form1.h"
#include "ui/qt_services.h"

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt looks for a display, so --help, --version and a
    // mistyped option work on a text console too.
    const CommandLineAnswer answer = readCommandLine(argumentsOf(argc, argv));
    if (answer.request != CommandLineRequest::OpenWindow)
        return printCommandLineAnswer(answer);

    QApplication app(argc, argv);

    identifyApplication();
    installRussianTranslation(app);

    Form1 window;
    window.show();
    return QApplication::exec();
}
