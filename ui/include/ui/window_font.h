#pragma once
// The window's faces (sans-serif with Cyrillic, closest in width first), for
// the window and its printed page alike.

#include <QFont>

QFont windowFont(qreal points, QFont::Weight weight);
