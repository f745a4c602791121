// The site as a whole: what the first load costs, the page offline after one
// visit, installable as an app, accessible, and its policy for other hosts.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { after, before, test } = require("node:test");

const { PatienceMs, batchEnded, formReady, launch, serveSite, SiteFolder, withLastSeen } = require("./page-harness.cjs");

// What the form and the identify box need before they work, and everything
// the service worker precaches, gzipped. The site's aim is 150 KB (make
// bench-web reports against it); it is about 101 KB without the batch module
// (about 195 KB: kept when a panel first fetches it), so what is held here is
// the size it has now, against its growing unnoticed.
const FirstLoadBudgetBytes = 64 * 1024;
const SiteCeilingBytes = 112 * 1024;
const BatchModule = ["kavrino-batch.js", "kavrino-batch.wasm"];

const gzippedSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// Waits until `condition` (run in the page) holds of the page's service
// worker; says how far the worker got if it never does.
function serviceWorkerUp(page, condition) {
  return withLastSeen(page, () => page.waitForFunction(condition, null, { polling: 100 }), async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return "no service worker registered";
    const state = (worker) => worker?.state ?? "none";
    return `service worker installing ${state(registration.installing)}, waiting ${state(registration.waiting)}, ` +
      `active ${state(registration.active)}; the page is ${navigator.serviceWorker.controller ? "" : "not "}controlled`;
  });
}

let site;
before(async () => {
  site = await serveSite();
});
after(() => site.close());

test("the form and the identify box work from the first load's budget; the whole site within its ceiling", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    await page.waitForSelector("#Identify[data-ready]");
    // The form marks kavrino-ready before it asks for the later panels' scripts.
    const fetched = await page.evaluate(() => {
      const ready = performance.getEntriesByName("kavrino-ready")[0].startTime;
      // A file asked for twice (the icon, by the manifest and the page) is fetched once.
      return [...new Set(["/", ...performance.getEntriesByType("resource")
        .filter((entry) => entry.startTime <= ready).map((entry) => new URL(entry.name).pathname)])];
    });
    const sizes = fetched.map((pathname) =>
      [pathname, gzippedSize(path.join(SiteFolder, pathname === "/" ? "index.html" : pathname.slice(1)))]);
    const total = sizes.reduce((sum, [, size]) => sum + size, 0);
    assert.ok(fetched.includes("/kavrino-core.wasm") && fetched.includes("/identify.js"), fetched.join(" "));
    assert.ok(!fetched.includes("/batch-panel.js"), "the batch panel is not part of the first load");
    assert.ok(total <= FirstLoadBudgetBytes,
      `first load ${total} bytes gzipped:\n${sizes.map((entry) => entry.join(" ")).join("\n")}`);

    // The site is what the service worker precaches; the batch module it keeps when first used.
    const worker = fs.readFileSync(path.join(SiteFolder, "service-worker.js"), "utf8");
    const precached = JSON.parse(worker.match(/^const PrecachedFiles = (\[.*\]);$/m)[1]);
    assert.deepEqual(JSON.parse(worker.match(/^const KeptWhenUsed = (\[.*\]);$/m)[1]), BatchModule);
    // "./" is index.html, counted once.
    const siteSizes = ["service-worker.js", ...precached.filter((name) => name !== "./")].map((name) =>
      [name, gzippedSize(path.join(SiteFolder, name))]);
    const siteTotal = siteSizes.reduce((sum, [, size]) => sum + size, 0);
    assert.ok(precached.includes("batch-panel.js") && !precached.some((name) => BatchModule.includes(name)),
      precached.join(" "));
    assert.ok(siteTotal <= SiteCeilingBytes,
      `the site ${siteTotal} bytes gzipped:\n${siteSizes.map((entry) => entry.join(" ")).join("\n")}`);
  } finally {
    await browser.close();
  }
});

// The capture panel's card stack (the batch module on the page's own thread): one read, its row.
async function captureReads(page) {
  await page.click("#CaptureInput");
  await page.keyboard.type("0012345678");
  await page.keyboard.press("Enter");
  await withLastSeen(page, () => page.waitForSelector('#CaptureRows > li[data-input="0012345678"][data-status="ok"][data-wg34="0012345678"]'),
    () => `capture: ${document.getElementById("CaptureCount").textContent}`);
}

// Whether the page's offline cache (the service worker's one cache) holds a file of the site.
const cachedOffline = (page, name) => page.evaluate(async (file) => {
  const names = await caches.keys();
  for (const cacheName of names) if (await (await caches.open(cacheName)).match(file)) return true;
  return false;
}, name);

async function runsOneCard(page) {
  await page.fill("#BatchPaste", "12345\n");
  await page.click("#BatchRun");
  await batchEnded(page);
  assert.equal(await page.getAttribute("#Batch", "data-status"), "0");
  assert.match(await page.textContent("#BatchPreview"), /00003039/);
}

