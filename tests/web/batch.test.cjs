// The batch panel in a real chromium: its choices in plain words, the
// presets, a paste, an opened file and a dropped file, each downloaded and
// compared byte for byte with what the native kavrino-cli writes for the
// command line the panel shows; the preview; cancel; files that are huge,
// hold NUL bytes or are not text; the words of every choice in both languages.
"use strict";

const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test } = require("node:test");

const { PatienceMs, SiteFolder, batchEnded, formReady, freshPageEachTest, launch, withLastSeen } =
  require("./page-harness.cjs");
const { siteChoices } = require("./cli-choices.cjs");
const { runNative, streamNative } = require("./native-cli.cjs");

const pages = freshPageEachTest();
let page;

async function openPage() {
  page = await pages.open();
}

function nativeOutput(args, input, cwd) {
  const result = runNative(args, { input, folder: cwd });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString("utf8") };
}

// The arguments of the command line the panel shows (a shell's words: blanks
// split them, '...' quotes, '\'' is a quote), and the file it reads, if any.
async function shownCommand() {
  const line = await page.textContent("#BatchCommand");
  assert.match(line, /^kavrino-cli /);
  const words = [];
  let word = null;
  for (let at = "kavrino-cli ".length; at < line.length; ++at) {
    const character = line[at];
    if (character === " ") {
      if (word !== null) words.push(word);
      word = null;
    } else if (character === "'") {
      const end = line.indexOf("'", at + 1);
      word = (word ?? "") + line.slice(at + 1, end);
      at = end;
    } else if (character === "\\") {
      word = (word ?? "") + line[++at];
    } else {
      word = (word ?? "") + character;
    }
  }
  if (word !== null) words.push(word);
  const from = words.indexOf("<");
  return from < 0 ? { args: words, file: null } : { args: words.slice(0, from), file: words[from + 1] };
}

// Runs the batch as chosen and returns what the page offers for download.
async function runAndDownload() {
  await page.click("#BatchRun");
  await batchEnded(page);
  const status = await page.getAttribute("#Batch", "data-status");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#BatchDownload")]);
  const file = await download.path();
  return { status: Number(status), bytes: fs.readFileSync(file), name: download.suggestedFilename(),
    reports: await page.textContent("#BatchReports") };
}

// The download against the native kavrino-cli run on the command line shown.
async function assertSameAsShown(input, cwd) {
  const { args } = await shownCommand();
  const result = await runAndDownload();
  const expected = nativeOutput(args, input, cwd);
  assert.equal(result.status, expected.status, `kavrino-cli ${args.join(" ")}: exit status`);
  assert.ok(result.bytes.equals(expected.stdout), `kavrino-cli ${args.join(" ")}: the download differs`);
  // The page keeps the first 64 KB of the reports.
  if (expected.stderr.length < 60_000) assert.equal(result.reports, expected.stderr);
  else assert.ok(expected.stderr.startsWith(result.reports.slice(0, 60_000)), "the reports differ");
  return { args, result };
}

const Mixed = [
  "12345", "4294967295", "$FF", "abc", "=1+2", "@cmd", "-3", "卡号", "0C A7 3E 51", "", "  77  ",
  "\u202Eevil", "a,b\"c", "9".repeat(300),
].join("\n") + "\n";

