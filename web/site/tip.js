// The tooltip over the chart: beside a resting pointer, or above what it
// tells of (a finger, which would hide it, or a point the walk stands on),
// below it where the screen's top leaves no room.
const tip = document.getElementById("tip");

// above: how far above the point it stands; none beside a pointer.
export function showTip(text, at, above = null) {
  tip.textContent = text;
  tip.hidden = false;
  tip.style.left = "0px"; // measured at its full width, wherever it stood
  const room = document.documentElement.clientWidth;
  const left = above !== null ? at.clientX - tip.offsetWidth / 2 : at.clientX + 12;
  tip.style.left = Math.max(0, Math.min(left, room - tip.offsetWidth - 2)) + "px";
  const top = above !== null ? at.clientY - tip.offsetHeight - above : at.clientY + 20;
  tip.style.top = (above !== null && top < 0 ? at.clientY + above : top) + "px";
}

export function hideTipText() {
  tip.hidden = true;
}
