#pragma once
// The kinds of file the chart is saved as, in the order the save dialog
// offers them, each with the ending its name takes: the one place a new
// kind is added.

#include <QString>
#include <span>

enum class ChartFormat { Png, Pdf, Csv, Xlsx };

struct ChartFileType {
    QString filter; // as the dialog's type box shows it, with its pattern
    const char* suffix;
    ChartFormat format;
};

std::span<const ChartFileType> chartFileTypes();

// The type of a filter the dialog shows; the first type for any other.
const ChartFileType& typeOfFilter(const QString& filter);

// The type a name's ending says, if it says one.
const ChartFileType* typeOfName(const QString& fileName);

// A name ending as one of the types says the type itself; any other name
// gets the chosen type's ending.
QString nameWithEnding(const QString& fileName, const ChartFileType& chosen);
