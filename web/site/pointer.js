// The pointer on the chart: the coordinate tooltip, as a desktop tooltip
// for a mouse (it comes when the pointer rests, then follows it) and at
// once above a finger, which would hide it; a finger held still opens the
// chart's menu, and two taps show the chart alone or return.
import { engine, atRest } from "./engine.js";
import { later } from "./later.js";

const $ = (id) => document.getElementById(id);
const TIP_DELAY_MS = 700;
const LONG_PRESS_MS = 600;
const LONG_PRESS_SLOP_PX = 10;
// Two taps this close in time and place.
const DOUBLE_TAP_MS = 350;
const DOUBLE_TAP_SLOP_PX = 30;
// How far the tip stands from a finger, above it or, at the screen's top, below.
const FINGER_GAP_PX = 40;

const chart = $("chart");
let tipTimer = 0, pressTimer = 0, pressStart = null, lastTap = null;

// The canvas pixel under a pointer, however large the chart is shown, and
// turned: a quarter clockwise when taller than wide, its x then down the
// screen.
function pixelAt(event) {
  const rect = chart.getBoundingClientRect();
  if (rect.height > rect.width)
    return {
      x: Math.floor(((event.clientY - rect.top) * chart.width) / rect.height),
      y: Math.floor(((rect.right - event.clientX) * chart.height) / rect.width),
    };
  return {
    x: Math.floor(((event.clientX - rect.left) * chart.width) / rect.width),
    y: Math.floor(((event.clientY - rect.top) * chart.height) / rect.height),
  };
}

function showTip(event, byFinger = false) {
  const tip = $("tip");
  const { x, y } = pixelAt(event);
  const text = atRest() ? engine.UTF8ToString(engine._zarvelon_coordinates(x, y)) : "";
  if (!text) {
    tip.hidden = true;
    return;
  }
  tip.textContent = text;
  tip.hidden = false;
  const room = document.documentElement.clientWidth;
  const left = byFinger ? event.clientX - tip.offsetWidth / 2 : event.clientX + 12;
  tip.style.left = Math.max(0, Math.min(left, room - tip.offsetWidth - 2)) + "px";
  const top = byFinger ? event.clientY - tip.offsetHeight - FINGER_GAP_PX : event.clientY + 20;
  tip.style.top = (byFinger && top < 0 ? event.clientY + FINGER_GAP_PX : top) + "px";
}

// The tip away, and no long press pending (the menu may open otherwise).
export function hideTip() {
  clearTimeout(tipTimer);
  clearTimeout(pressTimer);
  $("tip").hidden = true;
}

function pointerMoved(event) {
  if (event.pointerType === "touch") {
    if (!pressStart)
      return;
    showTip(event, true);
    if (Math.hypot(event.clientX - pressStart.x, event.clientY - pressStart.y) > LONG_PRESS_SLOP_PX)
      clearTimeout(pressTimer);
    return;
  }
  if (!$("tip").hidden) {
    showTip(event);
    return;
  }
  clearTimeout(tipTimer);
  const at = { clientX: event.clientX, clientY: event.clientY };
  tipTimer = setTimeout(() => showTip(at), TIP_DELAY_MS);
}

function pointerDown(event) {
  if (event.pointerType !== "touch")
    return;
  pressStart = { x: event.clientX, y: event.clientY };
  showTip(event, true);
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
