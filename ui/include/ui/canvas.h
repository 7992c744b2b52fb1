#pragma once
// The chart canvas: a user coordinate system over a backing image that holds
// everything drawn, so the drawing survives being covered. Drawing marks the
// image changed; present() asks for one screen repaint.
// Ctrl+C and the context menu copy the drawing; once a scale is set, the
// tooltip reads off the user coordinates under the pointer.

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <optional>

class Canvas : public QFrame {
public:
    explicit Canvas(QWidget* parent = nullptr);

    void setScale(float x1, float y1, float x2, float y2);
    void drawLine(float x1, float y1, float x2, float y2);
    // A point on the pixel the last one lit changes nothing but the current
    // position. A dense plot, thousands of points to a pixel, is mostly that,
    // so it is told apart here, inline, without mapping the point.
    void plotPoint(float x, float y)
    {
        currentX_ = x;
        currentY_ = y;
        if (!(x >= lit_.xLow && x <= lit_.xHigh && y >= lit_.yLow && y <= lit_.yHigh))
            plotNewPoint(x, y);
    }
    void printText(const QString& text);
    void fillBox(float x1, float y1, float x2, float y2, QRgb colour);
    void fillAll(QRgb colour);

    // Repaints the screen once if anything was drawn since the last call.
    void present();

    // The drawing, one pixel per device pixel.
    const QImage& image() const { return image_; }
    // User coordinates of a point given in widget coordinates, once a scale is set.
    std::optional<QPointF> userPointAt(QPointF widgetPos) const;
    // "x = 3.25; y = 1.5" for a widget position, to the precision one pixel
    // resolves; empty before a scale is set or off the drawing.
    QString coordinatesAt(QPoint widgetPos) const;
    void copyToClipboard() const;

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();
    // Device-pixel position of a user point; not finite when the scale is unusable.
    QPointF toDevice(double x, double y) const;
    bool inside(QPointF p) const;
    bool clip(QPointF& a, QPointF& b) const;
    void plotNewPoint(float x, float y);
    void forgetLitCell();
    void setDevicePixel(int x, int y);
    void setDot(int x, int y);
    void showCoordinates(QPoint widgetPos, QPoint globalPos);

    QImage image_;
    int dotSize_ = 1; // device pixels per side of a plotted point
    bool scaled_ = false;
    bool changed_ = false;
    // device = (user - origin) * factor
    double originX_ = 0, originY_ = 0, factorX_ = 1, factorY_ = 1;
    float currentX_ = 0, currentY_ = 0;
    // The user coordinates that map onto the pixel plotPoint lit last, known
    // once a few points have landed there. Empty (low above high) until then, and
    // after anything but plotPoint, which may change the mapping, the pixel or
    // changed_.
    struct Cell {
        float xLow, xHigh, yLow, yHigh;
    };
    static constexpr Cell NO_CELL = {1, 0, 1, 0};
    Cell lit_ = NO_CELL;
    QPoint litPixel_{-1, -1};
    int litRepeats_ = 0; // points on litPixel_ since the first
};