// Waits until the page's one offline cache holds the batch module, both its files.
function batchModuleKept(page) {
  return withLastSeen(page, () => page.waitForFunction(async () => {
    const names = await caches.keys();
    const cache = names.length === 1 ? await caches.open(names[0]) : null;
    return Boolean(await cache?.match("kavrino-batch.js")) && Boolean(await cache?.match("kavrino-batch.wasm"));
  }, null, { polling: 100 }), async () => `caches: ${(await caches.keys()).join(" ")}`);
}

// Opened once and a list converted: the batch module is then kept with the rest.
async function openedAndBatchUsed(page, origin) {
  await page.goto(`${origin}/`);
  await formReady(page);
  // The service worker takes the page over once it has cached the site.
  await serviceWorkerUp(page, () => navigator.serviceWorker.controller !== null);
  assert.equal(await cachedOffline(page, "kavrino-batch.wasm"), false, "the batch module is not precached");
  await runsOneCard(page);
  await batchModuleKept(page);
}

// The page's scripts reach each other by their imports only: nothing of
// theirs is a name on the page's global object.
const pageGlobals = (page) => page.evaluate(() => Object.keys(self).filter((name) => /^kavrino/i.test(name)));

// A layout of the user's saved in the own layouts panel, and shown in its list.
async function savesLayout(page, name) {
  await page.fill("#LayoutText", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
  await page.fill("#LayoutName", name);
  await page.click("#LayoutSave");
  await withLastSeen(page, () => page.waitForFunction((wanted) =>
    [...document.querySelectorAll("#LayoutList .saved-name")].some((box) => box.value === wanted), name, { polling: 100 }),
  () => `layouts: '${document.getElementById("LayoutStatus").textContent}'`);
}

async function everyPanelWorks(page) {
  await page.click("#Button4");
  assert.equal(await page.inputValue("#Edit1"), "212287057");

  await page.waitForSelector("#Identify[data-ready]");
  await page.fill("#IdentifyInput", "2F623AE");
  await page.waitForSelector("#IdentifyResults .reading[data-format='H10301'][data-fc='123'][data-cn='4567']");
  await page.waitForSelector("#IdentifyResults .reading[data-format='custom'][data-parity='ok']");

  await page.fill("#LearnSamples", "2F623AE 123/4567\n2F623B0 123/4568\n2D30301 105/33152\n");
  await withLastSeen(page, () => page.waitForSelector("#LearnResults > li"),
    () => `learn: ${document.getElementById("Learn").dataset.state} '${document.getElementById("LearnStatus").textContent}'`);

  await runsOneCard(page);
  await captureReads(page);
}

test("served over HTTP, the page's scripts are modules, each importing what it uses, and every panel works", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    const scripts = await page.evaluate(() => [...document.scripts].map((script) => [script.type, new URL(script.src).pathname]));
    assert.deepEqual(scripts, [["module", "/kavrino.js"], ["module", "/identify.js"]]);
    // The later panels are modules too, imported once the form works.
    const modules = await page.evaluate(() => performance.getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname));
    for (const name of ["/later-panels.js", "/layouts.js", "/learn.js", "/batch-panel.js", "/capture.js", "/texts-later.js"]) {
      assert.ok(modules.includes(name), `${name} was not loaded: ${modules.join(" ")}`);
    }
    assert.deepEqual(await pageGlobals(page), []);
    await savesLayout(page, "served door");
    await everyPanelWorks(page);
  } finally {
    await browser.close();
  }
});

test("the page's modules import one another without a circle, the dynamic imports too", () => {
  const imports = new Map();
  for (const name of fs.readdirSync(SiteFolder).filter((file) => file.endsWith(".js"))) {
    const source = fs.readFileSync(path.join(SiteFolder, name), "utf8");
    imports.set(name, [...source.matchAll(/(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s*)"\.\/([\w.-]+\.js)"/g)]
      .map((match) => match[1]));
  }
  assert.ok(imports.get("kavrino.js").includes("later-panels.js"), JSON.stringify([...imports]));
  const done = new Set();
  const visit = (name, path) => {
    assert.ok(!path.includes(name), `a circle: ${[...path, name].join(" -> ")}`);
    if (done.has(name)) return;
    for (const next of imports.get(name) ?? []) visit(next, [...path, name]);
    done.add(name);
  };
  for (const name of imports.keys()) visit(name, []);
});

test("opened once and a list converted, every panel works with the network off: form, identify, own layouts, learn, batch, capture", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    // A layout of the user's, saved while online, stays on the device.
    await savesLayout(page, "offline door");
    await openedAndBatchUsed(page, site.origin);

    await browser.context.setOffline(true);
    await page.reload();
    await formReady(page);
    await everyPanelWorks(page);
    await browser.context.setOffline(false);
  } finally {
    await browser.close();
  }
});

