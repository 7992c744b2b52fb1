// The chart drawn again from the engine's drawing record at the screen's own
// device pixels, over the canvas, wherever the canvas is shown at other than
// one device pixel to its pixel (alone on the screen, scaled with the window
// on a projector, in a phone's column): each line and dot as wide as the
// canvas's at that scale, the labels in its font at that scale, as the
// printed page draws it for paper. The canvas stays beneath as it is: its
// image, its PNG, its copy and the tooltip's coordinates are its own, and
// this picture takes no pointer. While a handler draws, the canvas shows; a
// record beyond its bound shows the canvas's image smoothed, and says so.
import { atRest } from "./engine.js";
import { drawingRecord, recordWalk, canvasShapes } from "./redraw.js";

const $ = (id) => document.getElementById(id);
const SMOOTHED = @CHART_SMOOTHED_JS@;

const chart = $("chart"), pic = $("pic");
const sharp = document.createElement("canvas");
sharp.id = "chart-sharp";
sharp.setAttribute("aria-hidden", "true");
sharp.hidden = true;
const note = document.createElement("p");
note.id = "chart-smoothed";
note.textContent = SMOOTHED;
chart.after(sharp, note);

// The items drawn a task: some 20 ms of labels, the dearest kind, so that a
// large record (Set scale draws up to 20 000 labels) is drawn over several
// tasks and the page answers meanwhile; the canvas shows until it is whole.
const STRETCH_ITEMS = 4096;

// The record changed since the picture was drawn; the redraw under way.
let stale = true, frame = 0, drawing = 0;

// The device pixels the canvas covers on the screen, along its own width
// and height however it is turned (a quarter, when taller than wide).
function shownSize() {
  const rect = chart.getBoundingClientRect(), turned = rect.height > rect.width;
  return {
    width: Math.round((turned ? rect.height : rect.width) * devicePixelRatio),
    height: Math.round((turned ? rect.width : rect.height) * devicePixelRatio),
  };
}

function show(what) {
  sharp.hidden = what !== "sharp";
  pic.classList.toggle("smoothed", what === "smoothed");
}

// The record drawn into the picture, a stretch a task, then shown; given up
// once another redraw has begun (the size or the record changed).
function drawRecord(record, width, height) {
  const run = ++drawing;
  show("canvas");
  sharp.width = width;
  sharp.height = height;
  const walk = recordWalk(record, canvasShapes(sharp));
  let next = 0;
  return new Promise((resolve) => {
    const stretch = () => {
      if (run !== drawing)
        return resolve();
      const to = Math.min(next + STRETCH_ITEMS, record.count);
      walk.items(next, to);
      next = to;
      if (next < record.count)
        return setTimeout(stretch);
      walk.end();
      stale = false;
      show("sharp");
      resolve();
    };
    stretch();
  });
}

// The picture for the canvas as shown now; settled once it is there.
export async function redraw() {
  cancelAnimationFrame(frame);
  const { width, height } = shownSize();
  if (!atRest() || width === 0 || (width === chart.width && height === chart.height)) {
    drawing++;
    return show("canvas");
  }
  const record = drawingRecord();
  if (!record.complete) {
    drawing++;
    return show("smoothed");
  }
  if (stale || sharp.width !== width || sharp.height !== height)
    return drawRecord(record, width, height);
  show("sharp");
}

// Once layout has settled: a change of size comes in several events.
export function update() {
  cancelAnimationFrame(frame);
  frame = requestAnimationFrame(redraw);
}

// A handler starts drawing: the canvas shows until it has ended.
export function chartChanging() {
  stale = true;
  drawing++;
  show("canvas");
}

// A handler, or a link opened, has drawn: the picture drawn again.
export function chartDrawn() {
  stale = true;
  update();
}

window.addEventListener("resize", update);
new ResizeObserver(update).observe(chart);
update();
