// The window's modules that the first click does not need: one line each.
// Those of the chart come once the engine is up and the page idle (before
// the engine there is nothing to read on the chart or do with it), with the
// printed page, which the browser's own Print asks for without waiting; the
// rest when first wanted (the workbook's at its first save). A page holds
// them all before a new build's worker may take over (offline.js), so that
// none comes later from the other build.
import { sayLoadFailed } from "./engine.js";

const modules = {
  pointer: () => import("./pointer.js"),
  chartMenu: () => import("./chart-menu.js"),
  print: () => import("./print.js"),
  guide: () => import("./guide.js"),
  chartAlone: () => import("./chart-alone.js"),
  workbook: () => import("./workbook.js"),
  qrCode: () => import("./qr-code.js"),
  sharpChart: () => import("./sharp-chart.js"),
};
const WITH_THE_ENGINE = ["pointer", "chartMenu", "print", "sharpChart"];

const have = {};
const fetchModule = (name) => (have[name] ? Promise.resolve(have[name]) : modules[name]().then((module) => (have[name] = module)));

// The module, if it has come.
export const loaded = (name) => have[name];

// `use` with the module named: at once if it has come (within the event
// that wants it, as the clipboard and full screen require), else once it
// has; one that cannot be fetched is said as the engine's files are.
export function later(name, use) {
  if (have[name])
    use(have[name]);
  else
    fetchModule(name).then(use, sayLoadFailed);
}

// The module, once it has come; rejected when it cannot be fetched, for the
// caller to say so.
export const wanted = (name) => fetchModule(name);

export const fetchWithTheEngine = () => Promise.all(WITH_THE_ENGINE.map(fetchModule)).catch(() => {});

// Every one, with what each fetches for itself (its keep()).
export const holdAll = () => Promise.all(Object.keys(modules).map((name) => fetchModule(name).then((module) => module.keep?.())));