test("offline before the batch module was ever fetched: the form and identify box work, the batch, learn and capture panels say why they cannot, and work once online", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    await serviceWorkerUp(page, () => navigator.serviceWorker.controller !== null);
    await browser.context.setOffline(true);
    await page.reload();
    await formReady(page);
    await page.click("#Button4");
    assert.equal(await page.inputValue("#Edit1"), "212287057");
    const notKept = "这部分程序还没有存到本设备上";
    await page.fill("#BatchPaste", "12345\n");
    await page.click("#BatchRun");
    await page.waitForFunction(() => !document.getElementById("BatchRun").disabled &&
      document.getElementById("BatchStatus").textContent !== "", null, { polling: 100 });
    assert.equal(await page.getAttribute("#Batch", "data-status"), "failed");
    assert.match(await page.textContent("#BatchStatus"), new RegExp(`^失败：${notKept}`));
    await page.fill("#LearnSamples", "2F623AE 123/4567\n2F623B0 123/4568\n");
    await page.waitForSelector("#Learn[data-state='lost']");
    assert.match(await page.textContent("#LearnStatus"), new RegExp(`^${notKept}`));
    await page.click("#CaptureInput");
    await page.keyboard.type("0012345678");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#Capture[data-error='stack']");
    assert.match(await page.textContent("#CaptureCount"), new RegExp(`^${notKept}`));
    await page.fill("#IdentifyInput", "2F623AE");
    await page.waitForSelector("#IdentifyResults .reading[data-format='H10301'][data-cn='4567']");

    await browser.context.setOffline(false);
    await runsOneCard(page);
  } finally {
    // The refused fetches of the module show up as console errors: those were asked for.
    browser.problems.splice(0, browser.problems.length);
    await browser.close();
  }
});

test("a list converted on the first visit, before the service worker took the page over, is kept for offline use too", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    // The worker is held back until the list has run.
    let releaseWorker;
    const listRan = new Promise((resolve) => { releaseWorker = resolve; });
    await browser.context.route("**/service-worker.js", async (route) => {
      await listRan;
      await route.continue();
    });
    await page.goto(`${site.origin}/`);
    await formReady(page);
    await runsOneCard(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
    releaseWorker();
    await serviceWorkerUp(page, () => navigator.serviceWorker.controller !== null);
    // Offline, the browser's own check for a newer worker would go through the route and fail aloud.
    await browser.context.unroute("**/service-worker.js");
    await batchModuleKept(page);

    await browser.context.setOffline(true);
    await page.reload();
    await formReady(page);
    await runsOneCard(page);
    await browser.context.setOffline(false);
  } finally {
    await browser.close();
  }
});

test("a new build's service worker keeps the batch module for a device that had kept it", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-site-"));
  fs.cpSync(SiteFolder, folder, { recursive: true });
  const served = await serveSite(folder);
  const browser = await launch();
  try {
    const page = await browser.page();
    await openedAndBatchUsed(page, served.origin);
    // The next build: another cache name, the same files.
    const workerFile = path.join(folder, "service-worker.js");
    const worker = fs.readFileSync(workerFile, "utf8");
    const oldName = JSON.parse(worker.match(/^const CacheName = (".*");$/m)[1]);
    fs.writeFileSync(workerFile, worker.replace(/^const CacheName = ".*";$/m, `const CacheName = "${oldName}-next";`));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await withLastSeen(page, () => page.waitForFunction(async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, `${oldName}-next`, { polling: 100 }), async () => `caches: ${(await caches.keys()).join(" ")}`);
    assert.equal(await cachedOffline(page, "kavrino-batch.wasm"), true);

    await browser.context.setOffline(true);
    await page.reload();
    await formReady(page);
    await runsOneCard(page);
    await browser.context.setOffline(false);
  } finally {
    await browser.close();
    served.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// A slow network: a module of the first load arrives after the core is
// ready. The later panels import what it exports, so they wait for it.
test("the later panels wait for a module of the first load when it arrives last", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.route("**/identify.js", async (route) => {
      await page.waitForFunction(() => document.getElementById("Form1")?.dataset.ready === "true", null, { polling: 20 });
      await route.continue();
    });
    await page.goto(`${site.origin}/`);
    await page.waitForSelector("#Form1[data-panels]");
    await page.waitForSelector("#Layouts #LayoutText");
    assert.equal(await page.getAttribute("#Capture", "lang"), "zh-CN");
  } finally {
    await browser.close();
  }
});

