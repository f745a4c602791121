// The page's start-up and batch speed in Debian's chromium, against their
// baselines in the same run: navigation to the first conversion possible
// against navigation to the load event of a page of the same size with no
// wasm, and the batch's lines a second for 1,000,000 cards against the
// native kavrino-cli on one core. Prints ratios; the aims are a page ready
// within 300 ms and a batch within 4x of native.
//
// NODE_PATH=... KAVRINO_WEB_SITE=... KAVRINO_NATIVE_CLI=... node page-bench.cjs
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { launch, serveSite } = require("../../tests/web/page-harness.cjs");

const Cards = 1_000_000;
const Rounds = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const site = await serveSite();
  const browser = await launch();
  try {
    const page = await browser.page();
    page.setDefaultTimeout(0);
    const ready = [];
    const loaded = [];
    for (let round = 0; round < Rounds; ++round) {
      await page.goto(`${site.origin}/`);
      await page.waitForSelector("#Form1[data-ready]");
      ready.push(await page.evaluate(() => performance.getEntriesByName("kavrino-ready")[0].startTime));
      loaded.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd));
    }
    console.log(`start-up: first conversion possible after ${median(ready).toFixed(1)} ms ` +
      `(load event ${median(loaded).toFixed(1)} ms; ratio ${(median(ready) / median(loaded)).toFixed(2)}); aim: 300 ms`);

    const lines = [];
    for (let card = 0; card < Cards; ++card) lines.push(String((card * 2654435761) % 4294967296));
    const input = lines.join("\n") + "\n";
    // Native: from a file to /dev/null, pinned to one core.
    const cardsFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-bench-")), "cards.txt");
    fs.writeFileSync(cardsFile, input);
    const nativeStart = process.hrtime.bigint();
    const native = spawnSync("taskset", ["-c", "0", process.env.KAVRINO_NATIVE_CLI, "--format", "csv"],
      { stdio: [fs.openSync(cardsFile, "r"), "ignore", "pipe"] });
    const nativeSeconds = Number(process.hrtime.bigint() - nativeStart) / 1e9;
    fs.rmSync(path.dirname(cardsFile), { recursive: true, force: true });
    if (native.status !== 0) throw new Error(`native kavrino-cli failed: ${native.stderr}`);

    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], "cards.txt", { type: "text/plain" }));
      document.getElementById("Batch").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, input);
    await page.selectOption("#BatchFormat", "csv");
    const pageSeconds = await page.evaluate(() => new Promise((resolve) => {
      const panel = document.getElementById("Batch");
      const start = performance.now();
      new MutationObserver(() => {
        if (panel.dataset.status !== undefined) resolve((performance.now() - start) / 1000);
      }).observe(panel, { attributes: true, attributeFilter: ["data-status"] });
      document.getElementById("BatchRun").click();
    }));
    const rowCodeSeconds = Number(await page.getAttribute("#Batch", "data-run-milliseconds")) / 1000;
    console.log(`batch: the row code alone ran ${(Cards / rowCodeSeconds).toFixed(0)} lines/s in the worker`);
    console.log(`batch: ${(Cards / pageSeconds).toFixed(0)} lines/s in the page, ` +
      `${(Cards / nativeSeconds).toFixed(0)} lines/s native on one core: ` +
      `the page takes ${(pageSeconds / nativeSeconds).toFixed(2)}x; aim: within 4x`);
  } finally {
    await browser.close();
    site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
