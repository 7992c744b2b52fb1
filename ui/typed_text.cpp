/*
 * Wraps outside text in a pair of directional isolates and shortens long paths before wrapping
 * them.
 */
#include "ui/typed_text.h"

#include <QDir>

namespace {

// Characters of a path shown whole; of a longer one, its first and last.
constexpr qsizetype MOST_SHOWN = 160;
constexpr qsizetype SHOWN_START = 50;
constexpr qsizetype SHOWN_END = 90;

const QChar FIRST_STRONG_ISOLATE(0x2068);
const QChar POP_DIRECTIONAL_ISOLATE(0x2069);

QString fromLetters(const QList<uint>& letters, qsizetype start, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()) + start, count);
}

} // namespace

QString isolated(const QString& text) { return FIRST_STRONG_ISOLATE + text + POP_DIRECTIONAL_ISOLATE; }

QString shownPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // Counted and cut in whole code points, so that no cut splits a surrogate pair.
    const QList<uint> letters = native.toUcs4();
    if (letters.size() <= MOST_SHOWN)
        return isolated(native);
    // A path of 200 characters keeps 50 and 90, loses the 60 between, and is followed by the
    // number 200, outside the isolate.
    return isolated(fromLetters(letters, 0, SHOWN_START) + QStringLiteral("…") +
                    fromLetters(letters, letters.size() - SHOWN_END, SHOWN_END)) +
           QStringLiteral(" (всего знаков: %1)").arg(letters.size());
}