test("installable: chromium reports no installability errors", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    await serviceWorkerUp(page, async () => Boolean((await navigator.serviceWorker.getRegistration())?.active));
    const session = await browser.context.newCDPSession(page);
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(fs.readFileSync(path.join(SiteFolder, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.display, "standalone");
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes).sort(), ["192x192", "512x512"]);
  } finally {
    await browser.close();
  }
});

test("an axe-core audit of the page finds no violations, on a desktop and on a phone", async () => {
  const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  for (const options of [{}, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
    const browser = await launch(options);
    try {
      const page = await browser.page();
      await page.goto(`${site.origin}/`);
      await formReady(page);
      // The identify panel with its readings, one failing, and a parity bit selected.
      await page.waitForSelector("#Identify[data-ready]");
      await page.fill("#IdentifyInput", "2F623AF");
      await page.click('#IdentifyResults li[data-format="H10301"] summary');
      await page.click('#IdentifyResults li[data-format="H10301"] .bit[data-bit="26"]');
      // Evaluated by the browser's debugger, so the page's policy does not stop it.
      await page.evaluate(axeSource);
      // One exception, to one rule: the form's own red note (pure red on
      // the form's grey, 3.7:1) keeps the window's colours, which bind every
      // front-end. Any other node, or that note in another colour, is held
      // to the contrast rule like the rest.
      const redNotes = [...fs.readFileSync(path.join(SiteFolder, "form-layout.css"), "utf8")
        .matchAll(/^#(\w+) \{ color: rgb\(255, 0, 0\); \}$/gm)].map((match) => match[1]);
      assert.deepEqual(redNotes, ["Label4"], "the form has one red note, Label4");
      const violations = await page.evaluate(async (note) => {
        const results = await self.axe.run(document);
        const isTheRedNote = (node) => node.target.length === 1 && node.target[0] === `#${note}` &&
          node.any.some((check) => check.id === "color-contrast" && check.data?.fgColor === "#ff0000");
        return results.violations
          .map((violation) => violation.id !== "color-contrast" ? violation
            : { ...violation, nodes: violation.nodes.filter((node) => !isTheRedNote(node)) })
          .filter((violation) => violation.nodes.length > 0)
          .map((violation) => `${violation.id}: ${violation.nodes.map((node) =>
            `${node.target.join(" ")} (${node.any.map((check) => check.message).join("; ")})`).join(", ")}`);
      }, redNotes[0]);
      assert.deepEqual(violations, [], JSON.stringify(options));
    } finally {
      await browser.close();
    }
  }
});

test("the policy refuses scripts and requests to other hosts", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', "content");
    assert.match(policy, /default-src 'self'/);
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|https?:|\*/);
    const refused = await page.evaluate((patience) => new Promise((resolve) => {
      document.addEventListener("securitypolicyviolation", (event) => resolve(event.violatedDirective), { once: true });
      setTimeout(() => resolve(`no policy violation reported in ${patience} ms`), patience);
      const script = document.createElement("script");
      script.src = "https://elsewhere.example/x.js";
      document.head.append(script);
    }), PatienceMs);
    assert.match(refused, /script-src/);
  } finally {
    // The refused script shows up as a console error: that one was asked for.
    browser.problems.splice(0, browser.problems.length,
      ...browser.problems.filter((problem) => !problem.includes("elsewhere.example")));
    await browser.close();
  }
});

test("the one-file page opens from a file, its modules joined into one inline module, and every panel works", async () => {
  const onePage = process.env.KAVRINO_WEB_ONE_FILE;
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`file://${onePage}`);
    await formReady(page);
    assert.equal(await page.evaluate(() => document.querySelectorAll("script[src], link[href]").length), 0);
    // The scripts that run: one module; the others hold the batch worker and the wasm as data.
    assert.deepEqual(await page.evaluate(() => [...document.scripts].map((script) => script.type || "classic")),
      ["text/plain", "application/octet-stream", "application/octet-stream", "module"]);
    assert.deepEqual(await pageGlobals(page), []);
    await page.click("#Button4");
    assert.equal(await page.inputValue("#Edit1"), "212287057");
    await page.fill("#Edit1", "x");
    await page.click("#Button2");
    await page.locator("#ErrorBox").waitFor({ state: "visible" });
    assert.equal(await page.textContent("#ErrorBoxText"), "'x' is not a valid integer value.");
    await page.click("#ErrorBoxOk");
    await page.fill("#BatchPaste", "12345\n=1\n");
    await page.selectOption("#BatchFormat", "csv");
    await page.click("#BatchRun");
    await batchEnded(page);
    assert.equal(await page.getAttribute("#Batch", "data-status"), "1");
    assert.match(await page.textContent("#BatchPreview"), /00003039/);
    await captureReads(page);
    await savesLayout(page, "one-file door");
    await everyPanelWorks(page);
  } finally {
    await browser.close();
  }
});
