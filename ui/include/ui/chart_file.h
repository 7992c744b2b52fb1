#pragma once
// The chart written to a file whole or not at all: the PNG is the canvas's
// own image, pixel for pixel; the PDF is the printed page; the CSV and the
// workbook (XLSX) are the table of the points of the plots since Clear
// (without one a message says there is nothing to save, and no file is
// written; a thinned CSV is followed by a message that says so). A name that cannot take
// the chart (ui/save_reasons.h) is refused before anything is written. On
// failure a message names the file and the reason, the old file stays as it
// was and no file is left; Cancel in a long write's progress leaves the old
// file too, and says nothing. A replaced file keeps its mode and group, and
// its owner where this process may set it; where the mode or the group
// cannot be kept, the old file stays and the message says so. Its other hard
// links keep the old data.

#include <QString>

#include "ui/chart_file_types.h"

class Canvas;
class QPrinter;
class QWidget;
struct ChartPage;

// True once the file is written.
bool saveChart(const Canvas& canvas, const QString& fileName, ChartFormat format);

// The page printed to a file, written as saveChart writes a PDF, laid out as
// the printer is set (its page, margins and resolution): the printer itself
// is never painted on, so it never empties the file it names. Its progress
// and its messages stand over `over`, titled `title`.
bool printToFile(const ChartPage& page, const QPrinter& printer, QWidget* over, const QString& title);