test("a pasted list: the download is kavrino-cli's bytes, the preview its first rows", async () => {
  await openPage();
  await page.fill("#BatchPaste", Mixed);
  assert.equal(await page.textContent("#BatchCommand"), "kavrino-cli --from wg34 --format csv");
  const { result } = await assertSameAsShown(Buffer.from(Mixed, "utf8"));
  assert.equal(result.name, "kavrino.csv");
  const expected = nativeOutput(["--from", "wg34", "--format", "csv"], Buffer.from(Mixed, "utf8"));
  // The header in the page's language, each with the CLI's column id beside it.
  const header = await page.$$eval("#BatchPreview tr:first-child th", (cells) => cells.map((cell) =>
    [cell.dataset.column ?? cell.textContent, cell.querySelector("span")?.textContent, cell.querySelector("code.cli")?.textContent]));
  const ids = expected.stdout.toString("utf8").split("\r\n")[0].split(",");
  const words = await page.evaluate(async (columns) => {
    const { Texts } = await import("/texts.js");
    return columns.map((id) => (Texts[`batch:--columns=${id}`] ?? Texts[`batchColumn_${id}`])?.zh);
  }, ids);
  assert.ok(words.every(Boolean), `${ids}: a column without words`);
  assert.deepEqual(header, ids.map((id, index) => [id, words[index], id]));
  const firstRow = await page.$$eval("#BatchPreview tr:nth-child(2) td", (cells) => cells.map((cell) => cell.textContent));
  assert.equal(firstRow[0], "12345");
});

test("an opened file with NUL bytes, CRLF and bytes that are not text, and choices made by hand", async () => {
  await openPage();
  const content = Buffer.concat([
    Buffer.from("\uFEFF0C A7 3E 51\r\n00 00 30 39\r\n", "utf8"),
    Buffer.from([0x31, 0x00, 0x32, 0x0d, 0x0a, 0xff, 0xfe, 0x0a]),
    Buffer.from("GG\n1234567\n", "ascii"),
  ]);
  await page.setInputFiles("#BatchFile", { name: "cards.csv", mimeType: "text/csv", buffer: content });
  // Said at once, before any run.
  await page.waitForSelector("#BatchFileNotText:not([hidden])");
  assert.match(await page.textContent("#BatchFileNotText"), /NUL/);
  assert.equal(await page.isHidden("#BatchFileBig"), true);
  await page.check("#BatchFrom-hex");
  await page.selectOption("#BatchFormat", "jsonl");
  await page.check("#BatchAllReadings");
  await page.check("#BatchReverseBytes");  // clears --all-readings, which the CLI refuses with it
  assert.equal(await page.isChecked("#BatchAllReadings"), false);
  for (const column of ["note", "input", "wg34"]) await page.check(`#BatchColumns input[value=${column}]`);
  const args = ["--from", "hex", "--reverse-bytes", "--columns", "note,input,wg34", "--format", "jsonl"];
  assert.equal(await page.textContent("#BatchCommand"), `kavrino-cli ${args.join(" ")} < cards.csv`);
  assert.deepEqual(await shownCommand(), { args, file: "cards.csv" });
  const { result } = await assertSameAsShown(content);
  assert.equal(result.name, "kavrino.jsonl");
  // The columns ticked are numbered in the order ticked.
  assert.deepEqual(await page.$$eval("#BatchColumns .tick:has(input:checked)",
    (ticks) => ticks.map((tick) => `${tick.querySelector("input").value} ${tick.querySelector(".order").textContent}`)),
  ["input 2", "wg34 3", "note 1"]);
});

test("the batch module's wasm is fetched once for the page: a second batch and the capture panel's stack take it compiled", async () => {
  await openPage();
  const wasmRequests = [];
  const count = (request) => { if (request.url().endsWith("/kavrino-batch.wasm")) wasmRequests.push(request.url()); };
  page.context().on("request", count);
  try {
    for (const list of ["12345\n", "4294967295\n"]) {
      await page.fill("#BatchPaste", list);
      await page.click("#BatchRun");
      await batchEnded(page);
      assert.equal(await page.getAttribute("#Batch", "data-status"), "0");
    }
    assert.match(await page.textContent("#BatchPreview"), /FFFFFFFF/i);
    await page.click("#CaptureInput");
    await page.keyboard.type("0012345678");
    await page.keyboard.press("Enter");
    await page.waitForSelector('#CaptureRows > li[data-input="0012345678"][data-status="ok"]');
    assert.equal(wasmRequests.length, 1, wasmRequests.join(" "));
  } finally {
    page.context().off("request", count);
  }
});

