#pragma once
// The chart printed: Qt's print preview of the page, with its print dialog.

class Canvas;

// The page as the window stands now. A drawing too large to hand the
// preview shape by shape is painted for it as one image first, with its
// progress; Cancel there opens no preview. A printout is painted by the
// painting job, with its progress over the preview: one to a file is a save
// (ui/chart_file.h), which keeps the old file until the new one is whole; one
// to a printer reaches it only once the page is whole (ui/printer_job.h), so
// that Cancel sends nothing, and a printer that does not take it is named in
// a message with CUPS's reason.
void printChart(const Canvas& canvas);
