// The capture panel in a real chromium, as a desk reader uses it: the
// reader's mode set from one printed card, a stack typed at reader speed
// (keys a few milliseconds apart, Enter after each), every row's numbers
// against the native kavrino-cli in the same mode; the double read, the
// short read, the repeated card, a card the access system already has; the
// focus and input-method banners; a reload in the middle; undo, delete and
// read again; the export paired with a person list, read back by an
// independent reader and compared with kavrino-cli's own file.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test } = require("node:test");

const { runNative } = require("./native-cli.cjs");
const { PatienceMs, formReady, freshPageEachTest, launch, withLastSeen } = require("./page-harness.cjs");

const pages = freshPageEachTest();

// The card printed "0012345678 188,24910" (00 BC 61 4E), which a reader set
// to send its bytes reversed types as 4E61BC00.
const Printed = "0012345678 188,24910";
const ReversedHex = (value) => [0, 8, 16, 24].map((shift) => ((value >>> shift) & 0xff).toString(16).padStart(2, "0"))
  .join("").toUpperCase();
const KeyDelayMs = 5;

// Each test starts from an empty stack: the browser's storage kept none.
// Reads end at Enter only (an idle gap of 0): a busy machine may hold the
// simulated keys back longer than a reader's gap; the gap has a test of its own.
async function openCapture({ idleMs = 0 } = {}) {
  const page = await pages.open();
  await withLastSeen(page, () => page.waitForSelector("#Capture[data-ready]"),
    () => `capture: ${document.getElementById("CaptureCount")?.textContent}`);
  if (await page.getAttribute("#Capture", "data-rows") !== "0") {
    await page.click("#CaptureNew");
    await page.click("#CaptureNewClear");
    await page.waitForSelector('#Capture[data-rows="0"]');
  }
  if (await page.isVisible("#CapturePeopleForget")) await page.click("#CapturePeopleForget");
  await page.fill("#CapturePeopleText", "");
  await page.fill("#CaptureSample", "");
  await page.selectOption("#CaptureModePick", "");
  await page.fill("#CaptureIdle", String(idleMs));
  await page.dispatchEvent("#CaptureIdle", "change");
  return page;
}

// Types a read as a reader does: its keys, then Enter (or what `end` says).
async function readCard(page, typed, end = "Enter") {
  await page.keyboard.type(typed, { delay: KeyDelayMs });
  if (end === "CRLF") {
    await page.keyboard.press("Enter");
    await page.keyboard.insertText("\n");
  } else if (end) {
    await page.keyboard.press(end);
  }
}

async function rowsDrawn(page, count) {
  await withLastSeen(page, () => page.waitForFunction((wanted) =>
    document.querySelectorAll("#CaptureRows > li").length === wanted &&
    document.getElementById("Capture").dataset.rows === String(wanted), count, { polling: 20 }),
  () => `${document.querySelectorAll("#CaptureRows > li").length} rows`);
  return page.evaluate(() => Array.from(document.querySelectorAll("#CaptureRows > li"), (item) => ({ ...item.dataset })));
}

async function setModeFromSample(page) {
  await page.fill("#CaptureSample", Printed);
  await page.click("#CaptureInput");
  await readCard(page, "4E61BC00");
  await page.waitForSelector('#CaptureMode[data-mode="hex8-reversed"]');
}

