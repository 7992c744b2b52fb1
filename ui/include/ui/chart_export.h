#pragma once
// The chart leaves the window: saved as a PNG image, a one-page PDF or the
// table of the plotted points, or printed. Offered on the canvas's context menu beside copying, and by Ctrl+S
// and Ctrl+P anywhere in the window.

class Form1;
class QString;

enum class ChartFormat { Png, Pdf, Csv };

// «Сохранить график…» and «Печать графика…» on the window's canvas.
void addChartExport(Form1* window);

// Asks for a file in Qt's file dialog, opened in the folder last saved to,
// then saves there.
void saveChartAs(Form1& window);

// Writes the chart whole or not at all: the PNG is the canvas's own image,
// pixel for pixel; the PDF is the printed page; the CSV is the table of the
// last Plot's points (without one a message says there is nothing to save,
// and no file is written). On failure a message names the
// file and the reason, and no file is left. True once the file is written.
bool saveChart(Form1& window, const QString& fileName, ChartFormat format);

// Qt's print preview of the page, with its print dialog.
void printChart(Form1& window);
