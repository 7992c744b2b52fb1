#pragma once
// The port scripted for tests: prompts answered from a queue, fields held in
// memory, messages and canvas calls recorded. Linked into the tests of calc/
// and chart/ in place of the Qt port.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "services/services.h"

namespace scripted {

// What the user does at a prompt: types a text and presses OK, or cancels.
using Answer = std::optional<std::string>;
inline const Answer CANCEL = std::nullopt;
using Answers = std::vector<Answer>;

struct Prompt {
    std::string text;
    std::string title;
};

struct Message {
    std::string text;
    std::string title;
    zarvelon::MessageIcon icon;
    zarvelon::MessageOffer offer = zarvelon::MessageOffer::Nothing;
};

enum class Op { SetScale, DrawLine, PlotPoint, PrintText, FillBox, FillCanvas };

struct CanvasCall {
    Op op;
    // SetScale, DrawLine and FillBox: the corners or ends (x1, y1) and (x2, y2).
    // PlotPoint: the point (x1, y1).
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;       // PrintText
    std::uint32_t rgb = 0;  // FillBox, FillCanvas
};

struct State {
    std::deque<Answer> answers;
    std::vector<Prompt> prompts;
    std::vector<Message> messages;
    std::array<std::string, 9> fields;
    zarvelon::ChartExtents extents;
    std::vector<CanvasCall> canvas;
    int progressStarts = 0;
    int progressFinishes = 0;
    std::vector<double> progressReports;
    std::vector<std::uint64_t> pointsAtReports; // pointCount at each report
    std::optional<int> cancelAfterReports; // reportProgress returns false from this report on
    bool recordPoints = true;              // off for long plots: only count them
    std::uint64_t pointCount = 0;
    int unansweredPrompts = 0;             // prompts asked with the queue empty
};

State& state();
void reset();

// Queued in order; each prompt takes the next one.
void queueAnswers(const Answers& answers);
// Fields V, A, h, S, t, F, B, m, C by position.
void setFields(const std::array<std::string, 9>& fields);

std::vector<CanvasCall> calls(Op op);

} // namespace scripted
