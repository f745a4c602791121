// What every page test needs: the site served on 127.0.0.1, Debian's
// chromium (never a downloaded one) with a fresh profile, and a page that
// fails the test on a console error, an uncaught exception or a request to
// any other host. Every wait for the page polls until it holds, for at most
// the patience: long, for a busy machine; only a page that hangs uses it up,
// and the failure then says what the page showed last.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { after, afterEach, before } = require("node:test");
const { chromium } = require("playwright-core");

const ChromiumPath = process.env.KAVRINO_CHROMIUM || "/usr/bin/chromium";
const SiteFolder = process.env.KAVRINO_WEB_SITE;
const PatienceMs = 1000 * (Number(process.env.KAVRINO_TEST_PATIENCE) || 60);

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
  // Every click, fill and wait of playwright's.
  context.setDefaultTimeout(PatienceMs);
  context.setDefaultNavigationTimeout(PatienceMs);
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

// Runs `wait`; when it runs out of patience, the error also says what
// `describe` (run in the page) finds there then.
async function withLastSeen(page, wait, describe) {
  try {
    return await wait();
  } catch (error) {
    const seen = await page.evaluate(describe).catch((reason) => `(the page gave no answer: ${reason.message})`);
    error.message += `\nthe page showed last: ${seen}`;
    throw error;
  }
}

// The form once the page has set it up, and the panels' scripts loaded after it.
function formReady(page) {
  return withLastSeen(page, () => page.waitForSelector("#Form1[data-ready][data-panels]"), () => {
    const form = document.getElementById("Form1");
    return form ? `#Form1 without data-ready, ${form.children.length} controls; document ${document.readyState}`
      : `no #Form1; document ${document.readyState}, title '${document.title}'`;
  });
}

// The batch once it has ended (data-status set), within `timeout` ms.
function batchEnded(page, timeout = PatienceMs) {
  return withLastSeen(page, () => page.waitForSelector("#Batch[data-status]", { timeout }), () => {
    const progress = document.getElementById("BatchProgress");
    const status = document.getElementById("BatchStatus");
    return `progress ${progress?.value} of ${progress?.max}, status '${status?.textContent ?? ""}'`;
  });
}

// The set-up and tear-down of a test file that opens the page afresh for
// each test: one server and one browser for the file, each test's page
// closed after it, and a test failed by the page's console errors or
// requests to other hosts. open() gives the new page.
function freshPageEachTest() {
  const pages = { site: undefined, browser: undefined, page: undefined };
  before(async () => {
    pages.site = await serveSite();
    pages.browser = await launch();
  });
  after(async () => {
    await pages.browser?.close();
    pages.site?.close();
  });
  afterEach(async () => {
    await pages.page?.close();
    pages.page = undefined;
    assert.deepEqual(pages.browser.problems.splice(0), [], "console errors or requests to other hosts");
  });
  pages.open = async () => {
    pages.page = await pages.browser.context.newPage();
    await pages.page.goto(`${pages.site.origin}/`);
    await formReady(pages.page);
    return pages.page;
  };
  return pages;
}

module.exports = { serveSite, launch, SiteFolder, PatienceMs, withLastSeen, formReady, batchEnded, freshPageEachTest };
