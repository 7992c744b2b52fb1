#include "outputs/drawing_record.h"

#include <algorithm>

namespace zarvelon {

void DrawingRecord::clear(std::uint32_t background)
{
    std::vector<DrawnItem>().swap(items_);
    std::vector<std::string>().swap(texts_);
    background_ = background & 0xFFFFFF;
    bytes_ = 0;
    complete_ = true;
}

bool DrawingRecord::reserveFor(std::size_t extra)
{
    if (!complete_)
        return false;
    if (bytes_ + extra > MAX_BYTES) {
        clear(background_);
        complete_ = false;
        return false;
    }
    bytes_ += extra;
    // Grown in steps that stay within the bound (a doubling could pass it).
    if (items_.size() == items_.capacity())
        items_.reserve(std::min(std::max<std::size_t>(1024, items_.capacity() * 2), MAX_BYTES / sizeof(DrawnItem)));
    return true;
}

void DrawingRecord::add(DrawnItem::Kind kind, double x1, double y1, double x2, double y2, std::uint32_t value)
{
    items_.push_back({kind, float(x1), float(y1), float(x2), float(y2), value});
}

void DrawingRecord::dot(double x, double y)
{
    if (reserveFor(sizeof(DrawnItem)))
        add(DrawnItem::Kind::Dot, x, y, 0, 0, 0);
}

void DrawingRecord::line(double x1, double y1, double x2, double y2)
{
    if (reserveFor(sizeof(DrawnItem)))
        add(DrawnItem::Kind::Line, x1, y1, x2, y2, 0);
}

void DrawingRecord::box(double x1, double y1, double x2, double y2, std::uint32_t colour, int width, int height)
{
    if (std::min(x1, x2) <= 0 && std::min(y1, y2) <= 0 && std::max(x1, x2) >= width && std::max(y1, y2) >= height) {
        clear(colour);
        return;
    }
    if (reserveFor(sizeof(DrawnItem)))
        add(DrawnItem::Kind::Box, x1, y1, x2, y2, colour & 0xFFFFFF);
}

void DrawingRecord::label(double x, double y, double pixelSize, const std::string& text)
{
    if (!reserveFor(sizeof(DrawnItem) + sizeof(std::string) + text.size()))
        return;
    add(DrawnItem::Kind::Label, x, y, pixelSize, 0, std::uint32_t(texts_.size()));
    texts_.push_back(text);
}

} // namespace zarvelon