// The native kavrino-cli's row for each read, in the same mode.
function nativeRows(reads, mode) {
  const result = runNative(["--reader-mode", mode, "--format", "jsonl"], { input: reads.map((read) => `${read}\n`).join("") });
  return result.stdout.toString().split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

// 200 reads as a stack gives them: cards in box order, and among them what
// readers and people do: a double read, a CR LF end, a read short of a
// digit, the first card again later, a card the access system has.
function stackOfReads() {
  const reads = [];
  const expected = [];
  for (let i = 0; expected.length < 200; ++i) {
    const card = 0x00bc614e + i;
    const typed = ReversedHex(card);
    if (i === 10) {
      reads.push({ typed, end: "Enter" }, { typed, end: "Enter", absorbed: true });  // the reader sends it twice
      expected.push({ status: "ok", doubleReads: "1" });
    } else if (i === 20) {
      reads.push({ typed, end: "CRLF" });
      expected.push({ status: "ok" });
    } else if (i === 30) {
      reads.push({ typed: typed.slice(1), end: "Enter" });  // a digit lost
      expected.push({ status: "misread" });
    } else if (i === 40) {
      reads.push({ typed: ReversedHex(0x00bc614e), end: "Enter" });  // the first card again
      expected.push({ status: "duplicate", repeats: "1" });
    } else if (i === 50) {
      reads.push({ typed: ReversedHex(0x00010203), end: "Enter" });  // in the access system's own list
      expected.push({ status: "known" });
    } else {
      reads.push({ typed, end: "Enter" });
      expected.push({ status: "ok" });
    }
  }
  return { reads, expected };
}

test("a stack at reader speed: one row a read, in order, each as the native kavrino-cli reads it", async () => {
  const page = await openCapture();
  await page.setInputFiles("#CaptureKnownFile", {
    name: "system.csv", mimeType: "text/csv", buffer: Buffer.from("工号,姓名,卡号\r\n1,李,0000066051\r\n"),
  });
  await page.waitForFunction(() => /1/.test(document.getElementById("CaptureKnownCount").textContent));
  await setModeFromSample(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll("#CaptureRows > li").length), 0,
    "the sample card is no row of the stack");

  const { reads, expected } = stackOfReads();
  for (const { typed, end } of reads) await readCard(page, typed, end);
  const rows = await rowsDrawn(page, expected.length);

  const rowReads = reads.filter((read) => !read.absorbed);
  assert.deepEqual(rows.map((row) => row.input), rowReads.map((read) => read.typed));
  const native = nativeRows(rowReads.map((read) => read.typed), "hex8-reversed");
  rows.forEach((row, i) => {
    assert.equal(row.index, String(i + 1));
    assert.equal(row.input, rowReads[i].typed, `row ${i + 1}`);
    assert.equal(row.status, expected[i].status, `row ${i + 1}: ${row.input}`);
    assert.equal(row.repeats, expected[i].repeats, `row ${i + 1}`);
    assert.equal(row.doubleReads, expected[i].doubleReads, `row ${i + 1}`);
    if (row.status === "misread") {
      assert.ok(native[i].error, `row ${i + 1}: the native CLI fails it too`);
      assert.equal(row.wg34, undefined);
    } else {
      assert.equal(row.wg34, native[i].wg34, `row ${i + 1}`);
      assert.equal(row.wg26, native[i].wg26, `row ${i + 1}`);
      assert.equal(Number(row.fc), Number(native[i].facility), `row ${i + 1}`);
      assert.equal(Number(row.cn), Number(native[i].card), `row ${i + 1}`);
    }
  });
  const counts = await page.textContent("#CaptureCount");
  assert.match(counts, /共 200 行：正常 197，重复 1，读错 1，已在系统中 1/);
});

test("a reload in the middle of a stack loses nothing; undo, delete and read again keep the order", async () => {
  let page = await openCapture();
  await setModeFromSample(page);
  const typed = [0, 1, 2, 3].map((i) => ReversedHex(0x00bc614e + i));
  for (const read of typed) await readCard(page, read);
  const before = await rowsDrawn(page, 4);
  // A read typed and the tab reloaded at once: kept before it was answered.
  await readCard(page, ReversedHex(0x00bc6152));
  await page.reload();
  await page.waitForSelector("#Capture[data-ready]");
  const after = await rowsDrawn(page, 5);
  assert.deepEqual(after.slice(0, 4), before);
  assert.equal(after[4].input, ReversedHex(0x00bc6152));
  assert.equal(await page.getAttribute("#CaptureMode", "data-mode"), "hex8-reversed");

  await page.click("#CaptureUndo");
  assert.deepEqual((await rowsDrawn(page, 4)).map((row) => row.input), typed);
  await page.click('#CaptureRows > li[data-index="2"] button.remove');
  assert.deepEqual((await rowsDrawn(page, 3)).map((row) => row.input), [typed[0], typed[2], typed[3]]);
  await page.click('#CaptureRows > li[data-index="1"] button.again');
  await readCard(page, ReversedHex(0x00bc614e).slice(2));  // a short read in its place: a misread row 1
  await page.waitForSelector('#CaptureRows > li[data-index="1"][data-status="misread"]');
  const replaced = await rowsDrawn(page, 3);
  assert.deepEqual(replaced.map((row) => row.input), [ReversedHex(0x00bc614e).slice(2), typed[2], typed[3]]);
  page = await pages.open();
  await page.waitForSelector("#Capture[data-ready]");
  assert.deepEqual(await rowsDrawn(page, 3), replaced, "another tab opened later finds the same stack");

  // A new stack asks first.
  await page.click("#CaptureNew");
  await page.waitForSelector("#CaptureNewConfirm:not([hidden])");
  await page.click("#CaptureNewCancel");
  await rowsDrawn(page, 3);
  await page.click("#CaptureNew");
  await page.click("#CaptureNewClear");
  await rowsDrawn(page, 0);
});

