#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/identity.h"
#include "command_line.h"
#include "ui/form1.h"
#include "ui/session_end.h"

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// While QApplication starts, Qt's platform messages are held back: when the
// start fails they are replaced by one line in Russian and the program ends
// with an ordinary error status (Qt itself would abort); when it succeeds
// they are passed on as they came.
QtMessageHandler passOn = nullptr;
struct HeldMessage {
    QtMsgType type;
    const char* category;
    QString text;
};
QList<HeldMessage> held;

bool isPlatformMessage(const QMessageLogContext& context)
{
    return context.category && qstrncmp(context.category, "qt.qpa", 6) == 0;
}

void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        QStringList warnings;
        for (const HeldMessage& m : held)
            warnings << m.text;
        std::fputs(startupFailure(warnings, message).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_START_FAILED); // Qt's half-built state is not to be torn down
    }
    if (isPlatformMessage(context)) {
        held.append({type, context.category, message});
        return;
    }
    passOn(type, context, message);
}

void startedWell()
{
    qInstallMessageHandler(passOn);
    for (const HeldMessage& m : held)
        passOn(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
    held.clear();
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt looks for a display, so --help, --version and a
    // mistyped option work on a text console too.
    const CommandLineAnswer answer = readCommandLine(argumentsOf(argc, argv));
    if (answer.request != CommandLineRequest::OpenWindow)
        return printCommandLineAnswer(answer);

    passOn = qInstallMessageHandler(whileStarting);
    QApplication app(argc, argv);
    startedWell();

    identifyApplication();
    installRussianTranslation(app);
    endSessionOnSignals();

    int status = 0;
    {
        Form1 window;
        window.show();
        status = QApplication::exec();
    }
    endBySessionSignal();
    return status;
}
