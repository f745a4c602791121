// The page's speed and size figures in Debian's chromium, each against its
// aim or as a ratio to its baseline in the same run:
// - start-up: navigation to the first conversion possible, against the load
//   event of the same navigation; aim 300 ms;
// - identify: a 64-bit frame typed into #IdentifyInput key by key (every
//   format a candidate), each keystroke from its input event to its results
//   and strips in the page, and to the next frame; aim 16 ms, worst and median;
// - first load: what the page fetched before the form and the identify box
//   work, gzipped; aim 60 KB; the whole site (what the service worker
//   precaches), gzipped; aim 150 KB; and apart, the batch module it keeps
//   when a panel first fetches it;
// - batch: 1,000,000 cards through the batch worker, driven with postMessage
//   as the panels drive it (a new worker each run), against the native
//   kavrino-cli on one core writing the same bytes to a file; aim 3x;
// - capture: 1,000 reads typed into #CaptureInput as a desk reader types
//   them, each from its Enter to its row in #CaptureRows (a row that shows
//   the read and its status), and to the next frame; aim 16 ms, worst and
//   median (a reader gives 2 a second; here each read follows the last row
//   drawn, which is faster);
// - export: 100,000 cards paired with 100,000 people to xlsx through the
//   page's runCli (cli-run.js), against the native kavrino-cli on one core
//   writing the same file (aim 3x); and native's xlsx against its CSV of the
//   same on two cores, the deflate on the second (aim 2x), and on one.
// It reports and does not judge: a slow machine gives slow figures, not a
// failure.
//
// NODE_PATH=... KAVRINO_WEB_SITE=... KAVRINO_NATIVE_CLI=... node page-bench.cjs
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { launch, serveSite, SiteFolder } = require("../../tests/web/page-harness.cjs");

// The one core the native runs are held to (KAVRINO_BENCH_CORE, 0 by
// default): a quiet one, when others are busy.
const NativeCore = process.env.KAVRINO_BENCH_CORE ?? "0";
// Two cores for the native exports that deflate beside their rows: the one and the next.
const NativeTwoCores = `${NativeCore},${Number(NativeCore) + 1}`;

const Rounds = 5;
const Cards = 1_000_000;
const BatchRuns = 4;  // the first in a page that has not run the module yet
const BatchArguments = ["--format", "csv"];
// A 64-bit frame: every format of 64 bits or fewer is a candidate as it grows.
const Frame64 = "9F3C5A7E12B4D068";
const FrameTypings = 3;
const KeystrokeAimMs = 16;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const gzipped = (name) => zlib.gzipSync(fs.readFileSync(path.join(SiteFolder, name)), { level: 9 }).length;

async function startUp(page, origin) {
  const ready = [];
  const loaded = [];
  for (let round = 0; round < Rounds; ++round) {
    await page.goto(`${origin}/`);
    await page.waitForSelector("#Form1[data-ready]");
    ready.push(await page.evaluate(() => performance.getEntriesByName("kavrino-ready")[0].startTime));
    loaded.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
  }
  console.log(`start-up: first conversion possible after ${median(ready).toFixed(1)} ms ` +
    `(load event ${median(loaded).toFixed(1)} ms; ratio ${(median(ready) / median(loaded)).toFixed(2)}); aim: 300 ms`);
}

