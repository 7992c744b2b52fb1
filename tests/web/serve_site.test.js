// The local server (scripts/serve-site, what scripts/web runs): the site
// folder's regular files alone, nothing listed, no-cache, text as UTF-8, a
// malformed path refused, idle and stalled connections let go, and a wrong
// PORT said in one line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, readFile, rm, symlink, writeFile } from "node:fs/promises";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { serveSite } from "./site_server.js";

const SERVE_SITE = fileURLToPath(new URL("../../scripts/serve-site", import.meta.url));

// What the server says and its exit status, given PORT.
async function runServer(folder, port) {
  const server = spawn(SERVE_SITE, [folder], { env: { ...process.env, HOST: "127.0.0.1", PORT: port } });
  let stdout = "", stderr = "";
  server.stdout.on("data", (chunk) => (stdout += chunk));
  server.stderr.on("data", (chunk) => (stderr += chunk));
  const timer = setTimeout(() => server.kill(), 10000);
  const [code] = await once(server, "exit");
  clearTimeout(timer);
  return { code, stdout, stderr };
}

// A connection to the server that sends text as it is, no URL parsing on
// the way; closed() is the bytes received once the server has closed it.
function connect(port, text = "") {
  const socket = net.connect(port, "127.0.0.1");
  socket.write(text);
  const chunks = [];
  socket.on("data", (chunk) => chunks.push(chunk));
  const closed = once(socket, "close").then(() => Buffer.concat(chunks));
  return { socket, closed: () => closed };
}

// The status of a request sent as it is.
async function statusOf(port, target) {
  const answer = (await connect(port, `GET ${target} HTTP/1.0\r\n\r\n`).closed()).toString("latin1");
  return Number(answer.match(/^HTTP\/1\.\d (\d{3})/)?.[1]);
}

// The server's threads: one serves, one more for each open connection.
const threadsOf = async (pid) => Number((await readFile(`/proc/${pid}/status`, "utf8")).match(/^Threads:\s+(\d+)/m)[1]);
async function threadsBecome(pid, wanted) {
  while (!wanted(await threadsOf(pid)))
    await new Promise((resolve) => setTimeout(resolve, 20));
}

describe("the local server", () => {
  let folder, outside, served, socketFile;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "zarvelon-serve-"));
    const site = path.join(folder, "site");
    outside = path.join(folder, "outside");
    await mkdir(path.join(site, "no-index"), { recursive: true });
    await mkdir(path.join(site, "linked-index"));
    await mkdir(outside);
    await writeFile(path.join(site, "index.html"), "<p>page</p>");
    await writeFile(path.join(site, "no-index", "file.txt"), "listed?");
    await writeFile(path.join(site, "engine.wasm"), Buffer.from([0, 0x61, 0x73, 0x6d]));
    await writeFile(path.join(site, "window.js"), "export {};");
    await writeFile(path.join(site, "style.css"), "p {}");
    // What is no file to send: it would never be written to, or cannot be read.
    await mkdir(path.join(site, "fifo-index"));
    await promisify(execFile)("mkfifo", [path.join(site, "fifo"), path.join(site, "fifo-index", "index.html")]);
    socketFile = net.createServer().listen(path.join(site, "socket"));
    await once(socketFile, "listening");
    await writeFile(path.join(outside, "secret.txt"), "secret");
    await writeFile(path.join(outside, "index.html"), "<p>secret</p>");
    await symlink(path.join(outside, "secret.txt"), path.join(site, "to-file-outside"));
    await symlink(outside, path.join(site, "to-folder-outside"));
    await symlink(path.join(outside, "index.html"), path.join(site, "linked-index", "index.html"));
    await symlink("index.html", path.join(site, "to-page"));
    served = await serveSite(site);
  });

  after(async () => {
    await served?.stop();
    socketFile?.close();
    await rm(folder, { recursive: true, force: true });
  });

  const requests = [
    { name: "the page, as UTF-8", url: "", status: 200, body: "<p>page</p>", type: "text/html; charset=utf-8" },
    { name: "a script, as UTF-8", url: "window.js", status: 200, type: "text/javascript; charset=utf-8" },
    { name: "a style sheet, as UTF-8", url: "style.css", status: 200, type: "text/css; charset=utf-8" },
    { name: "a link to a file inside the site", url: "to-page", status: 200, body: "<p>page</p>" },
    { name: "the engine's .wasm as application/wasm", url: "engine.wasm", status: 200, type: "application/wasm" },
    { name: "a link to a file outside", url: "to-file-outside", status: 404 },
    { name: "a file through a link to a folder outside", url: "to-folder-outside/secret.txt", status: 404 },
    { name: "a link to a folder outside, with its index", url: "to-folder-outside/", status: 404 },
    { name: "a folder whose index.html links outside", url: "linked-index/", status: 404 },
    { name: "a folder without index.html is not listed", url: "no-index/", status: 404 },
    { name: "a way up with encoded dots", url: "%2e%2e/outside/secret.txt", status: 404 },
    // Opened, a FIFO would wait for a writer for ever.
    { name: "a FIFO", url: "fifo", status: 404 },
    { name: "a folder whose index.html is a FIFO", url: "fifo-index/", status: 404 },
    { name: "a socket", url: "socket", status: 404 },
  ];
  for (const { name, url, status, body, type } of requests)
    test(`${name}: ${status}, no-cache`, async () => {
      const response = await fetch(served.origin + url, { signal: AbortSignal.timeout(20000) });
      const text = await response.text();
      assert.equal(response.status, status);
      assert.equal(response.headers.get("cache-control"), "no-cache");
      if (body)
        assert.equal(text, body);
      if (type)
        assert.equal(response.headers.get("content-type"), type);
      assert.ok(!text.includes("secret") && !text.includes("file.txt"), text);
    });

  // As sent, past any URL parser that would mend them.
  const malformed = [
    { name: "a NUL", target: "/%00" },
    { name: "a NUL inside a name", target: "/index.html%00.txt" },
    { name: "a % without two hex digits", target: "/%zz" },
    { name: "a % at the end", target: "/index.html%" },
    { name: "an escape that is no UTF-8", target: "/%FF" },
    { name: "a UTF-8 sequence cut short", target: "/%D0" },
    { name: "a name longer than the file system allows", target: "/" + "a".repeat(256) },
    { name: "a path longer than the file system allows", target: "/" + "a/".repeat(2100) },
  ];
  for (const { name, target } of malformed)
    test(`a path with ${name}: 400, and the server says no traceback`, async () => {
      const before = served.complaints().length;
      assert.equal(await statusOf(served.port, target), 400);
      assert.doesNotMatch(served.complaints().slice(before), /Traceback/);
    });

  test("a name of 255 bytes in Cyrillic is a name like any other: 404", async () => {
    assert.equal(await statusOf(served.port, "/" + encodeURIComponent("я".repeat(127))), 404);
  });

  const wrongPorts = [
    { name: "not a number", port: "abc", says: /PORT.*'abc'/ },
    { name: "negative", port: "-1", says: /PORT.*'-1'/ },
    { name: "zero", port: "0", says: /PORT.*'0'/ },
    { name: "above 65535", port: "99999", says: /PORT.*'99999'/ },
    { name: "one above 65535", port: "65536", says: /PORT.*'65536'/ },
    { name: "a fraction", port: "8000.5", says: /PORT.*'8000\.5'/ },
    { name: "empty", port: "", says: /PORT.*''/ },
    { name: "in use", port: () => String(served.port), says: /port \d+: Address already in use$/ },
  ];
  for (const { name, port, says } of wrongPorts)
    test(`a PORT ${name}: one line names it, exit status 1, no address`, async () => {
      const { code, stdout, stderr } = await runServer(path.join(folder, "site"), typeof port === "function" ? port() : port);
      assert.equal(code, 1);
      assert.equal(stdout, "", "no address printed");
      const lines = stderr.trimEnd().split("\n");
      assert.equal(lines.length, 1, stderr);
      assert.match(lines[0], says);
    });
});

