// The pointer on the chart: the coordinate tooltip, as a desktop tooltip
// for a mouse (it comes when the pointer rests, then follows it) and at
// once above a finger, which would hide it; near a plot's drawn point, a
// line for that point too, which a finger also marks. A finger held still
// opens the chart's menu, and two taps show the chart alone or return.
import { engine, atRest } from "./engine.js";
import { later } from "./later.js";
import { pixelAt, canvasPixelsPerScreenPixel } from "./chart-pixels.js";
import { showTip, hideTipText } from "./tip.js";
import { pathPoint, markPoint, unmark } from "./walk.js";

const $ = (id) => document.getElementById(id);
const TIP_DELAY_MS = 700;
const LONG_PRESS_MS = 600;
const LONG_PRESS_SLOP_PX = 10;
// Two taps this close in time and place.
const DOUBLE_TAP_MS = 350;
const DOUBLE_TAP_SLOP_PX = 30;
// How far the tip stands above a finger.
const FINGER_GAP_PX = 40;
// How near a drawn point a pointer names it: canvas pixels, and for a
// finger at least so many of the screen's.
const POINTER_REACH = @POINTER_REACH@, FINGER_REACH_PX = @FINGER_REACH_PX@;

const chart = $("chart");
let tipTimer = 0, pressTimer = 0, pressStart = null, lastTap = null;

function showPointerTip(event, byFinger = false) {
  const { x, y } = pixelAt(event);
  const coordinates = atRest() ? engine.UTF8ToString(engine._zarvelon_coordinates(x, y)) : "";
  if (!coordinates) {
    hideTipText();
    unmark(true);
    return;
  }
  const reach = byFinger ? Math.max(POINTER_REACH, FINGER_REACH_PX * canvasPixelsPerScreenPixel()) : POINTER_REACH;
  const point = pathPoint(engine._zarvelon_path_point(x, y, reach));
  if (byFinger) {
    if (point)
      markPoint(point);
    else
      unmark(true);
  }
  showTip(point ? coordinates + "\n" + point.words : coordinates, event, byFinger ? FINGER_GAP_PX : null);
}

// The tip away, a finger's mark with it, and no long press pending (the
// menu may open otherwise).
export function hideTip() {
  clearTimeout(tipTimer);
  clearTimeout(pressTimer);
  hideTipText();
  unmark(true);
}

function pointerMoved(event) {
  if (event.pointerType === "touch") {
    if (!pressStart)
      return;
    showPointerTip(event, true);
    if (Math.hypot(event.clientX - pressStart.x, event.clientY - pressStart.y) > LONG_PRESS_SLOP_PX)
      clearTimeout(pressTimer);
    return;
  }
  if (!$("tip").hidden) {
    showPointerTip(event);
    return;
  }
  clearTimeout(tipTimer);
  const at = { clientX: event.clientX, clientY: event.clientY };
  tipTimer = setTimeout(() => showPointerTip(at), TIP_DELAY_MS);
}

function pointerDown(event) {
  if (event.pointerType !== "touch")
    return;
  pressStart = { x: event.clientX, y: event.clientY };
  showPointerTip(event, true);
  clearTimeout(pressTimer);
  const at = { clientX: event.clientX, clientY: event.clientY, preventDefault() {} };
  pressTimer = setTimeout(() => later("chartMenu", (menu) => menu.showMenu(at)), LONG_PRESS_MS);
}

function pointerUp(event) {
  if (event.pointerType !== "touch")
    return;
  pressStart = null;
  clearTimeout(pressTimer);
  const tap = { time: event.timeStamp, x: event.clientX, y: event.clientY };
  if (lastTap && tap.time - lastTap.time < DOUBLE_TAP_MS &&
      Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) < DOUBLE_TAP_SLOP_PX) {
    lastTap = null;
    later("chartAlone", (alone) => alone.toggleChartAlone());
    return;
  }
  lastTap = tap;
}

chart.addEventListener("pointerdown", pointerDown);
chart.addEventListener("pointermove", pointerMoved);
chart.addEventListener("pointerup", pointerUp);
chart.addEventListener("pointercancel", (event) => {
  pointerUp(event);
  hideTip();
});
// A finger's tip stays after the tap, until the next touch elsewhere.
chart.addEventListener("pointerleave", (event) => {
  if (event.pointerType !== "touch")
    hideTip();
});
document.addEventListener("pointerdown", (event) => {
  if (event.target !== chart)
    hideTip();
});
