#pragma once
// The chart leaves the window: saved as a PNG image, a one-page PDF or the
// table of the plotted points, or printed. Offered on the canvas's context
// menu beside copying, and by Ctrl+S and Ctrl+P anywhere in the window.

class Form1;
class QString;

enum class ChartFormat { Png, Pdf, Csv };

// «Сохранить график…» and «Печать графика…» on the window's canvas.
void addChartExport(Form1* window);

// Asks for a file in Qt's file dialog, opened in the folder last saved to
// (else Pictures, home, or without a home the current folder), then saves
// there. A typed name is one name, quotes and all.
void saveChartAs(Form1& window);

// Writes the chart whole or not at all: the PNG is the canvas's own image,
// pixel for pixel; the PDF is the printed page; the CSV is the table of the
// last Plot's points (without one a message says there is nothing to save,
// and no file is written). A name that is not a regular file (a folder, a
// FIFO, a device, a socket; a link is followed only to a regular file) or too
// long for its file system is refused before anything is written. On failure
// a message names the file and the reason, the old file stays as it was and
// no file is left. A replaced file keeps its mode, and its owner and group
// where this process may set them; its other hard links keep the old data.
// True once the file is written.
bool saveChart(Form1& window, const QString& fileName, ChartFormat format);

// Qt's print preview of the page, with its print dialog.
void printChart(Form1& window);