async function sizes(page, origin) {
  await page.goto(`${origin}/`);
  await page.waitForSelector("#Form1[data-ready]");
  await page.waitForSelector("#Identify[data-ready]");
  const fetched = await page.evaluate(() => {
    const ready = performance.getEntriesByName("kavrino-ready")[0].startTime;
    return ["/", ...performance.getEntriesByType("resource")
      .filter((entry) => entry.startTime <= ready).map((entry) => new URL(entry.name).pathname)];
  });
  const firstLoad = fetched.map((pathname) => gzipped(pathname === "/" ? "index.html" : pathname.slice(1)));
  const firstTotal = firstLoad.reduce((sum, size) => sum + size, 0);
  console.log(`first load: ${kb(firstTotal)} gzipped in ${fetched.length} files ` +
    `(${fetched.map((name, index) => `${name.replace(/^\//, "") || "index.html"} ${kb(firstLoad[index])}`).join(", ")}); ` +
    `${(firstTotal / (60 * 1024)).toFixed(2)} of the aim: 60 KB`);

  const worker = fs.readFileSync(path.join(SiteFolder, "service-worker.js"), "utf8");
  const listed = (name) => JSON.parse(worker.match(new RegExp(`^const ${name} = (\\[.*\\]);$`, "m"))[1]);
  const site = ["service-worker.js", ...listed("PrecachedFiles").filter((name) => name !== "./")].map((name) => [name, gzipped(name)]);
  const siteTotal = site.reduce((sum, [, size]) => sum + size, 0);
  const whenUsed = listed("KeptWhenUsed").map((name) => [name, gzipped(name)]);
  const whenUsedTotal = whenUsed.reduce((sum, [, size]) => sum + size, 0);
  console.log(`whole site: ${kb(siteTotal)} gzipped in ${site.length} files, precached ` +
    `(the largest: ${[...site].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([name, size]) => `${name} ${kb(size)}`).join(", ")}); ` +
    `${(siteTotal / (150 * 1024)).toFixed(2)} of the aim: 150 KB; and kept when first used, the batch module: ` +
    `${kb(whenUsedTotal)} (${whenUsed.map(([name, size]) => `${name} ${kb(size)}`).join(", ")})`);
}

async function identify(page, origin) {
  await page.goto(`${origin}/`);
  await page.waitForSelector("#Identify[data-ready]");
  // Each input event's time, the last change under #IdentifyResults after it,
  // and the frame that follows that change.
  await page.evaluate(() => {
    const results = document.getElementById("IdentifyResults");
    self.benchKeys = [];
    addEventListener("input", (event) => {
      if (event.target.id !== "IdentifyInput") return;
      const key = { input: event.timeStamp, drawn: null, frame: null };
      self.benchKeys.push(key);
      requestAnimationFrame((frameTime) => { key.frame = frameTime; });
    }, true);
    new MutationObserver(() => {
      const key = self.benchKeys[self.benchKeys.length - 1];
      if (key) key.drawn = performance.now();
    }).observe(results, { childList: true, subtree: true, attributes: true, characterData: true });
  });
  for (let typing = 0; typing < FrameTypings; ++typing) {
    await page.fill("#IdentifyInput", "");
    await page.focus("#IdentifyInput");
    for (const digit of Frame64) {
      await page.keyboard.type(digit);
      // Until this keystroke's frame has come.
      await page.waitForFunction(() => self.benchKeys.at(-1)?.frame !== null);
    }
  }
  const keys = await page.evaluate(() => self.benchKeys.filter((key) => key.drawn !== null));
  const readings = await page.$$eval("#IdentifyResults [data-format]", (items) => items.length);
  const drawn = keys.map((key) => key.drawn - key.input);
  const framed = keys.map((key) => Math.max(key.frame, key.drawn) - key.input);
  console.log(`identify: ${keys.length} keystrokes of a 64-bit frame (the whole frame: ${readings} shown): ` +
    `results and strips drawn in ${median(drawn).toFixed(1)} ms median, ${Math.max(...drawn).toFixed(1)} ms worst; ` +
    `the next frame after ${median(framed).toFixed(1)} ms median, ${Math.max(...framed).toFixed(1)} ms worst; ` +
    `aim: ${KeystrokeAimMs} ms (worst ${(Math.max(...drawn) / KeystrokeAimMs).toFixed(2)} of it)`);
}

function nativeSeconds(cardsFile, outputFile, output) {
  const start = process.hrtime.bigint();
  const native = spawnSync("taskset", ["-c", NativeCore, process.env.KAVRINO_NATIVE_CLI, ...BatchArguments],
    { stdio: [fs.openSync(cardsFile, "r"), output === "file" ? fs.openSync(outputFile, "w") : "ignore", "pipe"] });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (native.status !== 0) throw new Error(`native kavrino-cli failed: ${native.stderr}`);
  return seconds;
}

async function batch(page, origin) {
  const lines = [];
  for (let card = 0; card < Cards; ++card) lines.push(String((card * 2654435761) % 4294967296));
  const input = lines.join("\n") + "\n";
  // Native: from a file to a file (the page too makes a file), pinned to one core.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-bench-"));
  const cardsFile = path.join(folder, "cards.txt");
  const outputFile = path.join(folder, "out.csv");
  fs.writeFileSync(cardsFile, input);
  let native;
  let nativeToNothing;
  let nativeBytes;
  try {
    native = median([0, 1, 2].map(() => nativeSeconds(cardsFile, outputFile, "file")));
    nativeBytes = fs.statSync(outputFile).size;
    nativeToNothing = median([0, 1, 2].map(() => nativeSeconds(cardsFile, outputFile, "ignore")));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }

  await page.goto(`${origin}/`);
  // The panels' scripts too: the run's output is joined as cli-run.js joins it.
  await page.waitForSelector("#Form1[data-ready][data-panels]");
  const runs = await page.evaluate(async ({ content, args, count }) => {
    const file = new File([content], "cards.txt", { type: "text/plain" });
    const { runOutput, startBatchWorker } = await import("/cli-run.js");
    const list = [];
    for (let run = 0; run < count; ++run) {
      const start = performance.now();
      const worker = startBatchWorker();
      const joined = runOutput();
      let started = 0;  // the first progress: the worker and its module up, the first slice read
      const done = await new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => {
          if (data.type === "progress" && started === 0) started = performance.now() - start;
          const message = joined(data);
          if (message?.type === "done") resolve(message);
        };
        worker.onerror = (event) => reject(new Error(event.message));
        worker.postMessage({ arguments: args, input: file });
      });
      list.push({ seconds: (performance.now() - start) / 1000, start: started / 1000, rowCode: done.runMilliseconds / 1000,
        bytes: done.outputBytes, held: done.output.size, status: done.status });
      worker.terminate();
    }
    return list;
  }, { content: input, args: BatchArguments, count: BatchRuns });
  if (runs.some((run) => run.status !== 0 || run.bytes !== nativeBytes || run.held !== nativeBytes))
    throw new Error(`a batch in the page gave ${JSON.stringify(runs)}, native kavrino-cli ${nativeBytes} bytes`);
  const first = runs[0];
  const later = median(runs.slice(1).map((run) => run.seconds));
  const laterRowCode = median(runs.slice(1).map((run) => run.rowCode));
  const rate = (seconds) => `${(Cards / seconds).toFixed(0)} lines/s`;
  console.log(`batch: ${Cards} cards to ${(first.bytes / 1e6).toFixed(0)} MB of csv; native kavrino-cli on one core ` +
    `${rate(native)} to a file (${rate(nativeToNothing)} to /dev/null)`);
  console.log(`batch: the row code alone in the worker: ${rate(first.rowCode)} on the first run, ` +
    `${rate(laterRowCode)} later (${(laterRowCode / native).toFixed(2)}x native)`);
  const ms = (seconds) => `${(seconds * 1000).toFixed(0)} ms`;
  console.log(`batch: a new worker's start (to its first progress: the module, the first slice read): ` +
    `${ms(first.start)} on the first run, ${ms(median(runs.slice(1).map((run) => run.start)))} later; ` +
    `the rest after the row code (the output joined in the page): ${ms(first.seconds - first.start - first.rowCode)} ` +
    `on the first run`);
  console.log(`batch: in the page, a new worker each run: the first run ${rate(first.seconds)} ` +
    `(${(first.seconds / native).toFixed(2)}x native), later runs ${rate(later)} (${(later / native).toFixed(2)}x); ` +
    `aim: within 3x`);
}

