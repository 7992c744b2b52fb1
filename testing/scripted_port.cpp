/*
 * Implements the port's functions over one shared State: prompts take queued answers, while
 * messages, fields, extents, progress and drawing calls are kept for a test to read back. A test
 * queues its answers and sets its fields before running the code, then looks at state() or
 * calls(). The State lives as long as the process, so without reset() one test's leftovers reach
 * the next.
 */
#include "testing/scripted_port.h"

namespace scripted {

State& state()
{
    static State s;
    return s;
}

// Assigns in place, so a reference taken from state() earlier stays valid and shows the fresh
// values.
void reset() { state() = State{}; }

void queueAnswers(const Answers& answers) { state().answers.insert(state().answers.end(), answers.begin(), answers.end()); }
void setFields(const std::array<std::string, 9>& fields) { state().fields = fields; }

std::vector<CanvasCall> calls(Op op)
{
    std::vector<CanvasCall> found;
    for (const CanvasCall& call : state().canvas)
        if (call.op == op)
            found.push_back(call);
    return found;
}

} // namespace scripted

namespace zarvelon {

using scripted::Answer;
using scripted::Op;
using scripted::state;

std::string askText(const std::string& prompt, const std::string& title)
{
    state().prompts.push_back({prompt, title});
    // The caller gets the same empty string as for Cancel, so only unansweredPrompts tells a
    // prompt too many from a cancelled one.
    if (state().answers.empty()) {
        ++state().unansweredPrompts;
        return {};
    }
    const Answer answer = state().answers.front();
    state().answers.pop_front();
    return answer.value_or(std::string());
}

void showMessage(const std::string& text, const std::string& title, MessageIcon icon, MessageOffer offer)
{
    state().messages.push_back({text, title, icon, offer});
}

// Positions run from 0 to 8; at() throws std::out_of_range for others, a negative one included, as
// it converts to a huge index.
std::string fieldText(int position) { return state().fields.at(static_cast<std::size_t>(position)); }
void setFieldText(int position, const std::string& text) { state().fields.at(static_cast<std::size_t>(position)) = text; }

ChartExtents chartExtents() { return state().extents; }
void setChartExtents(const ChartExtents& extents) { state().extents = extents; }

void setScale(float x1, float y1, float x2, float y2) { state().canvas.push_back({Op::SetScale, x1, y1, x2, y2, {}, 0}); }
void drawLine(float x1, float y1, float x2, float y2) { state().canvas.push_back({Op::DrawLine, x1, y1, x2, y2, {}, 0}); }

void plotPoint(float x, float y)
{
    // Counted even when recordPoints is off, so pointsAtReports stays right for long plots.
    ++state().pointCount;
    if (state().recordPoints)
        state().canvas.push_back({Op::PlotPoint, x, y, 0, 0, {}, 0});
}

void printText(const std::string& text) { state().canvas.push_back({Op::PrintText, 0, 0, 0, 0, text}); }

void fillBox(float x1, float y1, float x2, float y2, std::uint32_t rgb)
{
    state().canvas.push_back({Op::FillBox, x1, y1, x2, y2, {}, rgb});
}

void fillCanvas(std::uint32_t rgb) { state().canvas.push_back({Op::FillCanvas, 0, 0, 0, 0, {}, rgb}); }

void startProgress(const std::string&, const std::string&) { ++state().progressStarts; }

bool reportProgress(double fraction)
{
    // Stored before the test below, so the current report counts: with cancelAfterReports at 3,
    // the first two reports return true, the third and later ones false.
    state().progressReports.push_back(fraction);
    state().pointsAtReports.push_back(state().pointCount);
    const auto& cancelAt = state().cancelAfterReports;
    return !(cancelAt && static_cast<int>(state().progressReports.size()) >= *cancelAt);
}

void finishProgress() { ++state().progressFinishes; }

} // namespace zarvelon
