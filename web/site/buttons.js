// The window: the six buttons and Enter in a field start a handler in the
// engine, a click before the engine is ready is carried out once it is;
// after each, the chart described in words and, where it stands below the
// screen's edge, brought into view. Ctrl+S, Ctrl+P and F1 anywhere in it.
import { port } from "./port.js";
import { engine, rested } from "./engine.js";
import { later, loaded } from "./later.js";

const $ = (id) => document.getElementById(id);

// A click that came before the engine was ready, carried out once it is;
// none is kept once it has failed to load.
let pendingCommand = null, failed = false;

// command: the button's name, which the engine knows its handler by.
async function click(command) {
  if (!engine) {
    if (pendingCommand === null && !failed)
      pendingCommand = command;
    return;
  }
  if (port.state.busy)
    return;
  port.state.busy = true;
  loaded("pointer")?.hideTip();
  loaded("chartMenu")?.hideMenu();
  loaded("sharpChart")?.chartChanging();
  port.handlerStarts();
  try {
    await engine.ccall("zarvelon_click", null, ["string"], [command], { async: true });
  } finally {
    rested();
    describeChart();
    loaded("sharpChart")?.chartDrawn();
    if ($(command).classList.contains("chart-command"))
      bringChartIntoView();
  }
}

// The pending click, once the engine has loaded (or nothing, if it failed).
export function engineSettled(made) {
  failed = !made;
  const command = pendingCommand;
  pendingCommand = null;
  if (made && command !== null)
    click(command);
}

// What the chart shows, for its accessible description; a screen reader
// is told when it changes.
export function describeChart() {
  $("chart-state").textContent = engine.UTF8ToString(engine._zarvelon_chart_state());
}

// In the column the chart may stand below the screen's edge.
function bringChartIntoView() {
  const rect = $("pic").getBoundingClientRect();
  if (rect.top < 0 || rect.bottom > window.innerHeight)
    $("pic").scrollIntoView({ block: "nearest" });
}

const openGuide = () => later("guide", (guide) => guide.openGuide());
const saveChart = () => later("chartMenu", (menu) => menu.saveChart());
const printChart = () => later("chartMenu", (menu) => menu.printChart());

// Under a prompt, a message or the guide these keys are the page's too, and
// do nothing, as on the desktop.
function windowKey(event) {
  const ctrl = (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey;
  const key = event.key.toLowerCase();
  const is = (letter) => key === letter || event.code === "Key" + letter.toUpperCase();
  const command = event.key === "F1" ? openGuide : ctrl && is("s") ? saveChart : ctrl && is("p") ? printChart : null;
  if (document.querySelector("dialog[open]")) {
    if (command)
      event.preventDefault();
  } else if (event.key === "Escape" && document.documentElement.classList.contains("chart-alone") && $("menu").hidden) {
    event.preventDefault();
    later("chartAlone", (alone) => alone.returnFromChart());
  } else if (command) {
    event.preventDefault();
    command();
  }
}

// Where there is a keyboard to type with, the window opens with the focus
// in the first field, as the desktop window does: given once the first
// frame is shown, so that it lays nothing out before it, and only if nothing
// has taken the focus meanwhile. A touch screen with no fine pointer beside
// it gets none, so that a screen reader starts at the top.
function focusFirstField() {
  if (matchMedia("(any-pointer: coarse)").matches && !matchMedia("(any-pointer: fine)").matches)
    return;
  requestAnimationFrame(() => setTimeout(() => {
    if (document.activeElement === document.body)
      $("txt1").focus();
  }));
}

export function wireWindow() {
  for (const button of document.querySelectorAll(".command"))
    button.addEventListener("click", () => click(button.id));
  // Enter in a field is a click on Calculate.
  for (const field of document.querySelectorAll(".field"))
    field.addEventListener("keydown", (event) => {
      if (event.key === "Enter" && !event.isComposing) {
        event.preventDefault();
        $("Command1").click();
      }
    });
  document.addEventListener("keydown", windowKey);
  // A right click on the chart before its menu has come opens it once it has.
  $("chart").addEventListener("contextmenu", (event) => {
    if (!loaded("chartMenu")) {
      event.preventDefault();
      later("chartMenu", (menu) => menu.showMenu(event));
    }
  });
  $("guide-open").addEventListener("click", openGuide);
  $("chart-alone").addEventListener("click", () => later("chartAlone", (alone) => alone.toggleChartAlone()));
  // Cancel stops the handler's work; the engine closes the dialog when it has stopped.
  $("progress-cancel").addEventListener("click", () => {
    port.state.progressCancelled = true;
  });
  $("progress").addEventListener("cancel", (event) => {
    event.preventDefault();
    port.state.progressCancelled = true;
  });
  $("insecure").hidden = window.isSecureContext;
  focusFirstField();
}