const CaptureReads = 1000;

// The capture panel starts its card stack when it is first used.
async function captureStarted(page) {
  await page.waitForSelector("#CaptureInput");
  await page.click("#CaptureInput");
  await page.waitForSelector("#Capture[data-ready]");
}

async function capture(page, origin) {
  await page.goto(`${origin}/`);
  await captureStarted(page);
  await page.evaluate(() => localStorage.removeItem("kavrino-capture"));
  await page.reload();
  await captureStarted(page);
  await page.selectOption("#CaptureModePick", "dec10");
  await page.fill("#CaptureIdle", "0");
  await page.dispatchEvent("#CaptureIdle", "change");
  // Each Enter's time and read, the time a row showing that read with its
  // status went in, and the frame after it.
  await page.evaluate(() => {
    self.benchReads = [];
    const field = document.getElementById("CaptureInput");
    field.addEventListener("keydown", (event) => {
      if (event.key === "Enter") self.benchReads.push({ typed: field.value, enter: event.timeStamp, drawn: null, frame: null });
    }, true);
    new MutationObserver((changes) => {
      const now = performance.now();
      for (const change of changes) {
        for (const row of change.addedNodes) {
          const read = self.benchReads.find((entry) => entry.drawn === null);
          if (!read || row.dataset?.input !== read.typed || !row.dataset.status) continue;
          read.drawn = now;
          requestAnimationFrame(() => { read.frame = performance.now(); });
        }
      }
    }).observe(document.getElementById("CaptureRows"), { childList: true });
  });
  await page.click("#CaptureInput");
  const typed = [];
  for (let read = 0; read < CaptureReads; ++read) {
    const card = String(12345678 + read * 7919).padStart(10, "0");
    typed.push(card);
    await page.keyboard.type(card, { delay: 5 });
    await page.keyboard.press("Enter");
    await page.waitForFunction((count) => self.benchReads.length === count && self.benchReads.at(-1).frame !== null,
      read + 1, { polling: "raf" });
  }
  const rows = await page.$$eval("#CaptureRows > li", (items) => items.map((item) => item.dataset.input));
  if (rows.join() !== typed.join()) throw new Error(`capture: ${rows.length} rows of ${typed.length} reads, or out of order`);
  const reads = await page.evaluate(() => self.benchReads);
  const drawn = reads.map((read) => read.drawn - read.enter);
  const framed = reads.map((read) => read.frame - read.enter);
  console.log(`capture: ${CaptureReads} reads typed at reader speed, each row drawn ${median(drawn).toFixed(1)} ms ` +
    `after its Enter median, ${Math.max(...drawn).toFixed(1)} ms worst; the next frame after ` +
    `${median(framed).toFixed(1)} ms median, ${Math.max(...framed).toFixed(1)} ms worst; aim: ${KeystrokeAimMs} ms ` +
    `(worst ${(Math.max(...drawn) / KeystrokeAimMs).toFixed(2)} of it)`);
  await page.evaluate(() => localStorage.removeItem("kavrino-capture"));
}

