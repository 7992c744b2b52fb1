#pragma once
// Qt's save dialog for the chart: its file types (ui/chart_file_types.h),
// the folder it opens in, and the name as the user typed it.

#include <QString>
#include <optional>

#include "ui/chart_file_types.h"

class QWidget;

struct ChosenFile {
    QString path; // with the ending of its type
    ChartFormat format;
};

// Asks for a file, in the folder last saved to (else Pictures, home, or
// without a home the current folder). A typed name is one name, quotes and
// all; an existing file is replaced only once the user says so. None when
// the user closed the dialog.
std::optional<ChosenFile> askForChartFile(QWidget* parent, const QString& title);

// The folder the dialog opens in next time: the file's.
void rememberFolderOf(const QString& fileName);