test("each read is drawn with its status and kept in the browser's storage in the task of its Enter", async () => {
  const page = await openCapture();
  await page.selectOption("#CaptureModePick", "dec10");
  await page.click("#CaptureInput");
  await readCard(page, "0012345678");
  await rowsDrawn(page, 1);
  // Each Enter dispatched and the page looked at before anything else runs:
  // no later task, frame or message may be what draws or keeps the read.
  const seen = await page.evaluate(() => {
    const field = document.getElementById("CaptureInput");
    return ["0012345679", "0012345679", "12345"].map((typed) => {
      field.value = typed;
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
      const { index, input, status, doubleReads, wg34 } = document.querySelector("#CaptureRows > li:last-child").dataset;
      const keptLines = JSON.parse(localStorage.getItem("kavrino-capture")).reads.trimEnd().split("\n");
      return { rows: document.querySelectorAll("#CaptureRows > li").length, index, input, status, doubleReads, wg34,
        keptLines: keptLines.length, keptLast: keptLines.at(-1).split("\t").slice(1) };
    });
  });
  assert.deepEqual(seen, [
    { rows: 2, index: "2", input: "0012345679", status: "ok", doubleReads: undefined, wg34: "0012345679",
      keptLines: 2, keptLast: ["0012345679"] },
    // The reader's double read, absorbed into its row: one line, with the second read's time.
    { rows: 2, index: "2", input: "0012345679", status: "ok", doubleReads: "1", wg34: "0012345679",
      keptLines: 2, keptLast: ["0012345679", seen[1].keptLast[1]] },
    { rows: 3, index: "3", input: "12345", status: "misread", doubleReads: undefined, wg34: undefined,
      keptLines: 3, keptLast: ["12345"] },
  ]);
  assert.match(seen[1].keptLast[1], /^\d+$/);
});

