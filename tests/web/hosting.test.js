// The archive (scripts/pack-site, what scripts/web archive makes) served by
// Debian's nginx with docs/hosting/zarvelon.nginx (without and with its
// brotli module) and by Debian's Apache with docs/hosting/htaccess: each
// file's type, its packed .br or .gz by what the browser takes, sent as it
// is (the server's own compression, on as hosts have it, neither compresses
// it again nor stands in for it), and the cache headers.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { chmod, copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { freePort } from "./site_server.js";

const root = fileURLToPath(new URL("../..", import.meta.url));
const SITE = process.env.ZARVELON_SITE ?? path.join(root, "build-web/site");
const HOSTING = path.join(root, "docs/hosting");
const NGINX_BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";
const APACHE_MODULES = "/usr/lib/apache2/modules";
// The types a host compresses on the fly, which the packed files must skip.
const COMPRESSIBLE = "text/html text/css text/javascript application/javascript application/json " +
  "application/manifest+json image/svg+xml application/wasm";

// One GET, its body as sent (not decoded).
const get = (url, headers = {}) =>
  new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });

// A server run in the foreground until it answers on port; then stop(),
// which ends it by its PID. Its complaints, and its log, name a failure. It
// has a process group of its own: Apache, stopping, ends all of its group.
async function serve(command, args, port, log) {
  const server = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  let complaint = "";
  server.stderr.on("data", (chunk) => {
    complaint += chunk;
  });
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) {
      server.kill();
      await once(server, "exit");
    }
  };
  // However loaded the machine, a server that starts answers within a
  // minute; one that ends says why.
  for (const until = Date.now() + 60000; Date.now() < until;) {
    if (server.exitCode !== null)
      break;
    if (await get(`http://127.0.0.1:${port}/`).then(() => true, () => false))
      return stop;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await stop();
  throw new Error(`${command} did not serve: ${complaint}${await readFile(log, "utf8").catch(() => "")}`);
}

// nginx with its files and logs in folder, serving www with the project's
// settings in its server block, and its own gzip on as Debian's nginx.conf has it.
async function startNginx(folder, www, port, { brotli }) {
  for (const temp of ["body", "proxy", "fastcgi", "uwsgi", "scgi"])
    await mkdir(path.join(folder, temp), { recursive: true });
  const conf = `
${brotli ? `load_module ${NGINX_BROTLI};` : ""}
pid ${folder}/nginx.pid;
error_log ${folder}/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  gzip on;
  gzip_types ${COMPRESSIBLE};
  client_body_temp_path ${folder}/body;
  proxy_temp_path ${folder}/proxy;
  fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi;
  scgi_temp_path ${folder}/scgi;
  server {
    listen 127.0.0.1:${port};
    root ${www};
    include ${path.join(HOSTING, "zarvelon.nginx")};
    ${brotli ? `include ${path.join(HOSTING, "zarvelon-brotli.nginx")};` : ""}
  }
}
`;
  const file = path.join(folder, "nginx.conf"), log = path.join(folder, "error.log");
  await writeFile(file, conf);
  return serve("/usr/sbin/nginx", ["-p", folder, "-c", file, "-e", log, "-g", "daemon off;"], port, log);
}

// Apache with a configuration of its own (none of /etc/apache2), the
// modules the .htaccess needs and a host's own deflate and brotli output
// filters, the site's folder open to FileInfo overrides only.
async function startApache(folder, www, port) {
  await copyFile(path.join(HOSTING, "htaccess"), path.join(www, ".htaccess"));
  const modules = ["mpm_prefork", "authz_core", "mime", "dir", "rewrite", "headers", "filter", "deflate", "brotli"];
  const conf = `
ServerRoot ${folder}
ServerName 127.0.0.1
Listen 127.0.0.1:${port}
PidFile ${folder}/httpd.pid
DefaultRuntimeDir ${folder}
ErrorLog ${folder}/error.log
${modules.map((name) => `LoadModule ${name}_module ${APACHE_MODULES}/mod_${name}.so`).join("\n")}
User nobody
Group nogroup
TypesConfig /etc/mime.types
DirectoryIndex index.html
AddOutputFilterByType BROTLI_COMPRESS;DEFLATE ${COMPRESSIBLE}
DocumentRoot ${www}
<Directory ${www}>
  AllowOverride FileInfo
  Require all granted
</Directory>
`;
  const file = path.join(folder, "httpd.conf"), log = path.join(folder, "error.log");
  await writeFile(file, conf);
  return serve("/usr/sbin/apache2", ["-f", file, "-DFOREGROUND"], port, log);
}

