// The guide (F1, the title bar's control, Help's «Открыть инструкцию»): the
// desktop's own text, read once, with its find line (Ctrl+F), which finds as
// the desktop's guide does.
const $ = (id) => document.getElementById(id);
const GUIDE_FAILED = @GUIDE_FAILED_JS@;

// Read once; again after a failure.
let guideText = null;
function readGuide() {
  guideText ??= fetch("guide.html").then(async (response) => {
    if (!response.ok)
      throw new Error(response.statusText);
    // A document of its own, which reads alone too: the dialog takes its title and text.
    return new DOMParser().parseFromString(await response.text(), "text/html").getElementById("guide-text").innerHTML;
  }).catch((failure) => {
    guideText = null;
    throw failure;
  });
  return guideText;
}

// What this page will fetch of its own build: the text.
export const keep = () => readGuide().catch(() => {});

// The guide's text as the build made it, for finding in; the match is
// marked in place of that text, and found again from it.
let guideSource = null, found = -1;

// From the current match on (or back), once round the text, ignoring case:
// typing keeps the match where it begins, Enter (again) goes past it.
function findInGuide(backwards, again) {
  const line = $("guide-find"), status = $("guide-find-status");
  const sheet = $("guide-text").querySelector(".guide");
  if (!sheet)
    return;
  guideSource ??= sheet.textContent;
  const what = line.value.toLocaleLowerCase("ru");
  const text = guideSource.toLocaleLowerCase("ru");
  let at = -1;
  if (what) {
    if (backwards) {
      at = text.lastIndexOf(what, found < 0 ? text.length : found - 1);
      if (at < 0)
        at = text.lastIndexOf(what);
    } else {
      at = text.indexOf(what, found < 0 ? 0 : found + (again ? 1 : 0));
      if (at < 0)
        at = text.indexOf(what);
    }
  }
  status.textContent = what && at < 0 ? line.dataset.notFound : "";
  if (at < 0) {
    sheet.replaceChildren(guideSource);
    found = -1;
    return;
  }
  found = at;
  const mark = document.createElement("mark");
  mark.textContent = guideSource.slice(at, at + what.length);
  sheet.replaceChildren(guideSource.slice(0, at), mark, guideSource.slice(at + what.length));
  mark.scrollIntoView({ block: "center" });
}

export async function openGuide() {
  const guide = $("guide"), text = $("guide-text");
  if (guide.open)
    return;
  if (!text.firstChild) {
    try {
      text.innerHTML = await readGuide();
    } catch (failure) {
      text.textContent = GUIDE_FAILED;
    }
  }
  guide.showModal();
  text.focus();
}

$("guide-close").addEventListener("click", () => $("guide").close());
$("guide").addEventListener("keydown", (event) => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey &&
      (event.key.toLowerCase() === "f" || event.code === "KeyF")) {
    event.preventDefault();
    $("guide-find").focus();
    $("guide-find").select();
  }
});
// Typing finds from where the last match began; Enter the next one, Shift+Enter the one before.
$("guide-find").addEventListener("input", () => findInGuide(false, false));
$("guide-find").addEventListener("keydown", (event) => {
  if (event.key === "Enter" && !event.isComposing) {
    event.preventDefault();
    findInGuide(event.shiftKey, true);
  }
});
