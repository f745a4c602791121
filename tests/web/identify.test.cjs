// The identify panel in a real chromium: every reading of a typed line, as
// the native kavrino-cli --from auto reads it; the bit strip of a frame with
// its fields and checks; both languages; hostile pastes; offline.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { test } = require("node:test");

const { runNative } = require("./native-cli.cjs");
const { PatienceMs, freshPageEachTest, launch, withLastSeen, formReady } = require("./page-harness.cjs");

const ScreenshotFolder = process.env.KAVRINO_WEB_SCREENSHOTS;
const Columns = ["read_as", "format", "confidence", "fc", "cn", "frame", "parity", "wg34", "wg26"];

const pages = freshPageEachTest();

function identifyReady(page) {
  return withLastSeen(page, () => page.waitForSelector("#Identify[data-ready]"), () => {
    const panel = document.getElementById("Identify");
    return panel ? `#Identify without data-ready; status '${document.getElementById("IdentifyStatus")?.textContent}'`
      : "no #Identify";
  });
}

async function openPage() {
  const page = await pages.open();
  await identifyReady(page);
  return page;
}

// Types `line` key by key, as a user does, and waits for the readings of the whole line.
async function typeLine(page, line) {
  await page.fill("#IdentifyInput", "");
  await page.locator("#IdentifyInput").pressSequentially(line);
  return shownFor(page, line);
}

// The readings the panel shows, once it shows those of `line`.
async function shownFor(page, line) {
  await withLastSeen(page, () => page.waitForFunction((typed) => {
    const input = document.getElementById("IdentifyInput");
    return input.value === typed && document.getElementById("IdentifyStatus").textContent !== "";
  }, line, { polling: 50 }), () => `status '${document.getElementById("IdentifyStatus").textContent}'`);
  await openEveryReading(page);
  return page.evaluate(() => Array.from(document.querySelectorAll("#IdentifyResults > li"), (item) => ({
    ...item.dataset,
    cells: Array.from(item.querySelectorAll(".strip .bit"), (cell) => ({ ...cell.dataset,
      label: cell.getAttribute("aria-label"), tag: cell.tagName })),
    text: item.querySelector("summary").textContent,
  })));
}

// Opens every reading (the first comes open) and waits until each has drawn
// its numbers and strip. Each look opens what is closed again: readings
// drawn afresh after the first look (a busy machine's late input event)
// come closed.
async function openEveryReading(page) {
  await withLastSeen(page, () => page.waitForFunction(() => {
    const items = Array.from(document.querySelectorAll("#IdentifyResults > li"));
    for (const details of document.querySelectorAll("#IdentifyResults details")) details.open = true;
    return items.every((item) => item.querySelector(".numbers") && (item.dataset.frame === undefined || item.querySelector(".strip")));
  }, null, { polling: 50 }), () => `${document.querySelectorAll("#IdentifyResults .numbers").length} readings drawn of ` +
    `${document.querySelectorAll("#IdentifyResults > li").length} (${
      document.querySelectorAll("#IdentifyResults details[open]").length} open) for '${
      document.getElementById("IdentifyInput").value}'`);
}

// A frame's bits as written from its hex, independently of the page.
const bitsOf = (hex, bits) => BigInt(`0x${hex}`).toString(2).padStart(bits, "0");