// A browser of its own, without the service worker, so that the module's
// wasm can be held back on its way to the page.
test("reads typed while the card stack loads are kept at once, and land in order, also in the next tab", async () => {
  const browser = await launch({ serviceWorkers: "block" });
  const releases = new Map();  // each page's held requests for the wasm
  const holdStack = (page) => {
    releases.set(page, []);
    return page.route("**/kavrino-batch.wasm", async (route) => {
      await new Promise((resolve) => releases.get(page).push(resolve));
      await route.continue().catch(() => {});  // its page may be closed by then
    });
  };
  const releaseAll = () => {
    for (const held of releases.values()) held.splice(0).forEach((release) => release());
  };
  const keptPending = (page) => page.evaluate(() =>
    (JSON.parse(localStorage.getItem("kavrino-capture") ?? "{}").pending ?? []).map(([, typed]) => typed));
  try {
    const first = await browser.page();
    await holdStack(first);
    await first.goto(`${pages.site.origin}/`);
    await formReady(first);
    await first.waitForSelector("#Capture[data-ready]");
    await first.click("#CaptureInput");
    const typed = ["0012345678", "0012345679", "0012345680"];
    for (const read of typed.slice(0, 2)) await readCard(first, read);
    await withLastSeen(first, () => first.waitForFunction(() =>
      JSON.parse(localStorage.getItem("kavrino-capture") ?? "{}").pending?.length === 2, null, { polling: 20 }),
    () => localStorage.getItem("kavrino-capture"));
    assert.deepEqual(await keptPending(first), typed.slice(0, 2));
    assert.equal(await first.locator("#CaptureRows > li").count(), 0, "no row before the stack is there");

    // The first tab never got its stack; the next one, also held back, is
    // given a third read before the module comes.
    const next = await browser.context.newPage();
    await holdStack(next);
    await next.goto(`${pages.site.origin}/`);
    await formReady(next);
    await next.click("#CaptureInput");
    await readCard(next, typed[2]);
    await withLastSeen(next, () => next.waitForFunction(() =>
      JSON.parse(localStorage.getItem("kavrino-capture")).pending.length === 3, null, { polling: 20 }),
    () => localStorage.getItem("kavrino-capture"));
    await first.close();
    for (const end = Date.now() + PatienceMs; releases.get(next).length === 0;) {
      assert.ok(Date.now() < end, "the next tab never asked for the module's wasm");
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    releaseAll();
    await next.waitForSelector("#Capture[data-ready]");
    const rows = await rowsDrawn(next, 3);
    assert.deepEqual(rows.map((row) => [row.index, row.input, row.status]),
      typed.map((read, i) => [String(i + 1), read, "ok"]));
    assert.deepEqual(await keptPending(next), []);
    assert.equal((await next.evaluate(() => JSON.parse(localStorage.getItem("kavrino-capture")).reads))
      .trimEnd().split("\n").map((line) => line.split("\t")[1]).join(), typed.join());
  } finally {
    releaseAll();
    await browser.close();
  }
});

test("a known-cards list kept by an earlier page with the reads is still used, and now kept apart from them", async () => {
  let page = await openCapture();
  await page.evaluate(() => {
    localStorage.removeItem("kavrino-capture-known");
    localStorage.setItem("kavrino-capture", JSON.stringify({ reads: "", pending: [], mode: "dec10", sampleUsed: true,
      idleMs: 0, sound: true, known: "工号,卡号\r\n1,0012345678\r\n" }));
  });
  await page.reload();
  await page.waitForSelector("#Capture[data-ready]");
  await page.click("#CaptureInput");
  await page.waitForFunction(() => /1/.test(document.getElementById("CaptureKnownCount").textContent));
  await readCard(page, "0012345678");
  await readCard(page, "0012345679");
  assert.deepEqual((await rowsDrawn(page, 2)).map((row) => row.status), ["known", "ok"]);
  const stored = await page.evaluate(() => ({ kept: JSON.parse(localStorage.getItem("kavrino-capture")),
    known: localStorage.getItem("kavrino-capture-known") }));
  assert.equal(stored.known, "工号,卡号\r\n1,0012345678\r\n");
  assert.equal(stored.kept.known, undefined, "the reads are written without the list");
  page = await pages.open();
  await page.waitForSelector("#Capture[data-ready]");
  assert.deepEqual((await rowsDrawn(page, 2)).map((row) => row.status), ["known", "ok"]);
  await page.evaluate(() => localStorage.removeItem("kavrino-capture-known"));
});

test("the banners: the focus lost, an input method composing; full-width reads read as ASCII", async () => {
  const page = await openCapture();
  await page.click("#CaptureInput");
  assert.equal(await page.isHidden("#CaptureBanner"), true);
  await page.click("#CaptureHeading");
  await page.waitForSelector('#Capture[data-banner="focus"] #CaptureBanner:not([hidden])');
  assert.match(await page.textContent("#CaptureBanner"), /读卡框没有焦点/);
  await page.click("#CaptureBanner");  // the banner takes the user back
  await page.waitForFunction(() => document.activeElement.id === "CaptureInput" &&
    document.getElementById("CaptureBanner").hidden);

  await page.dispatchEvent("#CaptureInput", "compositionstart");
  await page.waitForSelector('#Capture[data-banner="composing"]');
  assert.match(await page.textContent("#CaptureBanner"), /输入法/);
  await page.dispatchEvent("#CaptureInput", "compositionend");
  await page.waitForFunction(() => document.getElementById("CaptureBanner").hidden);

  // Without a mode: a full-width WG34 number, as an input method types it, is the card.
  await page.keyboard.insertText("００１２３４５６７８");
  await page.keyboard.press("Enter");
  const [row] = await rowsDrawn(page, 1);
  assert.equal(row.status, "ok");
  assert.equal(row.wg34, "0012345678");
  assert.equal(row.input, "００１２３４５６７８");
  assert.match(await page.textContent("#CaptureRows > li"), /全角字符按半角读/);

  // A paste far longer than any read is refused whole, and nothing hangs.
  await page.keyboard.insertText("1".repeat(100000));
  await page.keyboard.press("Enter");
  await page.waitForSelector('#Capture[data-banner="tooLong"]');
  await rowsDrawn(page, 1);
});

test("the idle gap ends a read that has no Enter; both languages say every word", async () => {
  const page = await openCapture({ idleMs: 300 });
  await page.click("#CaptureInput");
  await page.keyboard.insertText("0012345678");
  await rowsDrawn(page, 1);
  await page.click("#LanguageSwitch");
  const english = await page.evaluate(() => document.getElementById("Capture").innerText);
  assert.match(english, /Enrol a stack of cards/);
  assert.match(english, /1 rows: 1 ok/);
  assert.deepEqual(english.split("\n").filter((line) => /[\u4e00-\u9fff]/.test(line)), [], "no Chinese left on the English panel");
  assert.doesNotMatch(english, /\bcapture[A-Z_]\w*/, "no text key shown in place of its words");
  await page.click("#LanguageSwitch");
  const chinese = await page.evaluate(() => document.getElementById("Capture").innerText);
  assert.doesNotMatch(chinese, /\bcapture[A-Z_]\w*/);
  assert.equal(await page.getAttribute("#Capture", "lang"), "zh-CN");
});

// --- The export ---------------------------------------------------------

const Python = "/usr/bin/python3";

function sheetCells(file) {
  const script = [
    "import json, sys, openpyxl",
    "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]",
    "print(json.dumps([[{'value': c.value, 'type': c.data_type} for c in row] for row in sheet.iter_rows()]))",
  ].join("\n");
  return JSON.parse(childProcess.execFileSync(Python, ["-c", script, file]).toString());
}

function zipParts(file) {
  const script = [
    "import json, sys, zipfile",
    "z = zipfile.ZipFile(sys.argv[1])",
    "print(json.dumps({n: z.read(n).hex() for n in z.namelist()}))",
  ].join("\n");
  return JSON.parse(childProcess.execFileSync(Python, ["-c", script, file]).toString());
}

async function exported(page) {
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: PatienceMs }), page.click("#CaptureExport")]);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-capture-")), download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