const ExportCards = 100_000;

function nativeExportSeconds(folder, args, cores = NativeCore) {
  const start = process.hrtime.bigint();
  const native = spawnSync("taskset", ["-c", cores, process.env.KAVRINO_NATIVE_CLI, ...args],
    { cwd: folder, stdio: [fs.openSync(path.join(folder, "cards.txt"), "r"), "ignore", "pipe"] });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (native.status !== 0) throw new Error(`native kavrino-cli failed: ${native.stderr}`);
  return seconds;
}

async function exportSpeed(page, origin) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-bench-export-"));
  const cards = Array.from({ length: ExportCards }, (_, i) => String((i * 2654435761) % 4294967296).padStart(10, "0"));
  const people = ["工号,姓名,部门", ...cards.map((_, i) => `${String(i + 1).padStart(6, "0")},员工${i + 1},部门${i % 40}`)];
  fs.writeFileSync(path.join(folder, "cards.txt"), cards.join("\n") + "\n");
  fs.writeFileSync(path.join(folder, "people.csv"), people.join("\r\n") + "\r\n");
  const args = (format) => ["--reader-mode", "dec10", "--people", "people.csv", "--format", format, "--columns", "wg34",
    "--header", "wg34=卡号", "--output", `out.${format}`];
  // The page against native on one core; native's xlsx against its CSV as
  // kavrino-cli runs on two cores, the deflate on the second, the exports
  // taking turns.
  const times = { xlsx: [], csv: [], xlsxTwo: [], csvTwo: [] };
  try {
    for (let run = 0; run < 5; ++run) {
      times.xlsx.push(nativeExportSeconds(folder, args("xlsx")));
      times.csv.push(nativeExportSeconds(folder, args("csv")));
      times.xlsxTwo.push(nativeExportSeconds(folder, args("xlsx"), NativeTwoCores));
      times.csvTwo.push(nativeExportSeconds(folder, args("csv"), NativeTwoCores));
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const [xlsx, csv, xlsxTwo, csvTwo] = ["xlsx", "csv", "xlsxTwo", "csvTwo"].map((name) => median(times[name]));
  await page.goto(`${origin}/`);
  await page.waitForSelector("#Form1[data-panels]");
  const runs = await page.evaluate(async ({ input, peopleText, list }) => {
    const { runCli } = await import("/cli-run.js");
    const times = [];
    for (let run = 0; run < 3; ++run) {
      const start = performance.now();
      const done = await runCli({ arguments: list, input: new Blob([input]), files: { "people.csv": peopleText } });
      if (done.status !== 0) throw new Error(`the page's export ended ${done.status}: ${await done.reports.text()}`);
      times.push((performance.now() - start) / 1000);
    }
    return times;
  }, { input: cards.join("\n") + "\n", peopleText: people.join("\r\n") + "\r\n", list: args("xlsx").slice(0, -2) });
  const inPage = median(runs);
  console.log(`export: ${ExportCards} cards with people to xlsx: native kavrino-cli on cores ${NativeTwoCores} ` +
    `${xlsxTwo.toFixed(3)} s, ${(xlsxTwo / csvTwo).toFixed(2)}x its csv (${csvTwo.toFixed(3)} s; aim: within 2x); ` +
    `on core ${NativeCore} ${xlsx.toFixed(3)} s, ${(xlsx / csv).toFixed(2)}x its csv (${csv.toFixed(3)} s); ` +
    `in the page ${inPage.toFixed(3)} s, ${(inPage / xlsx).toFixed(2)}x native on one core (aim: within 3x)`);
}

async function main() {
  const site = await serveSite();
  const browser = await launch();
  try {
    const page = await browser.page();
    page.setDefaultTimeout(0);
    // KAVRINO_BENCH_ONLY=capture,exportSpeed runs only those.
    const only = process.env.KAVRINO_BENCH_ONLY?.split(",");
    for (const [name, run] of Object.entries({ startUp, sizes, identify, batch, capture, exportSpeed })) {
      if (!only || only.includes(name)) await run(page, site.origin);
    }
  } finally {
    await browser.close();
    site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