// The native CLI's rows for one line; numbers kept as their digits.
function nativeRows(line) {
  const result = runNative(["--from", "auto", "--format", "jsonl", "--columns", Columns.join(",")],
    { input: `${line}\n` });
  return result.stdout.toString().split("\n").filter(Boolean)
    .map((row) => JSON.parse(row.replace(/":(\d+)([,}])/g, '":"$1"$2')));
}

test("2F623AE typed: H10301 first, facility 123, card 4567, parity ok, its 26 bits in the strip", async () => {
  const page = await openPage();
  const readings = await typeLine(page, "2F623AE");
  const first = readings[0];
  assert.equal(first.format, "H10301");
  assert.equal(first.readAs, "frame:H10301");
  assert.deepEqual([first.fc, first.cn, first.parity, first.confidence, first.frame],
    ["123", "4567", "ok", "verified", "2F623AE"]);
  // The format named in Chinese from its model, length and fields.
  assert.equal(await page.textContent("#IdentifyResults > li:first-child summary .title"),
    "H10301 26位：设施码 8 位 + 卡号 16 位");
  assert.equal(await page.getAttribute("#IdentifyResults > li:first-child summary .title", "lang"), null);
  assert.equal(await page.textContent("#IdentifyVerdict"), "H10301：校验通过");
  assert.match(first.text, /已验证/);
  assert.match(first.text, /校验通过/);
  assert.match(first.text, /设施码 123 · 卡号 4567/);
  const bits = bitsOf("2F623AE", 26);
  assert.equal(first.cells.length, 26);
  first.cells.forEach((cell, index) => {
    const position = index + 1;
    const role = position === 1 ? "even" : position === 26 ? "odd" : position <= 9 ? "fc" : "cn";
    assert.deepEqual([cell.bit, cell.value, cell.role], [String(position), bits[index], role], `bit ${position}`);
    assert.equal(cell.ok, position === 1 || position === 26 ? "true" : undefined, `bit ${position}`);
  });
  const roleWord = { even: "偶校验位", odd: "奇校验位", fc: "设施码", cn: "卡号" };
  first.cells.forEach((cell) => {
    const checked = cell.ok === undefined ? "" : "，通过";
    assert.equal(cell.label, `第 ${cell.bit} 位，${roleWord[cell.role]}，${cell.value}${checked}`);
  });
  // The numbers, each with its copy button.
  const numbers = await page.$$eval("#IdentifyResults > li:first-child .numbers .number",
    (rows) => rows.map((row) => [row.querySelector("dt").textContent, row.querySelector("code").textContent,
      row.querySelector("button.copy") !== null]));
  assert.deepEqual(numbers, [["设施码", "123", true], ["卡号", "4567", true], ["数据帧（16进制）", "2F623AE", true],
    ["数据帧（各位）", bits, true], ["WG26 卡号", "12304567", true]]);
});

test("a reading's numbers and strip drawn when it is opened: the first comes open", async () => {
  const page = await openPage();
  await page.fill("#IdentifyInput", "188,24910");
  const drawn = () => page.$$eval("#IdentifyResults > li", (items) => items.map((item) =>
    [item.querySelector("details").open, item.querySelector(".strip") !== null]));
  const before = await drawn();
  assert.ok(before.length > 2, `${before.length} readings`);
  assert.deepEqual(before, before.map((_, index) => [index === 0, index === 0]));
  await page.click("#IdentifyResults > li:nth-child(3) summary");
  await withLastSeen(page, () => page.waitForSelector("#IdentifyResults > li:nth-child(3) .strip"),
    () => "the third reading drew no strip");
  // Opened, it stays open as the line is typed on; the others are drawn afresh.
  await page.locator("#IdentifyInput").press("End");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("0");
  assert.deepEqual((await drawn()).slice(0, 3), [[true, true], [false, false], [true, true]]);
});

test("2F623AF typed: H10301's bit 26 fails, marked by more than its colour", async () => {
  const page = await openPage();
  const readings = await typeLine(page, "2F623AF");
  const h10301 = readings.find((reading) => reading.format === "H10301");
  assert.equal(h10301.parity, "fail");
  assert.match(h10301.text, /第 26 位校验不通过/);
  assert.deepEqual(h10301.cells.filter((cell) => cell.ok !== undefined).map((cell) => [cell.bit, cell.ok]),
    [["1", "true"], ["26", "false"]]);
  // Ranked after every reading that passes.
  assert.ok(readings.slice(0, readings.indexOf(h10301)).every((reading) => reading.parity !== "fail"));
  const marks = await page.evaluate(() => {
    const cell = document.querySelector('#IdentifyResults li[data-format="H10301"] .bit[data-bit="26"]');
    const good = document.querySelector('#IdentifyResults li[data-format="H10301"] .bit[data-bit="1"]');
    return { mark: getComputedStyle(cell, "::after").content, pattern: getComputedStyle(cell).backgroundImage,
      goodMark: getComputedStyle(good, "::after").content, goodPattern: getComputedStyle(good).backgroundImage };
  });
  assert.equal(marks.mark, '"✗"');
  assert.match(marks.pattern, /repeating-linear-gradient/);
  assert.equal(marks.goodMark, '"✓"');
  assert.equal(marks.goodPattern, "none");
});

// Frames, printed lines and numbers of every kind --from auto reads.
const Lines = [
  "2F623AE", "2F623AF", "  2F623AE\t", "0012345678 188,24910", "188/24910 0012345678", "0012345678 188,12345",
  "188,24910", "1000/9999", "666/31337", "12345678", "0012345678", "1234", "0C A7 3E 51", "0c:a7:3e:51", "BC614E",
  "0b00110010100001111111111111", "0b" + "1".repeat(34), "0x1FFFFFFFF", "3AA0FA1", "FFFFFFFFFFFFFFFF",
  "F0BC614E63", "1ffffffffff", "hello", "0", "卡号",
  // As a Chinese input method types them; a printed line with / and -.
  "１８８，２４９１０", "０２１２２８７０５７", "ＡＢ", "0012345678　188／24910", "0012345678 188-24910",
  // An H10304 frame (123/4567) as a reader that sends it bits reversed logs it.
  "1EB881BC00",
];

test("each line's readings: the native kavrino-cli --from auto's rows, in its order", async () => {
  const page = await openPage();
  for (const line of Lines) {
    const native = nativeRows(line);
    await page.fill("#IdentifyInput", line);
    const shown = await shownFor(page, line);
    const failed = native.length === 1 && native[0].error !== undefined && native[0].read_as === null;
    if (failed) {
      assert.deepEqual(shown, [], line);
      assert.notEqual(await page.getAttribute("#Identify", "data-error"), null, line);
      continue;
    }
    const attribute = (value) => value === null ? undefined : value;
    const expected = native.map((row) => ({
      readAs: row.read_as, format: attribute(row.format), confidence: attribute(row.confidence), fc: attribute(row.fc),
      cn: attribute(row.cn), frame: attribute(row.frame),
      parity: row.parity === null ? undefined : row.parity === "ok" ? "ok" : "fail",
      wg34: attribute(row.wg34), wg26: attribute(row.wg26),
    }));
    const seen = shown.map((reading) => Object.fromEntries(
      ["readAs", "format", "confidence", "fc", "cn", "frame", "parity", "wg34", "wg26"].map((key) => [key, reading[key]])));
    assert.deepEqual(seen, expected, line);
    // The line's verdict comes first, in words.
    assert.notEqual(await page.textContent("#IdentifyVerdict"), "", line);
    // Every strip holds its frame's bits and names each bit's role as the format lays it out.
    for (const reading of shown.filter((each) => each.frame !== undefined)) {
      const bits = bitsOf(reading.frame, reading.cells.length);
      assert.equal(reading.cells.map((cell) => cell.value).join(""), bits, `${line} ${reading.readAs}`);
      assert.ok(reading.cells.every((cell) => cell.role), `${line} ${reading.readAs}`);
    }
  }
});

test("a printed line read whole: H10301 frame, facility and card, parity ok when the numbers agree", async () => {
  const page = await openPage();
  for (const [line, parity] of [["0012345678 188,24910", "ok"], ["188,24910 0012345678", "ok"],
    ["0012345678 188/24910", "ok"], ["0012345678 188-24910", "ok"], ["0012345678 188,12345", "fail"]]) {
    await page.fill("#IdentifyInput", line);
    const printed = (await shownFor(page, line)).find((reading) => reading.readAs === "printed");
    assert.deepEqual([printed.format, printed.fc, printed.cn, printed.frame, printed.parity, printed.wg34],
      ["H10301", "188", "24910", "378C29C", parity, "0012345678"], line);
    assert.equal(printed.cells.length, 26, line);
  }
  assert.equal(await page.textContent("#IdentifyVerdict"),
    "卡面的号码不符：WG34 卡号 0012345678 是设施码 188、卡号 24910，不是 188,12345");
});

// The lines that give each kind of finding the core words.
const EveryKind = [
  "2F623AF", "2F623AE", "0012345678 188,24910", "0012345678 188,12345", "１８８，２４９１０", "1EB881BC00",
  "1000/9999", "12345678", "0012345678", "1234", "BC614E", "0C A7 3E 51", "0b" + "1".repeat(34), "FFFFFFFFFFFFFFFF",
];

test("the verdict in English is kavrino-cli --from auto's verdict column, to the byte", async () => {
  const english = await launch({ locale: "en-US" });
  try {
    const page = await english.page();
    await page.goto(`${pages.site.origin}/`);
    await identifyReady(page);
    for (const line of [...EveryKind, ...Lines]) {
      const native = runNative(["--from", "auto", "--format", "jsonl", "--columns", "verdict"],
        { input: `${line}\n` }).stdout.toString().split("\n").filter(Boolean).map((row) => JSON.parse(row));
      await page.fill("#IdentifyInput", line);
      await shownFor(page, line);
      assert.equal(await page.textContent("#IdentifyVerdict"), native[0].verdict ?? "", line);
    }
  } finally {
    await english.close();
  }
});

test("every kind of finding the core gives has Chinese and English words", async () => {
  const page = await openPage();
  const { reasons, turns, texts } = await page.evaluate(async () => {
    const core = await (await import("/core.js")).coreReady;
    core._kavrino_identify_reason_keys();
    const pointer = core._kavrino_identify_result();
    const found = JSON.parse(new TextDecoder().decode(
      core.HEAPU8.subarray(pointer, pointer + core._kavrino_identify_result_size())));
    return { ...found, texts: (await import("/texts.js")).Texts };
  });
  assert.ok(reasons.includes("verdictNearest") && turns.includes("bits-reversed"), JSON.stringify(reasons));
  for (const key of [...reasons.map((kind) => `reason_${kind}`), ...turns.map((tag) => `turn_${tag}`)]) {
    assert.ok(texts[key]?.zh && texts[key]?.en, `${key} has no words in both languages`);
  }
});

test("the Chinese page shows no English word the core produced", async () => {
  const page = await openPage();
  for (const line of EveryKind) {
    await page.fill("#IdentifyInput", line);
    await shownFor(page, line);
    const shown = await page.evaluate(() => {
      const words = [document.getElementById("IdentifyVerdict")];
      for (const summary of document.querySelectorAll("#IdentifyResults summary")) {
        const copy = summary.cloneNode(true);
        // A format's model is its name in every language.
        copy.querySelectorAll(".model").forEach((model) => model.remove());
        words.push(copy);
      }
      return words.map((element) => element.textContent);
    });
    // The page's own Chinese writes some Latin words ("OEM 码"): those are not the core's.
    const own = new Set(await page.evaluate(async () => Object.values((await import("/texts.js")).Texts)
      .flatMap((entry) => entry.zh.match(/[A-Za-z]{2,}/g) ?? [])));
    for (const words of shown) {
      // Names with digits stay as they are: H10301, WG34, C1000-35, D0/D1, frames in hex.
      const latin = (words.replace(/[\w/-]*\d[\w/-]*/g, "").match(/[A-Za-z]{2,}/g) ?? [])
        .filter((word) => !own.has(word));
      assert.deepEqual(latin, [], `${line}: '${words}'`);
    }
  }
  // A look as a person would: the Chinese panel over a frame that fails and turns.
  if (ScreenshotFolder) {
    await page.fill("#IdentifyInput", "2F623AF");
    await shownFor(page, "2F623AF");
    await page.locator("#Identify").screenshot({ path: path.join(ScreenshotFolder, "web-identify-chinese.png") });
  }
});

test("a parity bit selected: the bits it covers lit, and the count in words", async () => {
  const page = await openPage();
  await typeLine(page, "2F623AF");
  const bits = bitsOf("2F623AF", 26);
  const ones = (first, last) => [...bits.slice(first - 1, last)].filter((bit) => bit === "1").length;
  const strip = '#IdentifyResults li[data-format="H10301"]';
  const lit = () => page.$$eval(`${strip} .bit[data-covered]`, (cells) => cells.map((cell) => Number(cell.dataset.bit)));
  const words = () => page.textContent(`${strip} .check-words`);
  const range = (first, last) => Array.from({ length: last - first + 1 }, (_, index) => first + index);

  await page.click(`${strip} .bit[data-bit="1"]`);
  assert.deepEqual(await lit(), range(2, 13));
  assert.equal(await words(), `第 1 位 = ${bits[0]}：偶校验位，覆盖第 2–13 位：${ones(2, 13)} 个 1 → 通过`);
  assert.equal(await page.getAttribute(`${strip} .bit[data-bit="1"]`, "aria-pressed"), "true");

  // The keyboard: Tab from bit 1 reaches bit 26, the next check.
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.bit), "26");
  assert.deepEqual(await lit(), range(14, 25));
  assert.equal(await words(), `第 26 位 = 1：奇校验位，覆盖第 14–25 位：${ones(14, 25)} 个 1 → 不通过`);
  assert.equal(await page.getAttribute(`${strip} .bit[data-bit="1"]`, "aria-pressed"), "false");
});

test("the copy button puts the number on the clipboard", async () => {
  const page = await openPage();
  await pages.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: pages.site.origin });
  await typeLine(page, "188,24910");
  const copy = page.locator("#IdentifyResults > li:first-child .number", { hasText: "设施码" }).locator("button.copy");
  await copy.click();
  await withLastSeen(page, () => page.waitForSelector("#IdentifyResults > li:first-child button.copy[data-copied]"),
    () => "no copy button marked copied");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "188");
});

