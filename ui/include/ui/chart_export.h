#pragma once
// The chart leaves the window: saved (ui/chart_file.h) or printed
// (ui/chart_print.h). Offered on the canvas's context menu beside copying,
// and by Ctrl+S and Ctrl+P anywhere in the window.

class Canvas;

// «Сохранить график…» and «Печать графика…» on the canvas.
void addChartExport(Canvas* canvas);

// Asks for a file in Qt's file dialog (ui/save_dialog.h), then saves there;
// the dialog opens in that folder next time.
void saveChartAs(const Canvas& canvas);
