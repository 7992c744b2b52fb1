#include "ui/typed_text.h"

#include <QDir>

namespace {

// Characters of a path shown whole; of a longer one, its first and last.
constexpr qsizetype MOST_SHOWN = 160;
constexpr qsizetype SHOWN_START = 50;
constexpr qsizetype SHOWN_END = 90;

const QChar FIRST_STRONG_ISOLATE(0x2068);
const QChar LEFT_TO_RIGHT_EMBEDDING(0x202A);
const QChar RIGHT_TO_LEFT_EMBEDDING(0x202B);
const QChar POP_DIRECTIONAL_FORMATTING(0x202C);
const QChar LEFT_TO_RIGHT_OVERRIDE(0x202D);
const QChar RIGHT_TO_LEFT_OVERRIDE(0x202E);
const QChar POP_DIRECTIONAL_ISOLATE(0x2069);

QString fromLetters(const QList<uint>& letters, qsizetype start, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()) + start, count);
}

} // namespace

// Each embedding or override the text leaves open is closed before the
// isolate ends too: Qt's layout lets them run on past U+2069.
QString isolated(const QString& text)
{
    qsizetype open = 0;
    for (const QChar c : text) {
        if (c == LEFT_TO_RIGHT_EMBEDDING || c == RIGHT_TO_LEFT_EMBEDDING || c == LEFT_TO_RIGHT_OVERRIDE ||
            c == RIGHT_TO_LEFT_OVERRIDE)
            ++open;
        else if (c == POP_DIRECTIONAL_FORMATTING && open > 0)
            --open;
    }
    return FIRST_STRONG_ISOLATE + text + QString(open, POP_DIRECTIONAL_FORMATTING) + POP_DIRECTIONAL_ISOLATE;
}

QString shownPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const QList<uint> letters = native.toUcs4();
    if (letters.size() <= MOST_SHOWN)
        return isolated(native);
    return isolated(fromLetters(letters, 0, SHOWN_START) + QStringLiteral("…") +
                    fromLetters(letters, letters.size() - SHOWN_END, SHOWN_END)) +
           QStringLiteral(" (всего знаков: %1)").arg(letters.size());
}