test("English for an English browser, Chinese after the switch, remembered; the form keeps its texts", async () => {
  const english = await launch({ locale: "en-US" });
  try {
    const page = await english.page();
    await page.goto(`${pages.site.origin}/`);
    await formReady(page);
    await identifyReady(page);
    const formTexts = () => page.$$eval("#Form1 > *", (controls) => controls.map((control) => control.textContent));
    const chineseForm = await formTexts();
    assert.equal(await page.getAttribute("#Identify", "lang"), "en");
    assert.equal(await page.textContent("#IdentifyHeading"), "Identify a card");
    let readings = await typeLine(page, "2F623AE");
    assert.match(readings[0].text, /parity ok/);
    assert.match(readings[0].text, /facility 123 · card 4567/);
    assert.equal(readings[0].cells[4].label, `bit 5, facility, ${readings[0].cells[4].value}`);
    await page.click(`#IdentifyResults > li:first-child .bit[data-bit="1"]`);
    assert.match(await page.textContent("#IdentifyResults > li:first-child .check-words"),
      /^bit 1 = 1: even parity over bits 2–13: \d+ ones → ok$/);
    assert.equal(await page.textContent("label[for=EncodeField-fc]"), "facility (0 to 255)");
    const h10301 = () => page.$eval("#EncodeFormat option[value=H10301]", (option) => option.textContent);
    assert.equal(await h10301(), "H10301 26-bit, facility 8 + card 16");
    assert.equal(await page.textContent("#LanguageSwitch"), "中文");
    assert.equal(await page.getAttribute("#LanguageSwitch", "lang"), "zh-CN");

    await page.click("#LanguageSwitch");
    assert.equal(await page.getAttribute("#Identify", "lang"), "zh-CN");
    assert.equal(await page.textContent("#IdentifyHeading"), "识别卡号");
    assert.equal(await page.textContent("label[for=EncodeField-fc]"), "设施码 (0 到 255)");
    assert.equal(await h10301(), "H10301 26位：设施码 8 位 + 卡号 16 位");
    readings = await shownFor(page, "2F623AE");
    assert.match(readings[0].text, /校验通过/);
    assert.equal(await page.textContent("#LanguageSwitch"), "English");
    assert.equal(await page.getAttribute("#LanguageSwitch", "lang"), "en");

    await page.reload();
    await formReady(page);
    await identifyReady(page);
    assert.equal(await page.getAttribute("#Identify", "lang"), "zh-CN");
    assert.equal(await page.textContent("#IdentifyHeading"), "识别卡号");
    assert.equal(await page.getAttribute("html", "lang"), "zh-CN");
    assert.deepEqual(await formTexts(), chineseForm);
    await page.click("#LanguageSwitch");
    assert.equal(await page.textContent("#IdentifyHeading"), "Identify a card");
    assert.deepEqual(await formTexts(), chineseForm);
  } finally {
    await english.close();
  }
});

