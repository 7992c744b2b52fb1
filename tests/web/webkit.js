// WebKitGTK (Safari's engine) for the browser tests: Debian's MiniBrowser
// driven by WebKitWebDriver over classic WebDriver, behind a thin adapter
// offering the page operations of puppeteer's that the tests use.
//
// WebKitGTK has no headless mode: each launch starts an Xvfb of its own on a
// display it picks itself (-displayfd), and close() stops the driver, the
// browser and Xvfb by their PIDs. MiniBrowser's home, its downloads and data,
// is a temporary folder removed on close.
//
// Classic WebDriver has no script run before the page's own, no console and
// one session at a time. So each page is reached through a proxy of its own
// on 127.0.0.1 that puts the page's preload scripts at the top of every HTML
// document it passes on; the page's errors are collected by one of them and
// read back with each script the test runs. A document the page's service
// worker answers from its cache never passes the proxy, and comes without
// them. The proxy's port makes each page an origin of its own: nothing
// cached, stored or registered by a worker for one page is another's, so a
// page closed leaves its browser (its session, which takes a second of the
// processor to start) at about:blank for the next page.
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, rm, symlink, unlink, writeFile } from "node:fs/promises";
import http from "node:http";
import os, { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { freePort } from "./site_server.js";

const DRIVER = process.env.WEBKIT_WEBDRIVER ?? "WebKitWebDriver";
const MINIBROWSER = process.env.WEBKIT_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
// WebDriver's code points for the keys the tests press.
const KEYS = {
  Enter: "\uE007", Escape: "\uE00C", Tab: "\uE004", Backspace: "\uE003", Control: "\uE009", Shift: "\uE008",
  F1: "\uE031", F10: "\uE03A", ArrowDown: "\uE015", ArrowUp: "\uE013", ContextMenu: "\uE03C",
  ArrowLeft: "\uE012", ArrowRight: "\uE014", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011",
};
const keyOf = (key) => KEYS[key] ?? (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : key);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The processes started here, ended by PID should the tests end without
// closing the browser (a signal, an uncaught error).
const children = new Set();
process.once("exit", () => children.forEach((child) => child.end()));
for (const signal of ["SIGINT", "SIGTERM"])
  process.once(signal, () => process.exit(128 + os.constants.signals[signal]));

// A child process, and how to stop it by its PID, waiting for its end;
// started detached, it leads a process group of its own, and the group
// (what it started in turn) is stopped with it.
function start(command, args, options) {
  const child = spawn(command, args, options);
  children.add(child);
  child.once("exit", () => children.delete(child));
  child.end = () => {
    try {
      process.kill(options.detached ? -child.pid : child.pid, "SIGTERM");
    } catch {
      // Gone already.
    }
  };
  child.stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const ended = once(child, "exit");
      child.end();
      await ended;
    } else if (options.detached) {
      child.end();
    }
  };
  return child;
}

