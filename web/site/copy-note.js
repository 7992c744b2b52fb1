// A copy made, said where it was asked for: a note beside what was tapped
// (the menu's item, or the chart for Ctrl+C) that fades after a few seconds
// by the style sheet's animation and is emptied at its end; told to a screen
// reader once, as its text arrives in a live region. It stands over the
// window, out of its flow, and moves nothing.
const note = document.getElementById("copy-note");

note.addEventListener("animationend", () => {
  note.classList.remove("shown");
  note.textContent = "";
});

// text at the top left of `near` (a DOMRect), kept on the screen.
export function noteCopied(text, near) {
  note.classList.remove("shown");
  note.textContent = text;
  const room = document.documentElement.clientWidth;
  note.style.left = Math.max(0, Math.min(near.left, room - note.offsetWidth)) + "px";
  note.style.top = Math.max(0, Math.min(near.top, window.innerHeight - note.offsetHeight)) + "px";
  // A second copy before the first note has gone starts its fade again.
  void note.offsetWidth;
  note.classList.add("shown");
}
