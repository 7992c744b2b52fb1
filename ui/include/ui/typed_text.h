#pragma once
// Text from outside the program (a typed value, a file's path) set inside
// the program's own sentences: isolated, so that a right-to-left mark in it
// ends with it, and a path shortened in the middle where it is too long to
// show whole.

#include <QString>

// Between U+2068 and U+2069: an override left open inside turns nothing after it.
QString isolated(const QString& text);

// The path with the system's separators, isolated; one too long to show whole
// keeps its beginning and its end, the file's name, around «…» and says its
// length, as «… (всего знаков: N)».
QString shownPath(const QString& path);