test("a dropped file, as a table", async () => {
  await openPage();
  const text = "1\n2\n=3\n" + "4294967295\n".repeat(1000);
  await page.evaluate((content) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], "dropped.txt", { type: "text/plain" }));
    const panel = document.getElementById("Batch");
    panel.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    panel.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, text);
  assert.match(await page.textContent("#BatchFileName"), /^dropped\.txt/);
  await page.selectOption("#BatchFormat", "table");
  await page.check("#BatchAllReadings");
  await page.check("#BatchFrom-wg26");
  await page.fill("#BatchTopByte", "0C");
  const args = ["--from", "wg26", "--top-byte", "0C", "--all-readings", "--format", "table"];
  assert.equal(await page.textContent("#BatchCommand"), `kavrino-cli ${args.join(" ")} < dropped.txt`);
  const { result } = await assertSameAsShown(Buffer.from(text));
  assert.equal(result.name, "kavrino.txt");
});

// Each preset with a list it is made for: the choices it sets and the download.
const PresetCases = [
  { preset: "wg34ToWg26", list: "0012345678\n12345\n4294967295\n$FF\nabc\n",
    args: ["--from", "wg34", "--columns", "input,wg26,facility,card,note", "--format", "csv"] },
  { preset: "framesToNumbers", list: "2F623AE\n2F623AF\n0b00110010100001111111111111\n1FFFFFFFF\nGG\n",
    args: ["--from", "frame", "--columns", "input,format,fc,cn,parity,note", "--format", "csv"] },
  { preset: "otherByteOrder", list: "12345\n0212287057\n4294967295\n",
    args: ["--from", "wg34", "--reverse-bytes", "--columns", "input,wg34,hex,note", "--format", "csv"] },
];

test("each preset sets its choices and gives kavrino-cli's download for the line shown", async () => {
  await openPage();
  for (const { preset, list, args } of PresetCases) {
    // Something chosen by hand first, which the preset puts back.
    await page.check("#BatchFrom-hex");
    await page.check("#BatchAllReadings");
    await page.click(`[data-preset=${preset}]`);
    assert.equal(await page.getAttribute(`[data-preset=${preset}]`, "aria-pressed"), "true");
    assert.deepEqual((await shownCommand()).args, args, preset);
    await page.fill("#BatchPaste", list);
    await assertSameAsShown(Buffer.from(list));
    // A choice made by hand afterwards: no preset is pressed any more.
    await page.selectOption("#BatchFormat", "jsonl");
    assert.equal(await page.getAttribute(`[data-preset=${preset}]`, "aria-pressed"), "false");
  }
});

