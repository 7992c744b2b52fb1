#pragma once
// The window's faces (sans-serif with Cyrillic, closest in width first) and
// its colours as Qt's, for the window, its canvas and its printed page alike.

#include <QColor>
#include <QFont>

#include "services/window_layout.h"

QFont windowFont(qreal points, QFont::Weight weight);

inline QColor qColour(zarvelon::window::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }
