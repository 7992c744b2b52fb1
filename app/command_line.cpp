#include "command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>
#include <limits>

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

// Longest argument echoed back, in characters; Qt's own reasons are shown whole.
constexpr qsizetype SHOWN_LENGTH = 80;
constexpr qsizetype WHOLE = std::numeric_limits<qsizetype>::max();

// A text as it may be echoed to a terminal: control characters written as
// escapes (a raw ESC would drive the terminal), cut to `most` characters.
QString shown(const QString& argument, qsizetype most = SHOWN_LENGTH)
{
    QString out;
    qsizetype count = 0;
    for (const char32_t c : argument.toUcs4()) {
        if (count == most) {
            out += QStringLiteral("… (всего знаков: %1)").arg(argument.toUcs4().size());
            break;
        }
        ++count;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200E && c <= 0x200F) ||
                             (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (!control)
            out += QString::fromUcs4(&c, 1);
        else if (c == 0x1B)
            out += QStringLiteral("\\e");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else
            out += (c < 0x100 ? QStringLiteral("\\x%1") : QStringLiteral("\\u%1"))
                       .arg(uint(c), c < 0x100 ? 2 : 4, 16, QLatin1Char('0'));
    }
    return out;
}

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

struct OwnArguments {
    QStringList left;
    QString withoutValue; // a Qt option written last, with no value after it
};

OwnArguments withoutQtOptions(const QStringList& arguments)
{
    OwnArguments own;
    QStringList& left = own.left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--") { // the rest is not options
            left << arguments.mid(i);
            break;
        }
        const QString word = i == 0 ? QString() : optionWord(argument);
        if (listed(QT_OPTIONS_WITH_VALUE, word)) {
            if (i + 1 == arguments.size())
                own.withoutValue = argument;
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
    return own;
}

// The first of our options written with a value (--version=3), which they
// never take; taken out of the arguments.
QString takeValuedFlag(QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        const QString word = optionWord(arguments[i]).section('=', 0, 0);
        if (arguments[i].contains('=') && (word == "h" || word == "help" || word == "version"))
            return arguments.takeAt(i);
    }
    return {};
}

} // namespace

CommandLineAnswer readCommandLine(const QStringList& arguments)
{
    const OwnArguments own = withoutQtOptions(arguments);
    QStringList ours = own.left;
    const QString valuedFlag = takeValuedFlag(ours);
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
    if (!valuedFlag.isEmpty())
        return {CommandLineRequest::Mistake, mistake(QStringLiteral("параметру «%1» значение не нужно: «%2»")
                                                         .arg(shown(valuedFlag.section('=', 0, 0)), shown(valuedFlag)))};
    if (parser.isSet(version))
        return {CommandLineRequest::PrintVersion, QStringLiteral("Зарвелон %1\n").arg(ZARVELON_VERSION)};
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        const QString written = ours.contains("-" + name) ? "-" + name : "--" + name;
        return {CommandLineRequest::Mistake, mistake(QStringLiteral("неизвестный параметр «%1»").arg(shown(written)))};
    }
    if (!own.withoutValue.isEmpty())
        return {CommandLineRequest::Mistake,
                mistake(QStringLiteral("у параметра «%1» нет значения").arg(shown(own.withoutValue)))};
    if (!parser.positionalArguments().isEmpty())
        return {CommandLineRequest::Mistake,
                mistake(QStringLiteral("лишний аргумент «%1»: программа не открывает файлов")
                            .arg(shown(parser.positionalArguments().constFirst())))};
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

QString startupFailure(const QStringList& qtWarnings, const QString& fatal)
{
    const QRegularExpression missingPlatform(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    const QRegularExpression available(QStringLiteral("Available platform plugins are: ([^\n]*?)\\.?\n"));
    const QString all = qtWarnings.join('\n') + '\n' + fatal + '\n';
    // A display that did not answer says more than a platform tried first.
    const QRegularExpression display(QStringLiteral("could not connect to display ?([^\n]*)"));
    if (const QRegularExpressionMatch m = display.match(all); m.hasMatch()) {
        if (m.captured(1).trimmed().isEmpty())
            return QStringLiteral("zarvelon: окно открыть негде: не задан дисплей (нет переменной DISPLAY или "
                                  "WAYLAND_DISPLAY).\n");
        return QStringLiteral("zarvelon: не удалось подключиться к дисплею «%1».\n").arg(shown(m.captured(1).trimmed()));
    }
    if (const QRegularExpressionMatch m = missingPlatform.match(all); m.hasMatch()) {
        const QRegularExpressionMatch known = available.match(all);
        return QStringLiteral("zarvelon: платформы Qt «%1» нет%2\n")
            .arg(shown(m.captured(1)),
                 known.hasMatch() ? QStringLiteral(", есть: %1.").arg(shown(known.captured(1))) : QStringLiteral("."));
    }
    const QRegularExpression failedPlatform(QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch m = failedPlatform.match(all); m.hasMatch()) {
        const QString why = qtWarnings.isEmpty() ? QString() : qtWarnings.constFirst().trimmed().section('\n', 0, 0);
        return QStringLiteral("zarvelon: платформа Qt «%1» не запустилась%2\n")
            .arg(shown(m.captured(1)), why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1").arg(shown(why, WHOLE)));
    }
    const QString first = fatal.trimmed().section('\n', 0, 0);
    return QStringLiteral("zarvelon: Qt не удалось запуститься: %1\n").arg(shown(first, WHOLE));
}
