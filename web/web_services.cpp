// The port for the page: prompts, messages and progress are the page's own
// <dialog>s, awaited through Asyncify so that the handlers stay the same
// straight-line code as on the desktop; the fields are the page's inputs.
// The canvas operations are in web_canvas.cpp.

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "progress/progress_policy.h"
#include "services/services.h"
#include "web_canvas.h"

namespace {

// The policy says when the dialog shows and what its bar says; at each
// refresh the page gets the thread back, to repaint and to see Cancel.
struct Progress {
    zarvelon::ProgressPolicy policy{[] { return emscripten_get_now(); }};
    std::string title, label;
} progress;

// Text the page's script handed over in memory from malloc.
std::string takeText(char* text)
{
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::string(text) : std::string();
}

} // namespace

// The page's side (web_imports.js). Text returned is from malloc, for takeText.
extern "C" {
char* js_ask_text(const char* prompt, const char* title);
// offer: messageOfferName's, "" for none.
void js_show_message(const char* text, const char* title, const char* icon, const char* offer);
char* js_field_text(int position);
void js_set_field_text(int position, const char* text);
// step is of PROGRESS_STEPS, or -1 for a busy bar.
void js_show_progress(const char* title, const char* label, int step);
// 1 when Cancel was pressed.
int js_yield_to_page();
int js_progress_cancelled();
void js_hide_progress();
}

namespace zarvelon {

std::string askText(const std::string& prompt, const std::string& title)
{
    return takeText(js_ask_text(prompt.c_str(), title.c_str()));
}

void showMessage(const std::string& text, const std::string& title, MessageIcon icon, MessageOffer offer)
{
    js_show_message(text.c_str(), title.c_str(), messageIconName(icon), messageOfferName(offer));
}

std::string fieldText(int position) { return takeText(js_field_text(position)); }

void setFieldText(int position, const std::string& text) { js_set_field_text(position, text.c_str()); }

namespace {
ChartExtents extents;
}

ChartExtents chartExtents() { return extents; }

void setChartExtents(const ChartExtents& e) { extents = e; }


void startProgress(const std::string& title, const std::string& label)
{
    progress.title = title;
    progress.label = label;
    progress.policy.start();
}

bool reportProgress(double fraction)
{
    const std::optional<ProgressBar> bar = progress.policy.report(fraction);
    if (!bar)
        return !(progress.policy.shown() && js_progress_cancelled());
    web::presentCanvas(); // the points so far
    js_show_progress(progress.title.c_str(), progress.label.c_str(), bar->busy ? -1 : bar->step);
    return !js_yield_to_page();
}

void finishProgress()
{
    if (progress.policy.shown())
        js_hide_progress();
    progress.policy.finish();
}

} // namespace zarvelon
