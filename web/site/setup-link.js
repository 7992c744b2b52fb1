// The setup in the page's address: a link opened fills the fields and
// repeats its Set scale; a link copied carries the fields and the scale as
// they are now. The engine reads and writes the fragment.
import { engine, whenAtRest } from "./engine.js";
import { describeChart } from "./buttons.js";
import { loaded } from "./later.js";

// The fragment last opened, so that one that came while the window was busy
// is opened once, and only if it is still the address's.
let opened = null;

// A fragment longer than the engine reads is handed over cut, one character
// too long, so that it is refused whole. The engine sets the link's
// experiment up as a page opened by it would: whatever the window showed is
// gone.
export function openSetupLink() {
  opened = location.hash;
  const fragment = location.hash.slice(1, engine._zarvelon_setup_limit() + 2);
  if (fragment)
    engine.ccall("zarvelon_open_setup", null, ["string"], [fragment]);
}

// Another link pasted into this tab: its setup, once no handler, message or
// long task is under way. An address without a setup leaves the window as it is.
window.addEventListener("hashchange", () => whenAtRest(() => {
  if (location.hash === opened || location.hash.length <= 1)
    return;
  openSetupLink();
  describeChart();
  loaded("sharpChart")?.chartDrawn();
}));

// This page's address less its own fragment (a page opened by a link has
// one), with the setup's.
export const setupLink = () =>
  location.href.replace(/#.*$/, "") + "#" + engine.UTF8ToString(engine._zarvelon_setup_fragment());
