#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace {

// Room left for the window manager's frame and a panel's edge.
constexpr int ROOM_NUMERATOR = 9;
constexpr int ROOM_DENOMINATOR = 10;

// The free part of the screen that `over` stands on, less that margin;
// empty where there is no screen.
QSize roomOn(const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() * ROOM_NUMERATOR / ROOM_DENOMINATOR : QSize();
}

} // namespace

void fillRoom(QWidget& dialog, const QWidget* over)
{
    if (const QSize room = roomOn(over); !room.isEmpty())
        dialog.resize(room);
}

void fitToScreen(QWidget& dialog, const QWidget* over)
{
    const QSize room = roomOn(over);
    if (room.isEmpty())
        return;
    dialog.ensurePolished();
    const QSize wanted = dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint();
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return;
    // A layout would hold the dialog at its contents' minimum size; without
    // that hold, Qt's layout shares out the smaller space among them.
    if (QLayout* layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    dialog.setMinimumSize(0, 0);
    dialog.resize(wanted.boundedTo(room));
}
