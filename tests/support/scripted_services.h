#pragma once
// A scripted stand-in for the window: prompts answered from a queue, fields
// held in memory, messages and canvas calls recorded. Linked into the tests of
// calc/ and chart/ in place of the Qt services.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/services.h"

namespace scripted {

struct Prompt {
    std::string text;
    std::string title;
};

struct Message {
    std::string text;
    std::string title;
    zarvelon::MessageIcon icon;
};

enum class Op { SetScale, DrawLine, PlotPoint, PrintText, FillBox, FillCanvas };

struct CanvasCall {
    Op op;
    float a = 0, b = 0, c = 0, d = 0;
    std::string text;       // PrintText
    std::uint32_t rgb = 0;  // FillBox, FillCanvas
};

struct State {
    std::deque<std::optional<std::string>> answers; // nullopt: the user cancels
    std::vector<Prompt> prompts;
    std::vector<Message> messages;
    std::array<std::string, 9> fields;
    zarvelon::ChartExtents extents;
    std::vector<CanvasCall> canvas;
    int progressStarts = 0;
    int progressFinishes = 0;
    std::vector<double> progressReports;
    std::optional<int> cancelAfterReports; // reportProgress returns false from this report on
    bool recordPoints = true;              // off for long plots: only count them
    std::uint64_t pointCount = 0;
    int unansweredPrompts = 0;             // prompts asked with the queue empty
};

State& state();
void reset();

void answer(const std::string& text);
void cancel();
// Fields V, A, h, S, t, F, B, m, C by position.
void setFields(const std::array<std::string, 9>& fields);

std::vector<CanvasCall> calls(Op op);

} // namespace scripted