test("a card format by its label, a typed layout line, and what applies to each input", async () => {
  await openPage();
  // Card forms: no card format, no frame length; a frame: both.
  assert.equal(await page.isHidden("[data-option='--wiegand']"), true);
  assert.equal(await page.isHidden("[data-option='--bits']"), true);
  await page.check("#BatchFrom-fc-cn");
  assert.equal(await page.isVisible("[data-option='--wiegand']"), true);
  assert.equal(await page.isHidden("[data-option='--reverse-bytes']"), true);
  // fc-cn needs a format: "every format" is not offered.
  assert.notEqual(await page.inputValue("#BatchWiegand"), "");
  const label = await page.$eval("#BatchWiegand option[value=H10306]", (option) => option.textContent);
  assert.match(label, /H10306 34-bit/);
  await page.selectOption("#BatchWiegand", "H10306");
  await page.check("#BatchColumns input[value=frame]");
  await page.check("#BatchColumns input[value=fields]");
  await page.check("#BatchColumns input[value=parity]");
  assert.equal(await page.isHidden("#BatchColumns input[value=read_as]"), true);
  const list = "123/4567\n65535/65535\n70000/1\nx\n";
  await page.fill("#BatchPaste", list);
  const { args } = await assertSameAsShown(Buffer.from(list));
  assert.deepEqual(args, ["--from", "fc-cn", "--columns", "frame,fields,parity", "--format", "csv", "--wiegand", "H10306"]);

  // A layout line typed here: quoted in the line shown, read back by the shell's rules.
  await page.check("#BatchFrom-frame");
  await page.selectOption("#BatchWiegand", " layout");
  const layout = "name=SITE30 bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29 label=\"it's ours\"";
  await page.fill("#BatchLayout", layout);
  assert.match(await page.textContent("#BatchCommand"), / --layout '/);
  const frames = "0C0000005\n3FFFFFFF\n12\n";
  await page.fill("#BatchPaste", frames);
  const typed = await assertSameAsShown(Buffer.from(frames));
  assert.deepEqual(typed.args.slice(-2), ["--layout", layout]);
});

test("every batch choice of kavrino-cli has words in both languages, and nothing else is offered", async () => {
  const choices = siteChoices(SiteFolder);
  // The one table of texts, with the later panels' part in it, as the page has it.
  await openPage();
  const texts = await page.evaluate(async () => (await import("/texts.js")).Texts);
  const missing = [];
  for (const option of choices.options.filter((each) => each.batch)) {
    const keys = [`batch:${option.name}`];
    if (option.kind === "choice" || option.kind === "columns") {
      keys.push(...option.values.map((value) => `batch:${option.name}=${value.name}`));
    }
    for (const key of keys) {
      if (!texts[key]?.zh || !texts[key]?.en) missing.push(key);
    }
  }
  assert.deepEqual(missing, [], "batch choices with no words");
  assert.ok(choices.columns.includes("frame_bin") && choices.forms.includes("auto"));

  for (const language of ["zh", "en"]) {
    if (await page.evaluate(async () => (await import("/language.js")).currentLanguage()) !== language) {
      await page.click("#LanguageSwitch");
    }
    const seen = await page.$$eval("#BatchChoices label, #BatchChoices option, #BatchChoices .choice-name",
      (elements) => elements.map((element) => element.textContent.trim()));
    assert.ok(seen.every((words) => words !== "" && !/^batch[:A-Z]/.test(words)), `${language}: ${seen}`);
    const words = await page.textContent("#BatchFrom-wg34 + .words");
    assert.ok(words.startsWith(texts["batch:--from=wg34"][language]), words);
    assert.equal(await page.getAttribute("#Batch", "lang"), language === "zh" ? "zh-CN" : "en");
    // Not batch choices: never offered, in any words.
    const panelText = await page.textContent("#Batch");
    for (const name of ["--list-formats", "--learn", "--most", "--help", "--version"]) {
      assert.ok(!panelText.includes(name), `${name} is offered`);
    }
  }
});

test("the command line under advanced, with a copy button", async () => {
  await openPage();
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  assert.equal(await page.isVisible("#BatchCommand"), false);
  await page.click("#BatchAdvanced summary");
  await page.click("[data-preset=framesToNumbers]");
  await page.click("#BatchCopyCommand");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.textContent("#BatchCommand"));
});

test("the user's saved layouts: offered by name, run with --formats-file as kavrino-cli runs it", async () => {
  await openPage();
  const saved = await page.evaluate(async () => {
    await (await import("/core.js")).coreReady;
    return (await import("/layouts.js")).layouts.save("bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29", "Old site");
  });
  assert.ok(saved.ok, JSON.stringify(saved));
  await page.check("#BatchFrom-frame");
  const entry = await page.$eval(`#BatchWiegand option[value="${saved.id}"]`, (option) => option.textContent);
  assert.match(entry, /Old site/);
  await page.selectOption("#BatchWiegand", saved.id);
  const { args } = await shownCommand();
  assert.deepEqual(args.slice(args.indexOf("--wiegand"), args.indexOf("--wiegand") + 2), ["--wiegand", saved.id]);
  assert.deepEqual(args.slice(args.indexOf("--formats-file")), ["--formats-file", "kavrino-layouts.txt"]);
  // The file the command names, as the page offers it, beside the native run.
  await page.click("#BatchAdvanced summary");
  const [layoutsDownload] = await Promise.all([page.waitForEvent("download"), page.click("#BatchFormatsFileLink")]);
  assert.equal(layoutsDownload.suggestedFilename(), "kavrino-layouts.txt");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-batch-"));
  try {
    fs.copyFileSync(await layoutsDownload.path(), path.join(folder, "kavrino-layouts.txt"));
    const frames = "0C0000005\n3FFFFFFF\n";
    await page.fill("#BatchPaste", frames);
    const { result } = await assertSameAsShown(Buffer.from(frames), folder);
    assert.equal(result.status, 1);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
    // The browser's storage outlives this page: the other tests run with no saved layout.
    await page.evaluate(async (id) => (await import("/layouts.js")).layouts.remove(id), saved.id);
  }
  assert.equal(await page.$(`#BatchWiegand option[value="${saved.id}"]`), null);
  assert.doesNotMatch(await page.textContent("#BatchCommand"), /--formats-file/);
});