// A connection that sends, or takes, nothing for some seconds is closed.
// Each case has a server of its own, so that no other case's connection is
// counted, and the cases wait side by side.
describe("the local server lets idle and stalled connections go", { concurrency: true }, () => {
  let folder;
  const LARGE_BYTES = 64 << 20; // more than the sockets' buffers hold

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "zarvelon-serve-"));
    await writeFile(path.join(folder, "index.html"), "<p>page</p>");
    await writeFile(path.join(folder, "large.bin"), Buffer.alloc(LARGE_BYTES));
  });

  after(() => rm(folder, { recursive: true, force: true }));

  async function withServer(fn) {
    const served = await serveSite(folder);
    try {
      await fn(served);
    } finally {
      await served.stop();
    }
  }

  // Sixty, the connections ten browsers open at once.
  test("sixty connections that send nothing (as a browser opens them ahead), half a request line or no end of the headers are all taken at once, each closed unanswered",
    { timeout: 60000 }, () => withServer(async (served) => {
      const idle = await threadsOf(served.pid);
      const connections = [
        ...Array.from({ length: 20 }, () => connect(served.port)),
        ...Array.from({ length: 20 }, () => connect(served.port, "GET /ind")),
        ...Array.from({ length: 20 }, () => connect(served.port, "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n")),
      ];
      await threadsBecome(served.pid, (n) => n === idle + connections.length);
      const answers = await Promise.all(connections.map((c) => c.closed()));
      assert.deepEqual(answers.map((a) => a.length), Array(connections.length).fill(0));
      await threadsBecome(served.pid, (n) => n === idle);
      const response = await fetch(served.origin);
      assert.equal(await response.text(), "<p>page</p>", "and the server goes on serving");
    }));

  test("a client that stops reading a large file is let go, its thread ended, and no traceback said", { timeout: 60000 }, () =>
    withServer(async (served) => {
      const idle = await threadsOf(served.pid);
      const { socket, closed } = connect(served.port, "GET /large.bin HTTP/1.0\r\n\r\n");
      socket.pause();
      await threadsBecome(served.pid, (n) => n > idle);
      await threadsBecome(served.pid, (n) => n <= idle);
      socket.resume();
      const received = await closed();
      assert.ok(received.length < LARGE_BYTES, `${received.length} bytes: the file was cut short`);
      assert.doesNotMatch(served.complaints(), /Traceback/);
    }));
});
