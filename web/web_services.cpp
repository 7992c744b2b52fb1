// The port for the page: prompts, messages and progress are the page's own
// <dialog>s, awaited through Asyncify so that the handlers stay the same
// straight-line code as on the desktop; the fields are the page's inputs.
// The canvas operations are in web_canvas.cpp.

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "services/services.h"
#include "web_canvas.h"

namespace {

// The dialog appears only after SHOW_AFTER_MS; after that the page gets the
// thread back at most every REFRESH_MS, to repaint and to see Cancel.
constexpr double SHOW_AFTER_MS = 500;
constexpr double REFRESH_MS = 50;

struct Progress {
    double started = 0, lastRefresh = 0;
    std::string title, label;
    bool shown = false;
} progress;

// Text the page's script handed over in memory from malloc.
std::string takeText(char* text)
{
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::string(text) : std::string();
}

} // namespace

EM_ASYNC_JS(char*, js_ask_text, (const char* prompt, const char* title), {
    return Zarvelon.newText(await Zarvelon.askText(UTF8ToString(prompt), UTF8ToString(title)));
});
EM_ASYNC_JS(void, js_show_message, (const char* text, const char* title, int icon),
            { await Zarvelon.showMessage(UTF8ToString(text), UTF8ToString(title), icon); });
EM_JS(char*, js_field_text, (int position), { return Zarvelon.newText(Zarvelon.fieldText(position)); });
EM_JS(void, js_set_field_text, (int position, const char* text),
      { Zarvelon.setFieldText(position, UTF8ToString(text)); });
EM_JS(void, js_show_progress, (const char* title, const char* label, double fraction),
      { Zarvelon.showProgress(UTF8ToString(title), UTF8ToString(label), fraction); });
EM_ASYNC_JS(int, js_yield_to_page, (), { return await Zarvelon.yieldToPage(); });
EM_JS(int, js_progress_cancelled, (), { return Zarvelon.progressCancelled(); });
EM_JS(void, js_hide_progress, (), { Zarvelon.hideProgress(); });

namespace zarvelon {

std::string askText(const std::string& prompt, const std::string& title)
{
    return takeText(js_ask_text(prompt.c_str(), title.c_str()));
}

void showMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    js_show_message(text.c_str(), title.c_str(), static_cast<int>(icon));
}

std::string fieldText(int position) { return takeText(js_field_text(position)); }

void setFieldText(int position, const std::string& text) { js_set_field_text(position, text.c_str()); }

namespace {
ChartExtents extents;
PlotRecord plotted;
}

ChartExtents chartExtents() { return extents; }

void setChartExtents(const ChartExtents& e) { extents = e; }

PlotRecord lastPlot() { return plotted; }
void setLastPlot(const PlotRecord& plot) { plotted = plot; }

void startProgress(const std::string& title, const std::string& label)
{
    progress.title = title;
    progress.label = label;
    progress.started = emscripten_get_now();
    progress.lastRefresh = 0;
    progress.shown = false;
}

bool reportProgress(double fraction)
{
    const double now = emscripten_get_now() - progress.started;
    if (now < SHOW_AFTER_MS || now - progress.lastRefresh < REFRESH_MS)
        return !(progress.shown && js_progress_cancelled());
    progress.lastRefresh = now;
    progress.shown = true;
    web::presentCanvas(); // the points so far
    js_show_progress(progress.title.c_str(), progress.label.c_str(), fraction);
    return !js_yield_to_page();
}

void finishProgress()
{
    if (progress.shown)
        js_hide_progress();
    progress.shown = false;
}

} // namespace zarvelon
