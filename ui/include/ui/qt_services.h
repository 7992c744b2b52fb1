#pragma once
// The Qt implementation of the port: it acts on the one window bound to it,
// given as what the port reaches there.

#include <array>

#include "services/services.h"

class Canvas;
class QLineEdit;
class QWidget;

struct PortWindow {
    QWidget* window = nullptr; // the dialogs' parent
    std::array<QLineEdit*, 9> fields{}; // V, A, h, S, t, F, B, m, C by position
    Canvas* canvas = nullptr;
    zarvelon::ChartExtents* extents = nullptr; // the scale the window keeps
};

void bindServicesTo(const PortWindow& window);
void unbindServicesFrom(const QWidget* window);