test("a 10 MB paste: too long, said at once; the page carries on", async () => {
  const page = await openPage();
  const cases = [
    ["7".repeat(10_000_000), /^太长了：10000000 个字符/],
    ["1".repeat(4097), /^太长了：4097 个字符/],
    // Fewer characters than the core reads, but more UTF-8 bytes.
    ["卡".repeat(2000), /^太长了：2000 个字符/],
  ];
  for (const [pasted, message] of cases) {
    await page.evaluate((text) => {
      const input = document.getElementById("IdentifyInput");
      input.value = text;
      input.dispatchEvent(new InputEvent("input", { inputType: "insertFromPaste", bubbles: true }));
    }, pasted);
    // The input handler has run: the message is there at once, nothing drawn.
    assert.match(await page.textContent("#IdentifyStatus"), message);
    assert.equal(await page.getAttribute("#Identify", "data-error"), "too-long");
    assert.equal(await page.locator("#IdentifyResults > li").count(), 0);
  }
  const readings = await typeLine(page, "2F623AE");
  assert.equal(readings[0].format, "H10301");
  await page.click("#Button4");
  assert.equal(await page.inputValue("#Edit1"), "212287057");
  // Just within the core's limit: read, no reading found.
  await page.fill("#IdentifyInput", "1".repeat(4096));
  await shownFor(page, "1".repeat(4096));
  assert.notEqual(await page.getAttribute("#Identify", "data-error"), "too-long");
});

