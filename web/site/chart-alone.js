// The chart alone, filling the screen: the page full screen where the
// browser allows it, turned to landscape where the device does; else the
// style sheet turns the chart along the screen's longer side. A history
// entry of its own, so that Back returns; Esc (buttons.js), the control and
// a double tap return too.
import { hideTip } from "./pointer.js";
import { hideMenu } from "./chart-menu.js";
import { update as redrawSharp } from "./sharp-chart.js";

const $ = (id) => document.getElementById(id);
const page = document.documentElement;
const chartAlone = () => page.classList.contains("chart-alone");

function showChartAlone() {
  if (chartAlone())
    return;
  hideMenu();
  page.classList.add("chart-alone");
  $("chart-alone").setAttribute("aria-pressed", "true");
  redrawSharp();
  history.pushState({ chartAlone: true }, "");
  // The keys that walk the path work at once; Esc, which full screen would
  // take for itself, reaches the page where the browser lets it (Chromium's
  // keyboard lock): the first takes the walk's mark away, the next returns.
  $("chart").focus({ preventScroll: true });
  if (page.requestFullscreen && document.fullscreenEnabled)
    page.requestFullscreen({ navigationUI: "hide" })
      .then(() => {
        navigator.keyboard?.lock?.(["Escape"]).catch(() => {});
        return screen.orientation?.lock?.("landscape");
      })
      .catch(() => {});
}

export function returnFromChart() {
  if (!chartAlone())
    return;
  page.classList.remove("chart-alone");
  $("chart-alone").setAttribute("aria-pressed", "false");
  redrawSharp();
  hideTip();
  hideMenu();
  if (document.fullscreenElement) {
    navigator.keyboard?.unlock?.();
    document.exitFullscreen().catch(() => {});
  }
  if (history.state?.chartAlone)
    history.back();
}

export const toggleChartAlone = () => (chartAlone() ? returnFromChart() : showChartAlone());

window.addEventListener("popstate", () => {
  if (chartAlone() && !history.state?.chartAlone)
    returnFromChart();
});
// Esc in full screen leaves it without a key event for the page.
document.addEventListener("fullscreenchange", () => {
  if (!document.fullscreenElement)
    returnFromChart();
});
