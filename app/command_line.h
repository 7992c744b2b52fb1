#pragma once
// What the command line asks of the program: the window, the usage text, the
// version, or nothing but an error message.

#include <QString>
#include <QStringList>

enum class CommandLineRequest { OpenWindow, PrintUsage, PrintVersion, Mistake };

struct CommandLineAnswer {
    CommandLineRequest request = CommandLineRequest::OpenWindow;
    // The usage text, the version line or the error message, ready to print.
    QString text;
};

// arguments as main() receives them: the program first, Qt's own options
// (-platform, -style, ...) still in the line; they are passed over here and
// left for QApplication. --help and --version win over anything else.
CommandLineAnswer readCommandLine(const QStringList& arguments);

// Prints the answer (an error to stderr) and gives the exit status:
// 0 for usage and version, 2 for a mistake.
int printCommandLineAnswer(const CommandLineAnswer& answer);

// The one line for a start-up Qt cannot get through (no display, an unknown
// platform, a display that cannot be opened): qtWarnings are Qt's own words
// before its fatal message `fatal`, English and several lines long.
QString startupFailure(const QStringList& qtWarnings, const QString& fatal);

// Exit status of a start-up that failed.
constexpr int EXIT_START_FAILED = 1;