test("cancel in the middle of a long file: the page stays usable, the next batch runs", async () => {
  await openPage();
  // About 600 MB of cards, made inside the page from one block of 1.1 MB
  // (a Blob of Blobs holds the block once): long enough that the run is
  // still under way when it is cancelled, however fast the row code gets.
  await page.evaluate(() => {
    const line = "1234567890\n";
    const block = new Blob([line.repeat(100_000)]);
    const file = new File(Array(550).fill(block), "long.txt", { type: "text/plain" });
    const transfer = new DataTransfer();
    transfer.items.add(file);
    document.getElementById("Batch").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await page.click("#BatchRun");
  await withLastSeen(page, () => page.waitForFunction(() => document.getElementById("BatchProgress").value > 0),
    () => `progress ${document.getElementById("BatchProgress").value}, status '${
      document.getElementById("BatchStatus").textContent}'`);
  // The form still converts while the batch runs.
  await page.click("#Button4");
  assert.equal(await page.inputValue("#Edit1"), "212287057");
  await page.click("#BatchCancel");
  assert.equal(await page.getAttribute("#Batch", "data-status"), "cancelled");
  assert.equal(await page.isHidden("#BatchDownload"), true);
  assert.equal(await page.isDisabled("#BatchRun"), false);

  await page.click("#BatchForgetFile");
  await page.fill("#BatchPaste", "1\n");
  const result = await runAndDownload();
  assert.ok(result.bytes.equals(nativeOutput(["--from", "wg34", "--format", "csv"], Buffer.from("1\n")).stdout));
});

// Bytes no text holds, the same in the page and here: xorshift32 from a seed.
function junkBytes(size, seed) {
  const bytes = new Uint8Array(size);
  let state = seed >>> 0;
  for (let at = 0; at < size; ++at) {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    bytes[at] = state & 0xff;
  }
  return bytes;
}

// A hash of what a native run writes, without holding it.
function nativeHash(args, input) {
  const hash = crypto.createHash("sha256");
  let bytes = 0;
  return streamNative(args, input, (chunk) => { hash.update(chunk); bytes += chunk.length; })
    .then(({ status }) => ({ status, bytes, hash: hash.digest("hex") }));
}

test("a 100 MB file that is not text: said at once, the page usable, kavrino-cli's own rows", async () => {
  await openPage();
  const size = 100 << 20;
  const seed = 2463534242;
  // The same bytes made in the page (an expression, as the page's rules allow no eval of its own).
  await page.evaluate(`self.junkBytes = ${junkBytes.toString()}`);
  const made = page.evaluate(({ size, seed }) => {
    const file = new File([self.junkBytes(size, seed)], "reader.bin", { type: "application/octet-stream" });
    const transfer = new DataTransfer();
    transfer.items.add(file);
    document.getElementById("Batch").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, { size, seed });
  const expected = nativeHash(["--from", "wg34", "--format", "csv"], Buffer.from(junkBytes(size, seed).buffer));
  await made;
  await page.waitForSelector("#BatchFileNotText:not([hidden])");
  assert.match(await page.textContent("#BatchFileNotText"), /UTF-8|NUL/);
  assert.equal(await page.isVisible("#BatchFileBig"), true);
  await page.click("#BatchRun");
  // The page answers while the batch runs.
  await page.fill("#IdentifyInput", "2F623AE");
  await page.waitForSelector("#IdentifyResults [data-format=H10301]");
  await batchEnded(page, 4 * PatienceMs);
  assert.equal(await page.getAttribute("#Batch", "data-status"), "1");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#BatchDownload")]);
  const hash = crypto.createHash("sha256");
  let bytes = 0;
  for await (const chunk of fs.createReadStream(await download.path())) { hash.update(chunk); bytes += chunk.length; }
  const native = await expected;
  assert.equal(native.status, 1);
  assert.deepEqual({ bytes, hash: hash.digest("hex") }, { bytes: native.bytes, hash: native.hash });
  assert.ok((await page.textContent("#BatchReports")).startsWith("kavrino-cli: line 1: "));
});

test("a paste of megabytes is taken as a file at once, not laid out in the box", async () => {
  await openPage();
  const list = "1234567890\n".repeat(1_000_000);
  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.setData("text/plain", text);
    document.getElementById("BatchPaste").dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: transfer, bubbles: true, cancelable: true }));
  }, list);
  await page.waitForSelector("#BatchFilePasted:not([hidden])");
  assert.match(await page.textContent("#BatchFilePasted"), /11,000,000/);
  assert.equal(await page.inputValue("#BatchPaste"), "");
  assert.match(await page.textContent("#BatchFileName"), /^pasted\.txt/);
  assert.deepEqual(await shownCommand(), { args: ["--from", "wg34", "--format", "csv"], file: "pasted.txt" });
  const { result } = await assertSameAsShown(Buffer.from(list));
  assert.equal(result.status, 0);
  // A short paste still goes into the box.
  await page.click("#BatchForgetFile");
  assert.equal(await page.isHidden("#BatchFilePasted"), true);
  await page.focus("#BatchPaste");
  await page.keyboard.insertText("12345\n");
  assert.equal(await page.inputValue("#BatchPaste"), "12345\n");
});