test("the export paired with a GBK person list: the xlsx keeps every zero and is kavrino-cli's own file", async () => {
  const page = await openCapture();
  await setModeFromSample(page);
  const typed = [0x00bc614e, 0x0000162e, 0x00bc6150].map(ReversedHex);
  for (const read of typed) await readCard(page, read);
  await rowsDrawn(page, 3);

  const people = childProcess.execFileSync(Python, ["-c",
    "import sys; sys.stdout.buffer.write('工号,姓名,部门\\r\\n001,李明,财务\\r\\n002,张三,人事\\r\\n003,王五,财务\\r\\n'.encode('gbk'))"]);
  await page.setInputFiles("#CapturePeopleFile", { name: "people.csv", mimeType: "text/csv", buffer: people });
  await page.waitForSelector('#Capture[data-pairing="match"]');
  assert.equal(await page.locator("#CapturePairs tr").count(), 4);

  await page.selectOption("#CaptureExportShape", "wg34");
  await page.selectOption("#CaptureExportFormat", "xlsx");
  const file = await exported(page);
  assert.match(path.basename(file), /\.xlsx$/);
  const cells = sheetCells(file);
  assert.deepEqual(cells.map((row) => row.map((cell) => cell.value)), [
    ["工号", "姓名", "部门", "卡号", "错误"],
    ["001", "李明", "财务", "0012345678", null],
    ["002", "张三", "人事", "0000005678", null],
    ["003", "王五", "财务", "0012345680", null],
  ].map((row) => row.slice(0, cells[0].length)));
  for (const row of cells.slice(1)) assert.equal(row[3].type, "s", "card numbers are text cells");

  // kavrino-cli, natively, over the same reads, people and choices.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-capture-native-"));
  fs.writeFileSync(path.join(folder, "people.csv"), people);
  const command = (await page.textContent("#CaptureCommand")).split(" ");
  const argumentsShown = command.slice(1, command.indexOf("--output")).map((argument) => argument.replace(/^'|'$/g, ""));
  const result = runNative([...argumentsShown, "--output", "native.xlsx"],
    { input: typed.map((read) => `${read}\n`).join(""), folder });
  assert.equal(result.status, 0, result.stderr.toString());
  assert.deepEqual(zipParts(file), zipParts(path.join(folder, "native.xlsx")), "every part byte for byte");

  // The CSV for Excel: byte for byte.
  await page.selectOption("#CaptureExportFormat", "csvBom");
  const csv = await exported(page);
  const shownCsv = (await page.textContent("#CaptureCommand")).split(" ");
  const csvArguments = shownCsv.slice(1, shownCsv.indexOf("--output")).map((argument) => argument.replace(/^'|'$/g, ""));
  const nativeCsv = runNative(csvArguments, { input: typed.map((read) => `${read}\n`).join(""), folder });
  assert.deepEqual(fs.readFileSync(csv), nativeCsv.stdout);
  assert.equal(fs.readFileSync(csv).subarray(0, 3).toString("hex"), "efbbbf");
});

