#pragma once
// The chart canvas: a user coordinate system over a backing image that holds
// everything drawn, so the drawing survives being covered. Drawing marks the
// image changed; present() asks for one screen repaint.
// Ctrl+C and the context menu copy the drawing; once a scale is set, the
// tooltip reads off the user coordinates under the pointer, and near a
// plot's drawn point that point too. With the focus, the walk's keys step
// along the plots since Clear (outputs/path_readout.h): a mark over the
// drawing shows the point, never drawn into it, and its words are the
// accessible description until Esc or the focus leaves. On a screen of
// another device-pixel ratio a drawing keeps its own pixels, shown scaled;
// a cleared canvas takes the screen's.

#include <QFrame>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <optional>

#include "outputs/drawing_record.h"
#include "outputs/path_readout.h"
#include "raster/raster.h"

class Canvas : public QFrame {
public:
    explicit Canvas(QWidget* parent = nullptr);

    void setScale(float x1, float y1, float x2, float y2);
    void drawLine(float x1, float y1, float x2, float y2);
    // A point on the pixel the last one lit, or off the image, changes
    // nothing but the current position. A dense plot, thousands of points to
    // a pixel, or a path that has left the chart, is mostly that, so it is
    // told apart here, inline, without mapping the point.
    void plotPoint(float x, float y)
    {
        if (!raster_.moveChangingNothing(x, y))
            plotNewPoint(x, y);
    }
    void printText(const QString& text);
    void fillBox(float x1, float y1, float x2, float y2, QRgb colour);
    void fillAll(QRgb colour);

    // Repaints the screen once if anything was drawn since the last call.
    void present();

    // The drawing, one pixel per device pixel, the labels printed so far in it.
    const QImage& image() const
    {
        drawQueuedLabels();
        return image_;
    }
    // The same drawing as shapes and texts since the canvas was last cleared,
    // in the image's device pixels, to be drawn again at another size.
    const zarvelon::DrawingRecord& record() const { return record_; }
    // Device pixels per side of a plotted point.
    int dotSize() const { return raster_.dotSize(); }
    // User coordinates of a point given in widget coordinates, once a scale is set.
    std::optional<QPointF> userPointAt(QPointF widgetPos) const;
    // "x = 3.25; y = 1.5" for a widget position, to the precision one pixel
    // resolves; empty before a scale is set or off the drawing.
    QString coordinatesAt(QPoint widgetPos) const;
    // What the chart shows, in words, after every handler: its accessible
    // description, but while the walk's mark is shown, which has its
    // point's words. It takes the mark away.
    void describe(const QString& description);
    void copyToClipboard() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();
    // The image's pixels for the raster; detaches a shared copy first.
    zarvelon::PixelImage pixels();
    // Out of line: inlined into Plot's loop, its registers would push the
    // flight's terms out to memory, to be loaded again at every point.
    [[gnu::noinline]] void plotNewPoint(float x, float y);
    // The painter labels are drawn with, opened with the label font at the
    // first label and kept until the handler presents its drawing: Set scale
    // prints thousands. Closed before the image is reallocated, and before a
    // copy of it would be drawn into.
    void beginLabels();
    void endLabels();
    // Labels made of the shaped glyphs are queued and drawn together, in the
    // order printed, as one glyph run: for Set scale's thousands of labels
    // the painter's set-up per run costs more than the glyphs. Lines and dots
    // drawn meanwhile are black, which a black label leaves black and covers
    // with black, so drawing the labels later lights the same pixels; anything
    // else drawn or read first draws them.
    void drawQueuedLabels() const;
    void showCoordinates(QPoint widgetPos, QPoint globalPos);
    // The path's nearest drawn point to a widget position, in words; empty
    // where no plot passes.
    QString pathPointAt(QPoint widgetPos) const;
    // The middle of the dot plotted at a device pixel, in widget coordinates.
    QPointF widgetPosOf(zarvelon::PixelPosition pixel) const;
    void walk(zarvelon::WalkStep step);
    void unmark();

    QImage image_;
    qreal imageRatio_ = 1; // the device-pixel ratio the image was made at
    // The last setScale, which an image made anew is given too.
    std::optional<std::array<float, 4>> scale_;
    // The walk's point (a device pixel), marked over the drawing; none when no mark is shown.
    std::optional<zarvelon::PixelPosition> mark_;
    QString description_;
    // The pixel rules (mapping, clipping, dots, lines), shared with the browser canvas.
    zarvelon::Raster raster_;
    zarvelon::DrawingRecord record_;
    bool changed_ = false;
    mutable QPainter labelPainter_;
    mutable QList<quint32> queuedGlyphs_;
    mutable QList<QPointF> queuedPositions_; // of each glyph's baseline, in device pixels
    std::optional<QFontMetrics> labelMetrics_;
    // The glyphs of the characters tick labels are made of, shaped once a
    // font: a label of them is drawn from these without shaping it again.
    // Empty when the font shapes them otherwise side by side (kerning, ligatures).
    struct LabelGlyphs {
        QFont font;
        QRawFont raw;
        std::array<quint32, 128> index{};
        std::array<qreal, 128> advance{};
        std::array<bool, 128> known{};
    };
    std::optional<LabelGlyphs> labelGlyphs_;
    void lookUpLabelGlyphs(const QFont& font);
};
