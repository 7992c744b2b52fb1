/*
 * Adds dots, lines, boxes and labels to a drawing that snapshots may share. Each addition goes
 * through reserveFor, which charges its bytes against MAX_BYTES and then has own() detach the
 * drawing from any snapshot before it changes. An addition past the bound empties the record, and
 * later ones are dropped until a clear, or a box over the whole canvas, starts it afresh.
 */
#include "outputs/drawing_record.h"

#include <algorithm>
#include <atomic>

namespace zarvelon {

DrawingRecord::Drawing& DrawingRecord::own()
{
    if (drawing_.use_count() > 1)
        drawing_ = std::make_shared<Drawing>(*drawing_);
    else // the last snapshot's reads are over once it has let go
        std::atomic_thread_fence(std::memory_order_acquire);
    return *drawing_;
}

void DrawingRecord::clear(std::uint32_t background)
{
    // Let go at once, not kept as spare capacity: the bound counts bytes held.
    drawing_ = std::make_shared<Drawing>();
    // Drops the top byte: 0xFF112233 is kept as 0x112233.
    background_ = background & 0xFFFFFF;
    bytes_ = 0;
    complete_ = true;
}

DrawingRecord::Drawing* DrawingRecord::reserveFor(std::size_t extra)
{
    if (!complete_)
        return nullptr;
    if (bytes_ + extra > MAX_BYTES) {
        // clear() sets complete_ to true, so it has to run before the false below.
        clear(background_);
        complete_ = false;
        return nullptr;
    }
    bytes_ += extra;
    Drawing& drawing = own();
    // Grown in steps that stay within the bound (a doubling could pass it).
    if (drawing.items.size() == drawing.items.capacity())
        drawing.items.reserve(
            std::min(std::max<std::size_t>(1024, drawing.items.capacity() * 2), MAX_BYTES / sizeof(DrawnItem)));
    return &drawing;
}

void DrawingRecord::dot(double x, double y)
{
    if (Drawing* drawing = reserveFor(sizeof(DrawnItem)))
        drawing->items.push_back({DrawnItem::Kind::Dot, float(x), float(y), 0, 0, 0});
}

void DrawingRecord::line(double x1, double y1, double x2, double y2)
{
    if (Drawing* drawing = reserveFor(sizeof(DrawnItem)))
        drawing->items.push_back({DrawnItem::Kind::Line, float(x1), float(y1), float(x2), float(y2), 0});
}

void DrawingRecord::box(double x1, double y1, double x2, double y2, std::uint32_t colour, int width, int height)
{
    // The corners may come in either order: on a 600 × 400 canvas, (600, 400) to (0, 0) covers it.
    if (std::min(x1, x2) <= 0 && std::min(y1, y2) <= 0 && std::max(x1, x2) >= width && std::max(y1, y2) >= height) {
        clear(colour);
        return;
    }
    if (Drawing* drawing = reserveFor(sizeof(DrawnItem)))
        drawing->items.push_back(
            {DrawnItem::Kind::Box, float(x1), float(y1), float(x2), float(y2), colour & 0xFFFFFF});
}

void DrawingRecord::label(double x, double y, double pixelSize, const std::string& text)
{
    Drawing* drawing = reserveFor(sizeof(DrawnItem) + sizeof(std::string) + text.size());
    if (!drawing)
        return;
    // Added before its text, while texts.size() is still the index that text will get: 0 for the
    // first label.
    drawing->items.push_back(
        {DrawnItem::Kind::Label, float(x), float(y), float(pixelSize), 0, std::uint32_t(drawing->texts.size())});
    drawing->texts.push_back(text);
}

} // namespace zarvelon