// Xvfb on the first free display, which it names on the descriptor given.
async function startXvfb(stopping) {
  const xvfb = start("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  stopping.push(xvfb.stop);
  const display = await new Promise((resolve, reject) => {
    let said = "";
    xvfb.stdio[3].on("data", (chunk) => {
      said += chunk;
      if (said.includes("\n"))
        resolve(":" + said.trim());
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended (${code}) before naming its display`)));
  });
  return display;
}

// Every HTML document that the browser asks for as a document (its Accept
// names text/html) from target, with the scripts put before its own; what a
// script fetches passes unchanged, so the page's worker, which holds each
// file to its build's SHA-256, keeps the page as built. With
// options.noStore, every answer is kept out of the browser's cache.
async function startInjectingProxy(target, scripts, options) {
  const { hostname, port } = new URL(target);
  const server = http.createServer((request, response) => {
    const headers = { ...request.headers, host: `${hostname}:${port}` };
    const upstream = http.request({ hostname, port, path: request.url, method: request.method, headers }, (answer) => {
      const html = /^text\/html/.test(answer.headers["content-type"] ?? "") && /text\/html/.test(request.headers.accept ?? "");
      if (options.noStore)
        answer.headers["cache-control"] = "no-store";
      if (!html) {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
        return;
      }
      const chunks = [];
      answer.on("data", (chunk) => chunks.push(chunk));
      answer.on("end", () => {
        const tags = scripts.map((source) => `<script>${source}</script>`).join("");
        // Before the document's first script: after its <head>, or its
        // doctype where it leaves the head implied.
        const text = Buffer.concat(chunks).toString("utf8");
        const at = /<head[^>]*>|<!doctype[^>]*>/i.exec(text);
        const cut = at ? at.index + at[0].length : 0;
        const body = Buffer.from(text.slice(0, cut) + tags + text.slice(cut));
        const { "content-length": _, ...rest } = answer.headers;
        response.writeHead(answer.statusCode, { ...rest, "content-length": body.length });
        response.end(body);
      });
    });
    // The server gone: the browser sees no answer at all, as without a network.
    upstream.on("error", () => request.socket.destroy());
    request.pipe(upstream);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// With no window manager on the display, no window has the keyboard's focus
// and WebKit takes its page for one in the background: no :focus, no
// :focus-visible. This gives it to every window shown there (MiniBrowser's),
// through libX11 as Debian's python3 reaches it.
const FOCUS_WINDOWS = `
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
parent, children, count = ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x.XQueryTree(display, root, ctypes.byref(ctypes.c_ulong()), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
class Attributes(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("x", "y", "width", "height", "border_width", "depth")] + [
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p)]
x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
IS_VIEWABLE, REVERT_TO_PARENT, CURRENT_TIME = 2, 2, 0
for i in range(count.value):
    shown = Attributes()
    x.XGetWindowAttributes(display, children[i], ctypes.byref(shown))
    if shown.map_state == IS_VIEWABLE and not shown.override_redirect:
        x.XSetInputFocus(display, children[i], REVERT_TO_PARENT, CURRENT_TIME)
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSync(display, 0)
`;

// Collects the page's uncaught errors and rejections for page.problems.
function collectErrors() {
  const problems = [];
  Object.defineProperty(window, "__webdriverProblems", { value: problems });
  addEventListener("error", (event) => problems.push(event.message));
  addEventListener("unhandledrejection", (event) => problems.push(String(event.reason?.message ?? event.reason)));
}

export async function launchWebKit() {
  const stopping = [];
  const home = await mkdtemp(path.join(tmpdir(), "zarvelon-webkit-"));
  const closeAll = async () => {
    for (const stop of stopping.reverse())
      await stop().catch(() => {});
    await rm(home, { recursive: true, force: true });
  };
  try {
    const display = await startXvfb(stopping);
    // Downloads go to home/downloads, a link that sendDownloadsTo points
    // at the test's own folder.
    await mkdir(path.join(home, ".config"), { recursive: true });
    await mkdir(path.join(home, "nowhere"));
    await writeFile(path.join(home, ".config/user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${home}/downloads"\n`);
    await symlink(path.join(home, "nowhere"), path.join(home, "downloads"));
    const browser = new WebKitBrowser(display, home, closeAll);
    stopping.push(() => browser.stopDriver());
    await browser.startDriver();
    return browser;
  } catch (error) {
    await closeAll();
    throw error;
  }
}

async function command(endpoint, method, route, body, timeout = 60000) {
  const response = await fetch(endpoint + route, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    // A command that never answers fails the test rather than hanging it.
    signal: AbortSignal.timeout(timeout),
  }).catch((error) => {
    throw new Error(`WebDriver ${route}: ${error.message}`);
  });
  const { value } = await response.json();
  if (value?.error)
    throw new Error(`WebDriver ${route}: ${value.error}: ${value.message}`);
  return value;
}

class WebKitBrowser {
  #pages = new Set();
  #spareSession = null;
  #display;
  #driver = null;
  #said = "";

  constructor(display, home, closeAll) {
    this.#display = display;
    this.home = home;
    this.closeAll = closeAll;
  }

  // WebKitWebDriver on a free port, in a process group of its own with the
  // MiniBrowser it starts; what it says is kept for an error message.
  async startDriver() {
    const port = await freePort();
    const env = {
      ...process.env, DISPLAY: this.#display, HOME: this.home, XDG_CONFIG_HOME: path.join(this.home, ".config"),
      GDK_BACKEND: "x11",
      // No accessibility bus to wait for on a display without a desktop.
      NO_AT_BRIDGE: "1",
      // Pages drawn without the compositor, which Xvfb's software GL makes
      // some twice as costly to the processor; what a page draws, and its
      // canvases, are the same.
      WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    };
    const driver = start(DRIVER, [`--port=${port}`], { stdio: ["ignore", "pipe", "pipe"], env, detached: true });
    this.#driver = driver;
    this.#said = "";
    for (const stream of [driver.stdout, driver.stderr])
      stream.on("data", (chunk) => {
        this.#said = (this.#said + chunk).slice(-2000);
      });
    this.endpoint = `http://127.0.0.1:${port}`;
    // A minute at most, however loaded the machine.
    for (const until = Date.now() + 60000; ;) {
      const ready = await fetch(this.endpoint + "/status").then((r) => r.json()).catch(() => null);
      if (ready?.value?.ready)
        return;
      if (Date.now() > until || driver.exitCode !== null)
        throw new Error(`WebKitWebDriver did not start: ${this.#said}`);
      await sleep(50);
    }
  }

  stopDriver() {
    return this.#driver?.stop();
  }

  // A new session: MiniBrowser started for it. Now and then, on a loaded
  // machine, WebKitWebDriver never answers that; it is started again once.
  async #newSession() {
    const body = {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } },
    };
    try {
      return await command(this.endpoint, "POST", "/session", body, 30000);
    } catch (error) {
      const said = this.#said;
      await this.stopDriver();
      await this.startDriver();
      return command(this.endpoint, "POST", "/session", body, 30000).catch((again) => {
        throw new Error(`${error.message}; again: ${again.message}; the driver said: ${said}`);
      });
    }
  }

  async newPage() {
    // WebKitWebDriver drives one session at a time: a page that a failed
    // test left open is closed for the next.
    for (const page of [...this.#pages])
      await page.close();
    const session = this.#spareSession ?? `/session/${(await this.#newSession()).sessionId}`;
    this.#spareSession = null;
    const page = new WebKitPage(this, session);
    this.#pages.add(page);
    page.closed = (spare) => {
      this.#pages.delete(page);
      this.#spareSession = spare;
    };
    await page.send("POST", "/timeouts", { script: 120000 });
    await promisify(execFile)("python3", ["-c", FOCUS_WINDOWS], { env: { ...process.env, DISPLAY: this.#display } });
    return page;
  }

  // A context of its own is what every page here has.
  createBrowserContext() {
    return {
      newPage: () => this.newPage(),
      overridePermissions: async () => {},
      close: async () => Promise.all([...this.#pages].map((page) => page.close())),
    };
  }

  async close() {
    for (const page of [...this.#pages])
      await page.close().catch(() => {});
    if (this.#spareSession)
      await command(this.endpoint, "DELETE", this.#spareSession).catch(() => {});
    await this.closeAll();
  }
}

class WebKitPage {
  #browser;
  #session;
  #preloads = [`(${collectErrors})();`];
  #proxies = new Map();
  #proxying = { noStore: false };
  #errorListeners = [];

  constructor(browser, session) {
    this.#browser = browser;
    this.#session = session;
    const page = this;
    this.keyboard = {
      press: (key) => page.#keys([{ type: "keyDown", value: keyOf(key) }, { type: "keyUp", value: keyOf(key) }]),
      down: (key) => page.#keys([{ type: "keyDown", value: keyOf(key) }], false),
      up: (key) => page.#keys([{ type: "keyUp", value: keyOf(key) }], false),
      type: (text) => page.#keys([...text].flatMap((c) => [{ type: "keyDown", value: c }, { type: "keyUp", value: c }])),
    };
    // WebKitGTK's WebDriver turns a touch pointer into a mouse: a finger is
    // dispatched from the page's script as the pointer events a finger
    // gives (pointerType "touch"), at the element under it.
    const finger = (type, x, y) => page.evaluate((type, x, y) => {
      const target = document.elementFromPoint(x, y) ?? document.body;
      target.dispatchEvent(new PointerEvent(type, {
        pointerType: "touch", pointerId: 2, isPrimary: true, clientX: x, clientY: y,
        bubbles: true, cancelable: true, composed: true, buttons: type === "pointerup" ? 0 : 1,
      }));
    }, type, x, y);
    let at = null;
    this.touchscreen = {
      touchStart: async (x, y) => {
        at = { x, y };
        await finger("pointerdown", x, y);
      },
      touchEnd: () => finger("pointerup", at.x, at.y),
      tap: async (x, y) => {
        await finger("pointerdown", x, y);
        await finger("pointerup", x, y);
      },
    };
    this.mouse = {
      move: (x, y) => page.#pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) }], false),
      down: () => page.#pointer([{ type: "pointerDown", button: 0 }], false),
      up: () => page.#pointer([{ type: "pointerUp", button: 0 }], false),
    };
  }

  send(method, route, body) {
    return command(this.#browser.endpoint, method, this.#session + route, body);
  }

  on(event, listener) {
    if (event === "pageerror")
      this.#errorListeners.push(listener);
  }

  async evaluateOnNewDocument(fn, ...args) {
    this.#preloads.push(`(${fn})(...${JSON.stringify(args)});`);
  }

  async setViewport({ width, height }) {
    // The window's size and what MiniBrowser's own bar takes of it, read
    // together; the page sees the new size a little later.
    const [barWidth, barHeight] = await this.evaluate(() => [outerWidth - innerWidth, outerHeight - innerHeight]);
    await this.send("POST", "/window/rect", { width: width + barWidth, height: height + barHeight });
    try {
      await this.waitForFunction((width, height) => innerWidth === width && innerHeight === height,
        { timeout: 5000 }, width, height);
    } catch {
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      throw new Error(`WebKit's window gives ${inner.join(" × ")}, not ${width} × ${height}`);
    }
  }

  // What the page's viewport shows, as a PNG.
  async screenshot() {
    return Buffer.from(await this.send("GET", "/screenshot"), "base64");
  }

  // The browser's cache left out, as classic WebDriver cannot: the proxy
  // tells it to keep nothing.
  async setCacheEnabled(enabled) {
    this.#proxying.noStore = !enabled;
  }

  async goto(url) {
    const target = new URL(url);
    if (target.protocol === "http:") {
      let proxy = this.#proxies.get(target.origin);
      if (!proxy) {
        proxy = await startInjectingProxy(target.origin, this.#preloads, this.#proxying);
        this.#proxies.set(target.origin, proxy);
      }
      url = proxy.origin + target.pathname + target.search;
    }
    await this.send("POST", "/url", { url });
  }

  // The function run in the page with the arguments given, awaited there;
  // its value comes back as JSON, with the errors the page has met since.
  async evaluate(fn, ...args) {
    const source = typeof fn === "function" ? `(${fn})` : `(() => (0, eval)(${JSON.stringify(fn)}))`;
    const script = `const done = arguments[arguments.length - 1];
      const problems = () => (window.__webdriverProblems ?? []).splice(0);
      Promise.resolve().then(() => ${source}(...${JSON.stringify(args)}))
        .then((value) => done({ value: value === undefined ? null : value, problems: problems() }),
              (error) => done({ error: String(error?.stack ?? error), problems: problems() }));`;
    const result = await this.send("POST", "/execute/async", { script, args: [] });
    for (const message of result?.problems ?? [])
      for (const listener of this.#errorListeners)
        listener(new Error(message));
    if (result?.error)
      throw new Error(`in WebKit: ${result.error}`);
    return result?.value ?? undefined;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const until = Date.now() + (options.timeout ?? 30000);
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value)
        return value;
      if (Date.now() > until)
        throw new Error(`Waiting failed: ${options.timeout ?? 30000}ms exceeded`);
      await sleep(50);
    }
  }

  waitForSelector(selector, options = {}) {
    return this.waitForFunction((selector) => document.querySelector(selector) !== null, options, selector);
  }

  $eval(selector, fn, ...args) {
    return this.evaluate((selector, source, ...args) => {
      const element = document.querySelector(selector);
      if (!element)
        throw new Error(`no element matches ${selector}`);
      return (0, eval)(`(${source})`)(element, ...args);
    }, selector, fn.toString(), ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate((selector, source, ...args) =>
      (0, eval)(`(${source})`)([...document.querySelectorAll(selector)], ...args), selector, fn.toString(), ...args);
  }

  async #element(selector) {
    const found = await this.send("POST", "/element", { using: "css selector", value: selector });
    return found[ELEMENT];
  }

  focus(selector) {
    return this.$eval(selector, (e) => e.focus());
  }

  async type(selector, text) {
    await this.send("POST", `/element/${await this.#element(selector)}/value`, { text });
  }

  click(selector, options) {
    return this.#press(selector, options, false);
  }

  // By the pointer, as a person clicks: WebKit's element click sends the
  // mouse events without the pointer events before them. With lifted, the
  // pointer is then taken off the page, as a finger is (a tap): left on it,
  // it would hover whatever a later scroll brings under it, and WebKit tells
  // the page so by a mouse move there. Just past the viewport's far corner,
  // still within an action's reach, no element is under it.
  async #press(selector, { button = "left", offset } = {}, lifted) {
    const [x, y, width, height] = await this.$eval(selector, (e, offset) => {
      e.scrollIntoView(offset ? { block: "start", inline: "start" } : { block: "center", inline: "center" });
      const r = e.getBoundingClientRect();
      return [...(offset ? [r.left + offset.x, r.top + offset.y] : [r.left + r.width / 2, r.top + r.height / 2]),
        innerWidth, innerHeight];
    }, offset);
    if (button === "right") {
      // WebKitGTK's driver lets the right button go as a left one's mouseup,
      // so the right stays held and every later press is no pointerdown:
      // a right click is given as the event it makes, from the page's script.
      await this.evaluate((x, y) => document.elementFromPoint(x, y).dispatchEvent(new MouseEvent("contextmenu", {
        button: 2, buttons: 0, clientX: x, clientY: y, bubbles: true, cancelable: true, composed: true,
      })), x, y);
      return;
    }
    await this.#pointer([
      { type: "pointerMove", x: Math.round(x), y: Math.round(y) },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
      ...(lifted ? [{ type: "pointerMove", x: width, y: height }] : []),
    ]);
  }

  // A tap on a control is a click, the browser's own input, which focuses;
  // the pointer lifted after it.
  tap(selector) {
    return this.#press(selector, {}, true);
  }

  async sendDownloadsTo(folder) {
    const link = path.join(this.#browser.home, "downloads");
    const pointAt = async (where) => {
      await unlink(link);
      await symlink(where, link);
    };
    await pointAt(folder);
    return () => pointAt(path.join(this.#browser.home, "nowhere"));
  }

  // Actions of one input source; released afterwards unless release is false
  // (a key or button kept down for the next call).
  async #actions(source, actions, release = true) {
    await this.send("POST", "/actions", { actions: [{ ...source, actions }] });
    if (release)
      await this.send("DELETE", "/actions");
  }

  #keys(actions, release) {
    return this.#actions({ type: "key", id: "keyboard" }, actions, release);
  }

  #pointer(actions, release) {
    return this.#actions({ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" } }, actions, release);
  }

  // The browser is left at about:blank, no key or button held, for the next
  // page; one that will not go there is ended.
  async close() {
    const left = await this.send("DELETE", "/actions").then(() => this.send("POST", "/url", { url: "about:blank" }))
      .then(() => true, () => false);
    if (!left)
      await this.send("DELETE", "").catch(() => {});
    this.closed(left ? this.#session : null);
    for (const proxy of this.#proxies.values())
      await proxy.stop();
  }
}
