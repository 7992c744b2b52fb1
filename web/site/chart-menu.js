// The chart's menu (a right click, a long press, the menu key or Shift+F10
// on the chart) and what its items do: copy the chart or a link to the
// setup, show that link as a QR code, save the chart or the table of
// points, print. Ctrl+C on the chart copies it. A copy made is noted beside
// what was tapped.
import { port } from "./port.js";
import { engine, atRest, rested } from "./engine.js";
import { hideTip } from "./pointer.js";
import { setupLink } from "./setup-link.js";
import { later, wanted } from "./later.js";
import { noteCopied } from "./copy-note.js";

const $ = (id) => document.getElementById(id);
const COPY_REFUSED = @COPY_REFUSED_JS@;
const COPY_ALLOW = @COPY_ALLOW_JS@;
const SAVE_NAME = @CHART_FILE_NAME_JS@;
const TABLE_NAME = @TABLE_FILE_NAME_JS@;
const WORKBOOK_NAME = @WORKBOOK_FILE_NAME_JS@;
const SAVING_TITLE = @SAVING_TITLE_JS@;
const WORKBOOK_NOT_LOADED = @WORKBOOK_NOT_LOADED_JS@;
const WORKBOOK_FAILED = @WORKBOOK_FAILED_JS@;

const chart = $("chart");
// The finger that opened the menu by a long press lifts over an item: that
// is no choice. An item is chosen by a press that starts in the menu, or keys.
let menuPressed = false;

const menuItems = () => [...$("menu").querySelectorAll("[role=menuitem]")];

// At the pointer, kept on the screen.
export function showMenu(event) {
  event.preventDefault();
  if (!atRest())
    return;
  hideTip();
  const menu = $("menu");
  menuPressed = false;
  menu.hidden = false;
  menu.style.left = Math.max(0, Math.min(event.clientX, document.documentElement.clientWidth - menu.offsetWidth)) + "px";
  menu.style.top = Math.max(0, Math.min(event.clientY, window.innerHeight - menu.offsetHeight)) + "px";
  menuItems()[0].focus();
}

export function hideMenu() {
  $("menu").hidden = true;
}

// A message from the engine's port, the window taking no click meanwhile.
async function warn(text, title) {
  port.state.busy = true;
  try {
    await port.showMessage(text, title, "warning");
  } finally {
    rested();
  }
}

// near: what was tapped, where the note that it was copied goes.
export async function copyChart(near = chart.getBoundingClientRect()) {
  hideMenu();
  if (!atRest())
    return;
  try {
    if (!navigator.clipboard || typeof ClipboardItem === "undefined")
      throw new Error("no asynchronous clipboard");
    const png = new Promise((resolve) => chart.toBlob(resolve, "image/png"));
    await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
    noteCopied($("copy-chart").dataset.copied, near);
  } catch (refusal) {
    // Titled as the menu's item that copies. Outside a secure context no
    // setting helps: the notice says what does.
    const remedy = window.isSecureContext ? COPY_ALLOW : $("insecure").textContent;
    await warn(COPY_REFUSED + "\n" + remedy, $("copy-chart").textContent);
    chart.focus();
  }
}

async function copyLink(near) {
  hideMenu();
  if (!atRest())
    return;
  const item = $("copy-link"), link = setupLink();
  try {
    if (!navigator.clipboard)
      throw new Error("no asynchronous clipboard");
    await navigator.clipboard.writeText(link);
    noteCopied(item.dataset.copied, near);
  } catch (refusal) {
    await warn(item.dataset.refused + "\n" + link, item.textContent);
  }
  chart.focus();
}

