/*
 * Puts saving and printing on the canvas as actions with window-wide shortcuts, and carries a save
 * from choosing the file to writing it.
 */
#include "ui/chart_export.h"

#include <QAction>

#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/chart_print.h"
#include "ui/save_dialog.h"

namespace {

const QString SAVE_TEXT = QString::fromUtf8(zarvelon::window::SAVE_CHART.text);
const QString PRINT_TEXT = QString::fromUtf8(zarvelon::window::PRINT_CHART.text);
const std::string_view SAVE_DIALOG = zarvelon::window::dialogTitle(zarvelon::window::SAVE_CHART);
// Built with the view's length, as a string_view need not end in a zero byte.
const QString SAVE_TITLE = QString::fromUtf8(SAVE_DIALOG.data(), qsizetype(SAVE_DIALOG.size()));

} // namespace

void addChartExport(Canvas* canvas)
{
    // Anywhere in the window: no field or button takes Ctrl+S or Ctrl+P itself.
    auto* save = new QAction(SAVE_TEXT, canvas);
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(save, &QAction::triggered, canvas, [canvas] { saveChartAs(*canvas); });
    // The canvas's context menu lists its actions, so this puts the command there too, after the
    // copy its constructor added.
    canvas->addAction(save);

    auto* print = new QAction(PRINT_TEXT, canvas);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(print, &QAction::triggered, canvas, [canvas] { printChart(*canvas); });
    canvas->addAction(print);
}

void saveChartAs(const Canvas& canvas)
{
    const std::optional<ChosenFile> chosen = askForChartFile(canvas.window(), SAVE_TITLE);
    // The folder is remembered only once the file is written: a cancelled or failed save leaves it
    // alone.
    if (chosen && saveChart(canvas, chosen->path, chosen->format))
        rememberFolderOf(chosen->path);
}
