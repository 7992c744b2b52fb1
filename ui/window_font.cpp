/*
 * Builds a font from the whole family list, so that Qt can try the next name where one is not
 * installed.
 */
#include "ui/window_font.h"

#include <QStringList>

#include "services/window_layout.h"

QFont windowFont(qreal points, QFont::Weight weight)
{
    QFont font;
    QStringList families;
    for (const char* family : zarvelon::window::FONT_FAMILIES)
        families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}
