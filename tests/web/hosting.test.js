// The archive (scripts/pack-site, what scripts/web archive makes) served by
// Debian's nginx with the settings in docs/hosting/zarvelon.nginx: each
// file's type, its precompressed form, and the cache headers.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { gunzipSync } from "node:zlib";

const root = fileURLToPath(new URL("../..", import.meta.url));
const SITE = process.env.ZARVELON_SITE ?? path.join(root, "build-web/site");
const NGINX = "/usr/sbin/nginx";

// One GET, its body as sent (not decoded).
const get = (url, headers = {}) =>
  new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });

// nginx in the foreground, its files and logs in folder, serving www on a
// loopback port with the project's settings included in its server block.
async function startNginx(folder, www, port) {
  for (const temp of ["body", "proxy", "fastcgi", "uwsgi", "scgi"])
    await mkdir(path.join(folder, temp), { recursive: true });
  const conf = `
pid ${folder}/nginx.pid;
error_log ${folder}/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path ${folder}/body;
  proxy_temp_path ${folder}/proxy;
  fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi;
  scgi_temp_path ${folder}/scgi;
  server {
    listen 127.0.0.1:${port};
    root ${www};
    include ${path.join(root, "docs/hosting/zarvelon.nginx")};
  }
}
`;
  await writeFile(path.join(folder, "nginx.conf"), conf);
  const nginx = spawn(NGINX, ["-p", folder, "-c", path.join(folder, "nginx.conf"), "-e", path.join(folder, "error.log"),
    "-g", "daemon off;"], { stdio: "ignore" });
  const stop = async () => {
    if (nginx.exitCode === null && nginx.signalCode === null) {
      nginx.kill();
      await once(nginx, "exit");
    }
  };
  for (let i = 0; i < 100; i++) {
    if (nginx.exitCode !== null)
      break;
    if (await get(`http://127.0.0.1:${port}/`).then(() => true, () => false))
      return stop;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await stop();
  throw new Error(`nginx did not serve: ${await readFile(path.join(folder, "error.log"), "utf8").catch(() => "")}`);
}

describe("the archive on nginx", () => {
  let folder, www, origin, stopNginx;

  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "zarvelon-nginx-"));
    www = path.join(folder, "www");
    await mkdir(www);
    // nginx's workers, started by root, read as nobody.
    await chmod(folder, 0o755);
    const archive = path.join(folder, "site.tar.gz");
    await promisify(execFile)(path.join(root, "scripts/pack-site"), [SITE, archive]);
    await promisify(execFile)("tar", ["-xzf", archive, "-C", www]);
    const { freePort } = await import("./site_server.js");
    for (let attempt = 1; !stopNginx; attempt++) {
      const port = await freePort();
      try {
        stopNginx = await startNginx(folder, www, port);
        origin = `http://127.0.0.1:${port}/`;
      } catch (error) {
        if (attempt === 5 || !/in use/.test(error.message))
          throw error;
      }
    }
  });

  after(async () => {
    await stopNginx?.();
    await rm(folder, { recursive: true, force: true });
  });

  const files = [
    { name: "the page", url: "", file: "index.html", type: /^text\/html; charset=utf-8$/ },
    { name: "the service worker", url: "sw.js", type: /^(text|application)\/javascript; charset=utf-8$/ },
    { name: "the window's script", url: "window.js", type: /^(text|application)\/javascript; charset=utf-8$/ },
    { name: "the style sheet", url: "style.css", type: /^text\/css; charset=utf-8$/ },
    { name: "the engine", url: "zarvelon-engine.wasm", type: /^application\/wasm$/ },
    { name: "the manifest", url: "manifest.webmanifest", type: /^application\/manifest\+json; charset=utf-8$/ },
    { name: "an icon, not compressed", url: "icon-192.png", type: /^image\/png$/, compressed: false },
  ];
  for (const { name, url, file = url, type, compressed = true } of files) {
    test(`${name}: its type, ${compressed ? "its .gz to a browser that takes gzip" : "as it is"}, no-cache`, async () => {
      const original = await readFile(path.join(SITE, file));
      const response = await get(origin + url, { "Accept-Encoding": "gzip, deflate, br" });
      assert.equal(response.status, 200);
      assert.match(response.headers["content-type"], type);
      assert.equal(response.headers["cache-control"], "no-cache");
      assert.equal(response.headers["content-encoding"], compressed ? "gzip" : undefined);
      if (compressed)
        assert.match(response.headers.vary ?? "", /Accept-Encoding/);
      assert.ok((compressed ? gunzipSync(response.body) : response.body).equals(original), "the file itself");
    });
  }

  test("a browser that takes no gzip gets the file as it is", async () => {
    const response = await get(origin + "zarvelon-engine.wasm");
    assert.equal(response.headers["content-encoding"], undefined);
    assert.equal(response.headers["cache-control"], "no-cache");
    assert.ok(response.body.equals(await readFile(path.join(SITE, "zarvelon-engine.wasm"))));
  });

  test("an unchanged file is revalidated with a 304", async () => {
    const first = await get(origin + "index.html", { "Accept-Encoding": "gzip" });
    const again = await get(origin + "index.html", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.equal(again.status, 304);
  });
});
