// The setup in the page's address: a link opened fills the fields and
// repeats its Set scale; a link copied carries the fields and the scale as
// they are now. The engine reads and writes the fragment.
import { engine } from "./engine.js";

// A fragment longer than the engine reads is handed over cut, one character
// too long, so that it is refused whole.
export function openSetupLink() {
  const fragment = location.hash.slice(1, engine._zarvelon_setup_limit() + 2);
  if (fragment)
    engine.ccall("zarvelon_open_setup", null, ["string"], [fragment]);
}

// This page's address less its own fragment (a page opened by a link has
// one), with the setup's.
export const setupLink = () =>
  location.href.replace(/#.*$/, "") + "#" + engine.UTF8ToString(engine._zarvelon_setup_fragment());