// The shown command with the page's file names, as arguments for the native run.
async function shownArguments(page) {
  const words = (await page.textContent("#CaptureCommand")).split(" ");
  return words.slice(1, words.indexOf("--output")).map((word) => word.replace(/^'|'$/g, ""));
}

const chosenColumns = (page) => page.evaluate(() =>
  Array.from(document.querySelectorAll('#CaptureColumns li[data-chosen="true"]'), (item) => item.dataset.column));

test("an export of one's own: columns chosen and ordered, a card given to another person, saved, shared by link", async () => {
  const page = await openCapture();
  await setModeFromSample(page);
  const typed = [0x00bc614e, 0x0000162e, 0x00bc6150].map(ReversedHex);
  for (const read of typed) await readCard(page, read);
  await rowsDrawn(page, 3);

  // Four people and three cards: the one left without a card is named.
  const people = Buffer.from("工号,姓名,部门\r\n001,李明,财务\r\n002,张三,人事\r\n003,王五,财务\r\n004,赵六,后勤\r\n");
  await page.setInputFiles("#CapturePeopleFile", { name: "people.csv", mimeType: "text/csv", buffer: people });
  await withLastSeen(page, () => page.waitForFunction(() =>
    /4 人，3 张卡.*004, 赵六/.test(document.getElementById("CapturePairing").textContent)),
  () => document.getElementById("CapturePairing").textContent);
  assert.equal(await page.getAttribute("#Capture", "data-pairing"), "differ");

  await page.selectOption("#CaptureExportShape", "wg34");
  await page.waitForFunction(() => document.querySelectorAll('#CaptureColumns li[data-column="person:部门"]').length === 1);
  assert.deepEqual(await chosenColumns(page), ["person:工号", "person:姓名", "person:部门", "wg34"]);
  const item = (column) => `#CaptureColumns li[data-column="${column}"]`;
  await page.uncheck(`${item("person:部门")} input[type=checkbox]`);
  await page.uncheck(`${item("wg34")} input[type=checkbox]`);
  await page.check(`${item("facility_card")} input[type=checkbox]`);
  await page.click(`${item("facility_card")} .up`);
  await page.click(`${item("facility_card")} .up`);
  await page.click(`${item("person:工号")} .down`);
  assert.deepEqual(await chosenColumns(page), ["facility_card", "person:姓名", "person:工号"]);
  await page.fill("#CaptureHeader_facility_card", "门禁卡号");
  assert.equal(await page.inputValue("#CaptureExportShape"), "");

  // The third card belongs to the first person: it takes the first place.
  await page.fill("#CaptureGiveCard", "3");
  await page.selectOption("#CaptureGivePerson", "1");
  await page.click("#CaptureGive");
  await page.waitForFunction((first) => document.querySelector("#CaptureRows > li")?.dataset.input === first, typed[2]);
  const reordered = [typed[2], typed[0], typed[1]];
  assert.deepEqual((await rowsDrawn(page, 3)).map((row) => row.input), reordered);

  await page.selectOption("#CaptureExportFormat", "csv");
  await page.fill("#CaptureExportName", "门禁模板");
  await page.click("#CaptureExportSave");
  await page.waitForFunction(() => document.getElementById("CaptureExportShape").selectedOptions[0]?.text === "门禁模板");
  const csv = fs.readFileSync(await exported(page));
  assert.equal(csv.toString(), "门禁卡号,姓名,工号,错误\r\n188:24912,李明,001,\r\n188:24910,张三,002,\r\n000:05678,王五,003,\r\n");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-capture-own-"));
  fs.writeFileSync(path.join(folder, "people.csv"), people);
  const native = runNative(await shownArguments(page), { input: reordered.map((read) => `${read}\n`).join(""), folder });
  assert.deepEqual(native.stdout, csv, "kavrino-cli writes the same bytes");
  assert.equal(native.status, 1, "one person has no card");

  // Shared: the link brings the same export back into a browser without it.
  const link = await page.getAttribute("#CaptureExportLink", "href");
  await page.click("#CaptureExportDelete");
  await page.waitForFunction(() => !Array.from(document.getElementById("CaptureExportShape").options).some((option) => option.text === "门禁模板"));
  await page.goto(link);
  await page.waitForSelector("#CaptureLinkConfirm:not([hidden])");
  assert.match(await page.textContent("#CaptureLinkQuestion"), /门禁模板.*门禁卡号, 姓名, 工号/);
  await page.click("#CaptureLinkAdd");
  await page.waitForFunction(() => document.getElementById("CaptureExportShape").selectedOptions[0]?.text === "门禁模板");
  await page.waitForFunction(() => document.querySelectorAll('#CaptureColumns li[data-column="person:部门"]').length === 1);
  assert.deepEqual(await chosenColumns(page), ["facility_card", "person:姓名", "person:工号"]);
  assert.equal(await page.inputValue("#CaptureHeader_facility_card"), "门禁卡号");
  assert.doesNotMatch(page.url(), /#/, "the link is asked once");

  // A link cut short or edited by hand adds nothing and says so.
  await page.goto(`${link.split("#")[0]}#capture-export=%7B%22name%22%3A%22x%22`);
  await page.waitForFunction(() => /损坏/.test(document.getElementById("CaptureExportSaved").textContent));
  assert.equal(await page.isHidden("#CaptureLinkConfirm"), true);
  await page.selectOption("#CaptureExportShape", "wg34");
});

test("an axe-core audit of the panel, with rows of every status and the banner up, finds no violations", async () => {
  const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  const page = await openCapture();
  await setModeFromSample(page);
  for (const read of ["4E61BC00", "4E61BC0", "4E61BC00"]) await readCard(page, read);
  await rowsDrawn(page, 3);
  await page.click("#CaptureHeading");
  await page.waitForSelector("#CaptureBanner:not([hidden])");
  // Evaluated by the browser's debugger, so the page's policy does not stop it.
  await page.evaluate(axeSource);
  for (const phone of [false, true]) {
    if (phone) await page.setViewportSize({ width: 390, height: 844 });
    const violations = await page.evaluate(async () => (await self.axe.run("#Capture")).violations
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`));
    assert.deepEqual(violations, [], phone ? "phone" : "desktop");
  }
});
