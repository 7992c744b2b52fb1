#pragma once
// The printed page as a PDF, painted by the painting job with its progress:
// what a PDF file is saved from and what a printer is sent.

#include <QPageLayout>
#include <optional>

#include "ui/paint_job.h"

class QIODevice;

// Writes the page, laid out as given, into `out`; at the writer's own
// resolution where none is given. Its progress stands over `over`, titled
// `title`. Whatever the end, `out` may hold part of a PDF: only Done leaves
// a whole one.
JobEnd paintPdfPage(QIODevice& out, const ChartPage& page, const QPageLayout& layout, std::optional<int> resolution,
                    QWidget* over, const QString& title);
