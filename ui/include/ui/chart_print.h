#pragma once
// The chart printed: Qt's print preview of the page, with its print dialog.

class Canvas;

// The page as the window stands now. A drawing too large to hand the
// preview shape by shape is painted for it as one image first, with its
// progress; Cancel there opens no preview. A printout to paper is painted by
// the painting job, with its progress over the preview; one to a file is a
// save (ui/chart_file.h), which keeps the old file until the new one is
// whole.
void printChart(const Canvas& canvas);
