// Where a page's main thread spent its time in a trace that web_start.mjs
// wrote (TRACE=folder): from the navigation to the page's first box opening,
// or to its twin's first paint, the time of each kind of work (each trace
// event's own time, less that of the events inside it), the largest first,
// and the events of the longest own time in order.
//   node bench/web_trace.mjs trace.json [rows]
import fs from "node:fs";

const [file, rowsArgument] = process.argv.slice(2);
const rows = Number(rowsArgument ?? 12);
const { traceEvents: events } = JSON.parse(fs.readFileSync(file, "utf8"));

// The page's own renderer thread: where its document was parsed.
const parsed = events.find((e) => e.name === "ParseHTML" && /^http/.test(e.args?.beginData?.url ?? ""));
const onPage = (e) => e.pid === parsed.pid && e.tid === parsed.tid;
const start = events.find((e) => onPage(e) && e.name === "navigationStart" && /^http/.test(e.args?.data?.documentLoaderURL)).ts;
// The page's answer, as web_start.mjs marks it; the twin has none.
const after = (name) => events.find((e) => e.pid === parsed.pid && e.ts > start && e.name === name);
const until = (after("answered") ?? after("firstPaint")).ts;

const work = events.filter((e) => onPage(e) && e.ph === "X" && e.dur && e.ts >= start && e.ts < until)
  .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
// Each event's own time: its duration less that of the events directly inside it.
const open = [];
for (const e of work) {
  while (open.length && open.at(-1).ts + open.at(-1).dur <= e.ts)
    open.pop();
  e.own = e.dur;
  if (open.length)
    open.at(-1).own -= e.dur;
  open.push(e);
}
// The scheduler's wrappers of a task say nothing of what it did.
const WRAPPERS = new Set(["RunTask", "ThreadControllerImpl::RunTask", "Receive mojo message", "SimpleWatcher::OnHandleReady"]);
const byKind = {};
for (const e of work)
  if (!WRAPPERS.has(e.name))
    byKind[e.name] = (byKind[e.name] ?? 0) + e.own;
const ms = (us) => (us / 1000).toFixed(1).padStart(7);
console.log(`${file}: ${ms(until - start).trim()} ms from the navigation, the main thread's work by kind`);
for (const [name, time] of Object.entries(byKind).sort((a, b) => b[1] - a[1]).slice(0, rows))
  console.log(`${ms(time)} ms  ${name}`);
console.log("the longest of them, at ms from the navigation, with their own time:");
const where = (e) => e.args?.data?.url ?? e.args?.beginData?.stackTrace?.[0]?.url ?? "";
for (const e of work.filter((e) => !WRAPPERS.has(e.name)).sort((a, b) => b.own - a.own).slice(0, rows).sort((a, b) => a.ts - b.ts))
  console.log(`${ms(e.ts - start)} ${ms(e.own)} ms  ${e.name} ${where(e).replace(/^.*\//, "")}`);