// The link that «Копировать ссылку» copies, as a QR code.
function showQrCode() {
  hideMenu();
  if (!atRest())
    return;
  const link = setupLink();
  later("qrCode", (qr) => qr.showQrCode(link));
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The canvas as a PNG download, pixel for pixel.
export function saveChart() {
  hideMenu();
  if (!atRest())
    return;
  chart.toBlob((png) => download(png, SAVE_NAME), "image/png");
}

// The points of the plots since Clear as a CSV download, downloaded only
// once whole; without a point the engine says in a message that there is
// nothing to save, and after a thinned one that it is. A long one shows its
// progress, and Cancel downloads nothing.
async function saveTable() {
  hideMenu();
  if (!atRest())
    return;
  port.state.busy = true;
  try {
    const whole = await engine.ccall("zarvelon_point_table", "number", [], [], { async: true });
    // Its bytes as they are: decoding them as text would drop the byte order mark.
    const pieces = port.takeTable();
    if (whole) {
      download(new Blob(pieces, { type: "text/csv" }), TABLE_NAME);
      await engine.ccall("zarvelon_table_note", null, [], [], { async: true });
    }
  } finally {
    port.takeTable();
    rested();
  }
  chart.focus();
}

// What the table is made from, as the engine hands it over (table_source.h),
// or nothing after its message that there is no point.
async function tableSource() {
  const DOUBLES_PER_PLOT = 10;
  const view = await engine.ccall("zarvelon_table_source", "number", [], [], { async: true });
  const [doubles, plots] = new Uint32Array(engine.HEAPU8.buffer, view, 2);
  return plots ? { doubles: new Float64Array(engine.HEAPU8.buffer, doubles, DOUBLES_PER_PLOT * plots).slice(), plots } : null;
}

// The same table as a workbook (.xlsx) download, written by the page's
// second engine (workbook.js); its progress and Cancel as the CSV's.
async function saveWorkbook() {
  hideMenu();
  if (!atRest())
    return;
  port.state.busy = true;
  try {
    const source = await tableSource();
    if (source) {
      const workbook = await wanted("workbook")
        .then(({ writeWorkbook }) => writeWorkbook(source.doubles, source.plots))
        .catch((failure) => port.showMessage(failure?.name === "NotLoaded" || !failure?.name
          ? WORKBOOK_NOT_LOADED : WORKBOOK_FAILED, SAVING_TITLE, "error").then(() => null));
      if (workbook)
        download(workbook, WORKBOOK_NAME);
    }
  } finally {
    port.state.busy = false;
  }
  chart.focus();
}

export function printChart() {
  hideMenu();
  later("print", (print) => print.printChart());
}

function menuKey(event) {
  const items = menuItems(), at = items.indexOf(document.activeElement);
  if (event.key === "Escape") {
    hideMenu();
    chart.focus();
  } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    event.preventDefault();
    items[(at + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
  }
}

function chartKey(event) {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key.toLowerCase() === "c" || event.code === "KeyC")) {
    event.preventDefault();
    copyChart();
  } else if (event.key === "ContextMenu" || (event.shiftKey && event.key === "F10")) {
    const rect = chart.getBoundingClientRect();
    showMenu({ preventDefault: () => event.preventDefault(), clientX: rect.left + 8, clientY: rect.top + 8 });
  }
}

chart.addEventListener("contextmenu", showMenu);
chart.addEventListener("keydown", chartKey);
// Each action is given the item's box, before the menu goes.
const choose = (action) => (event) => {
  if (menuPressed || event.detail === 0)
    action(event.currentTarget.getBoundingClientRect());
};
$("copy-chart").addEventListener("click", choose(copyChart));
$("copy-link").addEventListener("click", choose(copyLink));
$("show-qr").addEventListener("click", choose(showQrCode));
$("save-chart").addEventListener("click", choose(saveChart));
$("save-table").addEventListener("click", choose(saveTable));
$("save-workbook").addEventListener("click", choose(saveWorkbook));
$("print-chart").addEventListener("click", choose(printChart));
$("menu").addEventListener("pointerdown", () => {
  menuPressed = true;
});
$("menu").addEventListener("keydown", menuKey);
document.addEventListener("pointerdown", (event) => {
  if (!$("menu").contains(event.target))
    hideMenu();
});