test("an axe-core audit of the panel, with a run's preview and reports, finds no violations", async () => {
  const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  for (const options of [{}, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
    const browser = await launch(options);
    try {
      page = await browser.page();
      await page.goto(`${pages.site.origin}/`);
      await formReady(page);
      await page.click("[data-preset=framesToNumbers]");
      await page.click("#BatchAdvanced summary");
      await page.setInputFiles("#BatchFile", { name: "log.txt", mimeType: "text/plain",
        buffer: Buffer.from("2F623AE\n2F623AF\n\0\n") });
      await page.waitForSelector("#BatchFileNotText:not([hidden])");
      await page.click("#BatchRun");
      await batchEnded(page);
      // Evaluated by the browser's debugger, so the page's policy does not stop it.
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () => (await self.axe.run("#Batch")).violations
        .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`));
      assert.deepEqual(violations, [], JSON.stringify(options));
    } finally {
      await browser.close();
    }
  }
});

test("the wasm memory stays flat however long the list", async () => {
  await openPage();
  const memoryFor = async (copies) => {
    await page.evaluate((count) => {
      const block = "4294967295\n12345\nabc\n".repeat(50_000);
      const transfer = new DataTransfer();
      transfer.items.add(new File(Array(count).fill(block), "cards.txt", { type: "text/plain" }));
      document.getElementById("Batch").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, copies);
    await page.click("#BatchRun");
    // 24 MB of cards: more than a click's patience.
    await batchEnded(page, 2 * PatienceMs);
    return Number(await page.getAttribute("#Batch", "data-memory-bytes"));
  };
  const short = await memoryFor(1);   // about 1 MB of input
  const long = await memoryFor(24);   // about 24 MB
  assert.ok(short > 0);
  assert.ok(long <= short * 1.25, `memory grew from ${short} to ${long} bytes`);
});
