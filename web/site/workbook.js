// The table of points as a workbook (.xlsx), written by the page's second
// engine (zarvelon-workbook.js and its .wasm: libxlsxwriter and the table's
// rows, none of it in the page's first load) in a worker of its own, so
// that the page stays free while a million rows are packed. This module
// fetches that engine as it comes, on the first workbook save, and holds it:
// each save is a new worker made from it, the engine's progress follows
// the worker's word, and Cancel ends the worker, so nothing is downloaded.
import { port } from "./port.js";
import { engine } from "./engine.js";

// The worker's task as the engine follows it with its progress
// (zarvelon_follow_task, through the port): the fraction it last told (NaN:
// busy), and a wait for its next word, at most a refresh of the progress
// long, so that the dialog shows and moves while the task says nothing.
const REFRESH_MS = @PROGRESS_REFRESH_MS@;
const task = { fraction: 0, ended: true, wake: null };
function wakeTask() {
  const wake = task.wake;
  task.wake = null;
  wake?.();
}
function startTask() {
  Object.assign(task, { fraction: 0, ended: false });
}
function tellTask(fraction) {
  task.fraction = fraction;
  wakeTask();
}
function endTask() {
  task.ended = true;
  wakeTask();
}
// 1 while the task goes on, 0 once it has ended.
function taskWait() {
  return new Promise((resolve) => {
    if (task.ended)
      return resolve(0);
    const timer = setTimeout(() => {
      task.wake = null;
      resolve(task.ended ? 0 : 1);
    }, REFRESH_MS);
    task.wake = () => {
      clearTimeout(timer);
      resolve(task.ended ? 0 : 1);
    };
  });
}
port.task.wait = taskWait;
port.task.fraction = () => task.fraction;

const fetched = (name, read) =>
  fetch(name, { credentials: "same-origin" }).then((response) => {
    if (!response.ok)
      throw new Error(`${name}: ${response.status}`);
    return response[read]();
  });
const code = Promise.all([fetched("zarvelon-workbook.js", "text"), fetched("zarvelon-workbook.wasm", "arrayBuffer")]);
code.catch(() => {}); // said when a save wants it

// This build's second engine, held before a new build may take over.
export const keep = () => code.then(() => {});

export class NotLoaded extends Error {}

// The workbook of the plots the engine handed over (table_source.h: a
// Float64Array and how many plots), as a Blob; null when cancelled. Throws
// NotLoaded when the second engine could not be fetched, and another error
// when the worker failed (out of memory).
export async function writeWorkbook(doubles, plots) {
  const [glue, wasm] = await code.catch((failure) => {
    throw new NotLoaded(String(failure));
  });
  const script = URL.createObjectURL(new Blob([glue], { type: "text/javascript" }));
  const worker = new Worker(script);
  let workbook = null, failure = null;
  startTask();
  worker.onmessage = ({ data }) => {
    if ("progress" in data)
      return tellTask(data.progress);
    workbook = data.workbook ?? null;
    failure = data.failed ?? null;
    endTask();
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failure = event.message || "the worker failed";
    endTask();
  };
  worker.postMessage({ code: wasm.slice(0), plots: doubles, count: plots }, [doubles.buffer]);
  try {
    const whole = await engine.ccall("zarvelon_follow_task", "number", [], [], { async: true });
    if (!whole)
      return null;
  } finally {
    worker.terminate();
    endTask();
    URL.revokeObjectURL(script);
  }
  if (failure !== null || workbook === null)
    throw new Error(String(failure));
  return new Blob([workbook], { type: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" });
}
