#pragma once
// A long painting (a large record's page onto a PDF or a printer, its image
// for the print preview) on a thread of its own, while this thread shows its
// progress. The work owns, or shares unchanged, all it reads: no event
// handled meanwhile can change it.

#include <QString>
#include <functional>

#include "ui/chart_page.h"

class QWidget;

enum class JobEnd { Done, Failed, Cancelled };

using PaintWork = std::function<bool(const PaintProgress& progress)>;

// Runs the work on a thread and returns once it has ended: Done when it
// returned true, Failed when false, Cancelled when «Отмена» was pressed in
// its progress dialog (over `over`, titled `title`) or the session ended
// (even where the work went on to its end). Each report of the work waits
// until this thread has answered it, so Cancel stops it at the report where
// it was pressed. A fraction of 1 or more says the drawing is done and the
// device is writing it out: the bar is busy then. Until the dialog shows, no
// click or key is handled; timers, repaints and the screen's changes are.
JobEnd runPaintJob(QWidget* over, const QString& title, PaintWork work);

// The same for any long work that reports so, its dialog saying `label`:
// the table of points written as a workbook.
JobEnd runJob(QWidget* over, const QString& title, const QString& label, PaintWork work);