test("offline after one visit, the panel still reads a card", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`${pages.site.origin}/`);
    await formReady(page);
    await withLastSeen(page, () => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { polling: 100, timeout: PatienceMs }), () => "the service worker never took the page over");
    await browser.context.setOffline(true);
    await page.reload();
    await formReady(page);
    await identifyReady(page);
    const readings = await typeLine(page, "2F623AE");
    assert.equal(readings[0].format, "H10301");
    await browser.context.setOffline(false);
  } finally {
    await browser.close();
  }
});

// The native kavrino-cli's row for numbers read in one format.
function nativeFcCn(format, numbers) {
  const result = runNative(["--from", "fc-cn", "--wiegand", format, "--format", "jsonl", "--columns",
    "format,fc,cn,frame,parity,wg34,wg26"], { input: `${numbers.join("/")}\n` });
  assert.equal(result.status, 0, result.stderr.toString());
  return JSON.parse(result.stdout.toString().replace(/":(\d+)([,}])/g, '":"$1"$2'));
}

test("the other way: a format's numbers make the frame kavrino-cli --from fc-cn makes; a number out of range refused in place", async () => {
  const page = await openPage();
  const cases = [
    ["H10301", ["123", "4567"]], ["H10301", ["255", "65535"]], ["H10306", ["188", "24910"]],
    ["C1000-35", ["1337", "2137"]], ["HID36-OEM", ["1000", "9999", "3"]], ["RAW64", ["18446744073709551615"]],
    ["P10001", ["4095", "0"]],
  ];
  for (const [format, numbers] of cases) {
    await page.selectOption("#EncodeFormat", format);
    const boxes = page.locator("#EncodeFields input");
    assert.equal(await boxes.count(), numbers.length, format);
    for (const [index, number] of numbers.entries()) await boxes.nth(index).fill(number);
    const shown = await page.$eval("#EncodeResult > li", (item) => ({ ...item.dataset }));
    const native = nativeFcCn(format, numbers);
    const attribute = (value) => value === null ? undefined : value;
    assert.deepEqual(
      [shown.format, shown.fc, shown.cn, shown.frame, shown.parity, shown.wg34, shown.wg26],
      [native.format, attribute(native.fc), attribute(native.cn), native.frame, native.parity,
        attribute(native.wg34), attribute(native.wg26)], `${format} ${numbers}`);
    const cells = await page.$$eval("#EncodeResult .strip .bit", (all) => all.map((cell) => cell.dataset.value).join(""));
    assert.equal(cells, bitsOf(native.frame, cells.length), format);
  }
  // Refused in place: the field marked and told its range, no frame; put right, the frame is back.
  await page.selectOption("#EncodeFormat", "H10301");
  for (const [typed, problem] of [["256", "太大了：最大 255"], ["12a", "请输入 0 到 255 之间的整数"], ["", "请输入 0 到 255 之间的整数"]]) {
    await page.fill("#EncodeField-fc", typed);
    assert.equal(await page.getAttribute("#EncodeField-fc", "aria-invalid"), "true", typed);
    assert.equal(await page.textContent("#EncodeField-fc-problem"), problem, typed);
    assert.equal(await page.locator("#EncodeResult > li").count(), 0, typed);
    assert.equal(await page.getAttribute("#EncodeField-cn", "aria-invalid"), null, typed);
  }
  assert.match(await page.textContent("label[for=EncodeField-fc]"), /0 到 255/);
  // The picker names the formats as the readings do.
  assert.equal(await page.$eval("#EncodeFormat option[value=H10301]", (option) => option.textContent),
    "H10301 26位：设施码 8 位 + 卡号 16 位");
  // Past 64 bits, for the one field that holds 64.
  await page.selectOption("#EncodeFormat", "RAW64");
  await page.fill("#EncodeField-cn", "18446744073709551616");
  assert.equal(await page.textContent("#EncodeField-cn-problem"), "太大了：最大 18446744073709551615");
  await page.fill("#EncodeField-cn", "00018446744073709551615");
  assert.equal(await page.getAttribute("#EncodeResult > li", "data-frame"), "FFFFFFFFFFFFFFFF");
  // A number kept from another format is held to this one's range.
  await page.selectOption("#EncodeFormat", "H10301");
  await page.fill("#EncodeField-fc", "255");
  assert.equal(await page.textContent("#EncodeField-cn-problem"), "太大了：最大 65535");
  await page.fill("#EncodeField-cn", "4567");
  assert.equal(await page.getAttribute("#EncodeField-fc", "aria-invalid"), null);
  assert.equal(await page.getAttribute("#EncodeResult > li", "data-fc"), "255");
});

test("the other way: a box longer than the core reads is the one marked, the others not", async () => {
  const page = await openPage();
  const long = (character) => character.repeat(5000);
  const cases = [
    // [format, numbers, the box marked, its problem]
    ["H10301", ["1", long("9")], 1, "请输入 0 到 65535 之间的整数"],
    ["H10301", [long("9"), "1"], 0, "请输入 0 到 255 之间的整数"],
    ["HID36-OEM", ["1", "2", long("x")], 2, "请输入 0 到 3 之间的整数"],
    // Each fits alone, not both: the first the core refuses.
    ["H10301", ["9".repeat(3000), "x".repeat(3000)], 0, "太大了：最大 255"],
    ["H10301", ["0".repeat(3000), "x".repeat(3000)], 1, "请输入 0 到 65535 之间的整数"],
  ];
  for (const [format, numbers, marked, problem] of cases) {
    await page.selectOption("#EncodeFormat", format);
    const boxes = page.locator("#EncodeFields input");
    for (const [index, number] of numbers.entries()) await boxes.nth(index).fill(number);
    const what = `${format} ${numbers.map((number) => number.length)}`;
    const invalid = await boxes.evaluateAll((all) => all.map((box) => box.getAttribute("aria-invalid")));
    assert.deepEqual(invalid, numbers.map((_, index) => (index === marked ? "true" : null)), what);
    assert.equal(await page.locator(".field-problem").nth(marked).textContent(), problem, what);
    assert.equal(await page.locator("#EncodeResult > li").count(), 0, what);
  }
  // Put right, the frame is back.
  await page.selectOption("#EncodeFormat", "H10301");
  await page.fill("#EncodeField-fc", "123");
  await page.fill("#EncodeField-cn", "4567");
  assert.equal(await page.getAttribute("#EncodeResult > li", "data-frame"), "2F623AE");
});

test("the one-file page, opened from a file, reads a card too", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`file://${process.env.KAVRINO_WEB_ONE_FILE}`);
    await formReady(page);
    await identifyReady(page);
    const readings = await typeLine(page, "2F623AE");
    assert.deepEqual([readings[0].format, readings[0].fc, readings[0].cn], ["H10301", "123", "4567"]);
  } finally {
    await browser.close();
  }
});

test("screenshots of a strip, on a phone and a desktop", { skip: !ScreenshotFolder }, async () => {
  for (const [name, options] of [["web-identify-desktop.png", {}],
    ["web-identify-phone.png", { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2 }]]) {
    const browser = await launch(options);
    try {
      const page = await browser.page();
      await page.goto(`${pages.site.origin}/`);
      await formReady(page);
      await identifyReady(page);
      await typeLine(page, "2F623AF");
      await page.click('#IdentifyResults li[data-format="H10301"] .bit[data-bit="26"]');
      await page.locator("#Identify").screenshot({ path: path.join(ScreenshotFolder, name) });
    } finally {
      await browser.close();
    }
  }
});
