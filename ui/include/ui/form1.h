#pragma once
// The main window: nine quantity fields with captions and units, six buttons
// and the chart canvas, all laid out from the window's table; each button
// runs the handler its row names.

#include <QWidget>
#include <array>

#include "services/services.h"

class QLineEdit;
class QPushButton;
class QScrollArea;
class Canvas;
namespace zarvelon::window {
struct Button;
}

class Form1 : public QWidget {
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    QLineEdit* field(int position) const { return fields_.at(static_cast<std::size_t>(position)); }
    Canvas* canvas() const { return pic_; }
    zarvelon::ChartExtents& chartExtents() { return chartExtents_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(QWidget* content);
    QPushButton* createButton(QWidget* content, const zarvelon::window::Button& row, void (*handler)());
    void placeOnScreen();
    void setFocusOrder();
    void describeChart();

    std::array<QLineEdit*, 9> fields_{};
    std::array<QPushButton*, 6> buttons_{};
    Canvas* pic_ = nullptr;
    // Holds the controls at their places; it scrolls only when the screen is
    // smaller than the window.
    QScrollArea* scroll_ = nullptr;
    zarvelon::ChartExtents chartExtents_;
    bool iconAsked_ = false;
};
