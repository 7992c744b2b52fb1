#pragma once
// What has been drawn on a canvas since it was last cleared, kept so that the
// chart can be drawn again at another size: on paper, at the printer's
// resolution instead of the screen's pixels scaled up. Positions are in the
// canvas's device pixels, with fractions, as the raster mapped them; the
// size of a dot is the raster's. No toolkit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarvelon {

struct DrawnItem {
    enum class Kind : std::uint8_t { Dot, Line, Box, Label };
    Kind kind;
    // Dot: the point (x1, y1). Line: its ends. Box: two corners. Label: the
    // top-left corner of its text (x1, y1) and the text's pixel size in x2.
    float x1, y1, x2, y2;
    // Box: its colour (0xRRGGBB). Label: the index of its text.
    std::uint32_t value;
};

// A copy is a snapshot: it shares what was drawn, and neither it nor the
// record it came from changes with the other; the first change to either
// while they share gives that one a drawing of its own. So a page painted
// on another thread reads a copy while the canvas goes on drawing.
class DrawingRecord {
public:
    // At most this many bytes are held: 1 048 576 items of 24 bytes with
    // their texts. A drawing beyond it is kept no further (and what was kept
    // is let go); the page then shows the screen image instead.
    static constexpr std::size_t MAX_BYTES = std::size_t(24) << 20;

    // The whole canvas in one colour; everything before is gone.
    void clear(std::uint32_t background);
    void dot(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    // A box covering the whole width × height canvas is a clear.
    void box(double x1, double y1, double x2, double y2, std::uint32_t colour, int width, int height);
    void label(double x, double y, double pixelSize, const std::string& text);

    // False once the drawing outgrew MAX_BYTES.
    bool complete() const { return complete_; }
    std::uint32_t background() const { return background_; }
    const std::vector<DrawnItem>& items() const { return drawing_->items; }
    const std::string& text(const DrawnItem& label) const { return drawing_->texts.at(label.value); }

private:
    struct Drawing {
        std::vector<DrawnItem> items;
        std::vector<std::string> texts;
    };
    // The drawing to change, copied first while a snapshot shares it.
    Drawing& own();
    // The drawing to add `extra` bytes to, or none past the bound.
    Drawing* reserveFor(std::size_t extra);

    std::shared_ptr<Drawing> drawing_ = std::make_shared<Drawing>();
    std::uint32_t background_ = 0xFFFFFF;
    std::size_t bytes_ = 0;
    bool complete_ = true;
};

} // namespace zarvelon
