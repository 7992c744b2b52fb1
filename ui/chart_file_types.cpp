/*
 * One table ties each format to its dialog filter and suffix, and the lookups find an entry by
 * either.
 */
#include "ui/chart_file_types.h"

#include <QFileInfo>

namespace {

const ChartFileType TYPES[] = {
    {QStringLiteral("Рисунок PNG (*.png)"), "png", ChartFormat::Png},
    {QStringLiteral("Документ PDF (*.pdf)"), "pdf", ChartFormat::Pdf},
    {QStringLiteral("Таблица точек CSV (*.csv)"), "csv", ChartFormat::Csv},
    {QStringLiteral("Таблица точек XLSX (*.xlsx)"), "xlsx", ChartFormat::Xlsx},
};

} // namespace

std::span<const ChartFileType> chartFileTypes() { return TYPES; }

const ChartFileType& typeOfFilter(const QString& filter)
{
    for (const ChartFileType& type : TYPES)
        if (type.filter == filter)
            return type;
    // An unknown filter counts as PNG, so the caller still gets a valid entry.
    return TYPES[0];
}

const ChartFileType* typeOfName(const QString& fileName)
{
    // Only what follows the last dot counts, in either case of letters.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const ChartFileType& type : TYPES)
        if (suffix == QLatin1String(type.suffix))
            return &type;
    return nullptr;
}

QString nameWithEnding(const QString& fileName, const ChartFileType& chosen)
{
    // With PDF chosen, "chart.v2" becomes "chart.v2.pdf", but "chart.CSV" stays as typed.
    return typeOfName(fileName) ? fileName : fileName + '.' + QLatin1String(chosen.suffix);
}
