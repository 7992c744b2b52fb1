// The engine once it is made, shared by the window's modules: each asks it
// before calling in. The port (port.js) is the page's side of it.
import { port } from "./port.js";

export let engine = null;

export function engineMade(made) {
  engine = made;
}

// The engine is loaded and no handler or message of it is under way.
export const atRest = () => engine !== null && !port.state.busy;

// What waits for the window to be at rest, run once it is: never inside a
// handler, a message or a long task, but once it has ended.
const putOff = [];
export function whenAtRest(task) {
  if (atRest())
    task();
  else
    putOff.push(task);
}

// A handler, a message or a long task has ended (or the engine has loaded):
// what waited runs in a task of its own, after what the ending does itself.
export function rested() {
  port.state.busy = false;
  setTimeout(() => {
    while (putOff.length && atRest())
      putOff.shift()();
  });
}

// The status line, over the window's top: loading, or a failure to, in
// its own words.
const status = document.getElementById("status");
export function say(text, failure = false) {
  status.textContent = text;
  status.classList.toggle("failure", failure);
}

export const sayLoading = () => say(status.dataset.loading);
export const sayLoadFailed = () => say(status.dataset.loadFailed, true);
