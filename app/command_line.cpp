#include "command_line.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

const char* const USAGE_TEXT =
    "Использование: zarvelon [ПАРАМЕТР]\n"
    "Открывает окно «Зарвелона»: расчёт любой величины движения брошенного тела\n"
    "и график его траектории.\n"
    "\n"
    "  -h, --help     показать эту справку и выйти\n"
    "      --version  показать версию программы и выйти\n"
    "\n"
    "Принимаются и общие параметры Qt, например -platform, -style, -reverse.\n"
    "Руководство открывается в окне программы клавишей F1; см. также man zarvelon.\n";

constexpr int EXIT_MISTAKE = 2;

// Qt's own options, taken out of the line by QGuiApplication, QApplication
// and the X11 platform plugin. They are set aside here so the line can be
// judged before Qt looks for a display: a mistake is then reported even on
// a text console.
const char* const QT_OPTIONS_WITH_VALUE[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "style", "stylesheet", "display",
    "name", "visual",
};
const char* const QT_FLAGS[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};
// Written as -style=fusion.
const char* const QT_JOINED_OPTIONS[] = {"style=", "stylesheet=", "qmljsdebugger="};

QString mistake(const QString& what)
{
    return QStringLiteral("zarvelon: %1\nСправка: zarvelon --help\n").arg(what);
}

// The word of an option written -word or --word (Qt takes both), or empty.
QString optionWord(const QString& argument)
{
    if (argument.startsWith("--"))
        return argument.mid(2);
    if (argument.startsWith('-'))
        return argument.mid(1);
    return {};
}

template <std::size_t N>
bool listed(const char* const (&list)[N], const QString& word)
{
    for (const char* name : list)
        if (word == QLatin1String(name))
            return true;
    return false;
}

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--") { // the rest is not options
            left << arguments.mid(i);
            break;
        }
        const QString word = i == 0 ? QString() : optionWord(argument);
        if (listed(QT_OPTIONS_WITH_VALUE, word) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (listed(QT_FLAGS, word))
            continue;
        bool joined = false;
        for (const char* prefix : QT_JOINED_OPTIONS)
            joined = joined || word.startsWith(QLatin1String(prefix));
        if (!joined)
            left << argument;
    }
    return left;
}

} // namespace

CommandLineAnswer readCommandLine(const QStringList& arguments)
{
    const QStringList ours = withoutQtOptions(arguments);
    QCommandLineParser parser;
    // Read -word as one option, the way Qt's own are written, not as letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version("version", {});
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(ours);

    if (parser.isSet(help))
        return {CommandLineRequest::PrintUsage, QString::fromUtf8(USAGE_TEXT)};
    if (parser.isSet(version))
        return {CommandLineRequest::PrintVersion, QStringLiteral("Зарвелон %1\n").arg(ZARVELON_VERSION)};
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        const QString written = ours.contains("-" + name) ? "-" + name : "--" + name;
        return {CommandLineRequest::Mistake, mistake(QStringLiteral("неизвестный параметр «%1»").arg(written))};
    }
    if (!parser.positionalArguments().isEmpty())
        return {CommandLineRequest::Mistake,
                mistake(QStringLiteral("лишний аргумент «%1»: программа не открывает файлов")
                            .arg(parser.positionalArguments().constFirst()))};
    return {};
}

int printCommandLineAnswer(const CommandLineAnswer& answer)
{
    const QByteArray text = answer.text.toLocal8Bit();
    if (answer.request == CommandLineRequest::Mistake) {
        std::fputs(text.constData(), stderr);
        return EXIT_MISTAKE;
    }
    std::fputs(text.constData(), stdout);
    return 0;
}
