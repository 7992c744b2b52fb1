// The path read point by point: the mark over the chart on a point of a
// plot since Clear, and the walk along the plots by the keyboard with the
// chart focused. The engine knows the walk's keys (the window table's) and
// finds each point; a step is marked and said politely in the tooltip's
// words. Esc takes the mark away first; leaving the chart does too (a
// button's click, Plot's and Clear's, which start the walk afresh, among
// them). The mark stands over the canvas, never in its image. It comes with
// the pointer (pointer.js), which marks a finger's point with it.
import { engine, atRest } from "./engine.js";
import { screenAt } from "./chart-pixels.js";
import { showTip, hideTipText } from "./tip.js";

const $ = (id) => document.getElementById(id);
const chart = $("chart"), mark = $("path-mark");
// The canvas pixel marked, and whether the walk marked it (not a finger).
let marked = null, walking = false;

// A point the engine gave (its PathPointView: found, x, y, words), or null.
export function pathPoint(view) {
  if (!view)
    return null;
  const [found, x, y, words] = new Int32Array(engine.HEAPU8.buffer, view, 4);
  return found ? { x, y, words: engine.UTF8ToString(words) } : null;
}

// How far above the point walked to its words stand.
const WORDS_GAP_PX = @PATH_MARK_PX@;

function placeMark() {
  if (!marked)
    return;
  const at = screenAt(marked);
  mark.style.left = at.clientX + "px";
  mark.style.top = at.clientY + "px";
}

export function markPoint(point, byWalk = false) {
  marked = { x: point.x, y: point.y };
  walking = byWalk;
  mark.hidden = false;
  placeMark();
}

// The mark away: any, or only a finger's (the walk's stays while the chart
// has the focus), the walk's words with it.
export function unmark(fingersOnly = false) {
  if (fingersOnly && walking)
    return;
  if (walking)
    hideTipText();
  marked = null;
  walking = false;
  mark.hidden = true;
}

function say(words) {
  // The same words again are said again: the region is emptied first.
  const said = $("path-said");
  said.textContent = "";
  requestAnimationFrame(() => (said.textContent = words));
}

function walkKey(event) {
  if (event.altKey || event.ctrlKey || event.metaKey)
    return;
  if (event.key === "Escape") {
    if (!walking)
      return;
    event.preventDefault();
    event.stopPropagation(); // a second Esc leaves the chart alone
    unmark();
    return;
  }
  if (!atRest())
    return;
  const view = engine.ccall("zarvelon_walk_key", "number", ["string", "number"], [event.key, event.shiftKey ? 1 : 0]);
  if (!view)
    return;
  event.preventDefault();
  const point = pathPoint(view);
  if (!point)
    return;
  markPoint(point, true);
  showTip(point.words, screenAt(point), WORDS_GAP_PX);
  say(point.words);
}

chart.addEventListener("keydown", walkKey);
chart.addEventListener("blur", () => unmark());
// The mark follows the chart wherever it is laid out: scrolled, the window
// scaled, the chart alone and turned.
new ResizeObserver(placeMark).observe(chart);
window.addEventListener("resize", placeMark);
document.addEventListener("scroll", placeMark, { capture: true, passive: true });