const servers = [
  { name: "nginx", start: (folder, www, port) => startNginx(folder, www, port, { brotli: false }), brotli: false },
  { name: "nginx with its brotli module", start: (folder, www, port) => startNginx(folder, www, port, { brotli: true }),
    brotli: true },
  { name: "Apache", start: startApache, brotli: true },
];

const files = [
  { name: "the page", url: "", file: "index.html", type: /^text\/html; ?charset=utf-8$/ },
  { name: "the service worker", url: "sw.js", type: /^(text|application)\/javascript; ?charset=utf-8$/ },
  { name: "the window's script", url: "window.js", type: /^(text|application)\/javascript; ?charset=utf-8$/ },
  { name: "the style sheet", url: "style.css", type: /^text\/css; ?charset=utf-8$/ },
  { name: "the engine", url: "zarvelon-engine.wasm", type: /^application\/wasm$/ },
  { name: "the manifest", url: "manifest.webmanifest", type: /^application\/manifest\+json; ?charset=utf-8$/ },
  { name: "an icon, not compressed", url: "icon-192.png", type: /^image\/png$/, compressed: false },
];

for (const server of servers)
  describe(`the archive on ${server.name}`, () => {
    let folder, www, origin, stopServer;

    before(async () => {
      folder = await mkdtemp(path.join(tmpdir(), "zarvelon-hosting-"));
      www = path.join(folder, "www");
      await mkdir(www);
      // The server's workers, started by root, read as nobody.
      await chmod(folder, 0o755);
      const archive = path.join(folder, "site.tar.gz");
      await promisify(execFile)(path.join(root, "scripts/pack-site"), [SITE, archive]);
      await promisify(execFile)("tar", ["-xzf", archive, "-C", www]);
      for (let attempt = 1; !stopServer; attempt++) {
        const port = await freePort();
        try {
          stopServer = await server.start(folder, www, port);
          origin = `http://127.0.0.1:${port}/`;
        } catch (error) {
          if (attempt === 5 || !/in use/.test(error.message))
            throw error;
        }
      }
    });

    after(async () => {
      await stopServer?.();
      await rm(folder, { recursive: true, force: true });
    });

    // What the browser takes, and what it is sent of a compressed file.
    const browsers = [
      { accepts: "gzip, deflate, br", gets: server.brotli ? "br" : "gzip" },
      { accepts: "gzip", gets: "gzip" },
      { accepts: null, gets: "none" },
    ];
    for (const { name, url, file = url, type, compressed = true } of files)
      test(`${name}: its type, ${compressed ? "its .br or .gz by what the browser takes, once" : "as it is"}, no-cache`,
        async () => {
          for (const { accepts, gets } of browsers) {
            const response = await get(origin + url, accepts ? { "Accept-Encoding": accepts } : {});
            const encoding = compressed ? gets : "none", said = `taking ${accepts ?? "nothing"}`;
            assert.equal(response.status, 200, said);
            assert.match(response.headers["content-type"], type, said);
            assert.equal(response.headers["cache-control"], "no-cache", said);
            assert.equal(response.headers["content-encoding"] ?? "none", encoding, said);
            if (encoding !== "none")
              assert.match(response.headers.vary ?? "", /Accept-Encoding/, said);
            const packed = encoding === "none" ? path.join(SITE, file) : path.join(www, `${file}.${encoding === "br" ? "br" : "gz"}`);
            assert.ok(response.body.equals(await readFile(packed)), `${said}: ${path.basename(packed)} as it is`);
          }
        });

    test("an unchanged file is revalidated with a 304", async () => {
      const first = await get(origin + "index.html", { "Accept-Encoding": "gzip" });
      const again = await get(origin + "index.html", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
      assert.equal(again.status, 304);
    });
  });
