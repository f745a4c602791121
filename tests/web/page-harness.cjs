// What every page test needs: the site served on 127.0.0.1, Debian's
// chromium (never a downloaded one) with a fresh profile, and a page that
// fails the test on a console error, an uncaught exception or a request to
// any other host.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const ChromiumPath = process.env.KAVRINO_CHROMIUM || "/usr/bin/chromium";
const SiteFolder = process.env.KAVRINO_WEB_SITE;

const ContentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
  ".csv": "text/csv; charset=utf-8",
};

// A static server over the site folder, as any web server would serve it.
function serveSite(folder = SiteFolder) {
  assert.ok(folder && fs.existsSync(path.join(folder, "index.html")), `no site in ${folder}`);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const relative = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(folder, relative);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": ContentTypes[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ server, origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

const LaunchFlags = [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// A browser with a fresh profile of its own; `options` go to the context.
async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: ChromiumPath,
    headless: true,
    args: LaunchFlags,
    locale: "zh-CN",
    viewport: { width: 1024, height: 768 },
    ...options,
  });
  const problems = [];
  const watch = (page) => {
    page.on("console", (message) => {
      if (message.type() === "error") {
        problems.push(`console error: ${message.text()}`);
      }
    });
    page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  };
  context.on("page", watch);
  context.pages().forEach(watch);
  // Anything not on the test's own server (or inside the page) is refused and noted.
  await context.route("**/*", (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === "127.0.0.1" || ["data:", "blob:", "file:"].includes(url.protocol)) {
      return route.continue();
    }
    problems.push(`request to another host: ${url.href}`);
    return route.abort();
  });
  return {
    context,
    problems,
    async page() {
      return context.pages()[0] || context.newPage();
    },
    // Fails on anything the page did wrong, then closes the browser.
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
      assert.deepEqual(problems, [], "the page logged errors or reached for another host");
    },
  };
}

module.exports = { serveSite, launch, SiteFolder };
