// The worker's side of the page's second engine, after emscripten's code
// (workbook_pre.js says what comes and goes).

// emscripten's memory file system grows a file by an eighth at a time, each
// time copying it whole: a million rows are two temporary files of 300 MB,
// which it would copy some forty times. Here it doubles up to 64 MiB, then
// grows 64 MiB at a time, little spare room at that size.
MEMFS.expandFileStorage = function (node, needed) {
  const capacity = node.contents ? node.contents.length : 0;
  if (capacity >= needed)
    return;
  const STEP = 64 << 20;
  const grown = new Uint8Array(Math.max(needed, 256, Math.min(2 * capacity, capacity + STEP)));
  if (node.usedBytes > 0)
    grown.set(node.contents.subarray(0, node.usedBytes), 0);
  node.contents = grown;
};

Module.onRuntimeInitialized = () => {
  request.then(({ plots, count }) => {
    const PATH = "/workbook.xlsx";
    const source = _malloc(plots.byteLength);
    HEAPF64.set(plots, source >> 3);
    const failed = ccall("zarvelon_write_workbook", "number", ["number", "number", "string"],
                         [source, count, PATH]);
    _free(source);
    if (failed) {
      postMessage({ failed });
      return;
    }
    const workbook = FS.readFile(PATH);
    FS.unlink(PATH);
    postMessage({ workbook: workbook.buffer }, [workbook.buffer]);
  });
};
