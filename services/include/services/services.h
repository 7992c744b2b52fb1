#pragma once
// What calc/, chart/ and outputs/ take from the window: prompts,
// messages, the field texts, the chart extents and the canvas.
// The app links the Qt implementation (ui/qt_services.cpp), the page the
// browser's (web/web_services.cpp and web/web_canvas.cpp, which call the
// page's port.js); the tests link a scripted one (testing/). Texts are UTF-8.

#include <cstdint>
#include <string>

namespace zarvelon {

enum class MessageIcon { Error, Warning, Question };

// Each icon's name, by which the page's message box shows it.
constexpr const char* messageIconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return "error";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Question: return "question";
    }
    return "";
}

// The answers of the last successful Set scale exactly as the user typed them;
// all empty until the first. Plot and Clear use the extents; the tick spacings
// are kept only for the printed chart, which shows them.
struct ChartExtents {
    std::string extentX;
    std::string extentY;
    std::string spacingX{};
    std::string spacingY{};
};

// Modal one-line prompt with OK and Cancel. Cancel returns empty text.
std::string askText(const std::string& prompt, const std::string& title);

// What a message box offers beside its OK button: nothing, or a button that
// opens the user's guide (the window opens it once the box has closed).
enum class MessageOffer { Nothing, Guide };

// Each offer's name, by which the page's message box shows it.
constexpr const char* messageOfferName(MessageOffer offer)
{
    return offer == MessageOffer::Guide ? "guide" : "";
}

// Modal message box with an OK button and what it offers beside it.
void showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                 MessageOffer offer = MessageOffer::Nothing);

// The nine quantity fields, by position 0..8 (txt1..txt9).
std::string fieldText(int position);
void setFieldText(int position, const std::string& text);

ChartExtents chartExtents();
void setChartExtents(const ChartExtents& extents);

// The canvas. Coordinates are in the user system set by setScale, single precision.
void setScale(float x1, float y1, float x2, float y2);
void drawLine(float x1, float y1, float x2, float y2);
void plotPoint(float x, float y);
void printText(const std::string& text);
void fillBox(float x1, float y1, float x2, float y2, std::uint32_t rgb);
// The whole canvas in one colour, whatever the coordinate system (or none yet).
void fillCanvas(std::uint32_t rgb);

// Progress of a long drawing. Nothing shows for short work; reportProgress
// returns false once the user has asked to stop.
void startProgress(const std::string& title, const std::string& label);
bool reportProgress(double fraction);
void finishProgress();

} // namespace zarvelon
