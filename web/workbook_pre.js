// The worker's side of the page's second engine, before emscripten's code
// (--pre-js; workbook_post.js after it). The page sends one message,
// {code, plots, count}: the module's code, which the engine instantiates
// from here, and what the table is made from (table_source.h: its doubles
// and how many plots). The worker answers {progress} as it goes (NaN while
// the file is packed), then {workbook} with the file's bytes, or {failed}.
// The page ends the worker for Cancel, and makes a new one for each save.
var Module = {};
const request = new Promise((resolve) => {
  self.onmessage = ({ data }) => resolve(data);
});
Module.instantiateWasm = (imports, receive) => {
  request
    .then(({ code }) => WebAssembly.instantiate(code, imports))
    .then(({ instance }) => receive(instance), (failure) => postMessage({ failed: String(failure) }));
  return {};
};
