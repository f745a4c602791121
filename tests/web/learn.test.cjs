// The learn panel in a real chromium: sample cards learned by kavrino-cli
// --learn itself in the page's worker, its answer shown as the native
// kavrino-cli --learn gives it; its refusals; the worker started only when
// the panel is used; both languages.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const { test } = require("node:test");

const { runNative } = require("./native-cli.cjs");
const { PatienceMs, freshPageEachTest, launch, withLastSeen, formReady } = require("./page-harness.cjs");

const pages = freshPageEachTest();

// Sample lines of a built-in format, "FRAME FC/CN", made by the native CLI.
function samplesOf(format, pairs) {
  const result = runNative(["--wiegand", format, "--from", "fc-cn", "--format", "jsonl", "--columns", "frame,fc,cn",
    ...pairs]);
  assert.equal(result.status, 0, result.stderr.toString());
  return result.stdout.toString().split("\n").filter(Boolean).map((line) => JSON.parse(line))
    .map((row) => `${row.frame} ${row.fc}/${row.cn}`);
}

const FourH10301 = samplesOf("H10301", ["123/4567", "1/2", "200/65535", "77/31337"]);

// The native kavrino-cli --learn's answer, in the shape the panel's items carry it.
function nativeLearn(samples, bits) {
  // It may refuse the samples before it has read them all: runNative allows that.
  const result = runNative(["--learn", "--format", "jsonl", ...(bits ? ["--bits", bits] : [])], { input: samples });
  const rows = result.stdout.toString().split("\n").filter(Boolean).map((line) => JSON.parse(line)).map((row) => ({
    rank: String(row.rank), format: row.format, parity: row.parity, layout: row.layout, explains: String(row.explains),
    unexplained: String(row.unexplained),
    ...(row.more_samples === null ? {} : { moreSamples: String(row.more_samples) }),
  }));
  return { status: result.status, rows, said: result.stderr.toString().trim() };
}

async function openPage(page) {
  page ??= await pages.open();
  await withLastSeen(page, () => page.waitForSelector("#Identify[data-ready]"), () => "identify not ready");
  return page;
}

// What the panel shows, once its answer is there (not one on its way).
async function shown(page) {
  await withLastSeen(page, () => page.waitForFunction(() => {
    const state = document.getElementById("Learn").dataset.state;
    return state !== "pending" && state !== "learning";
  }, null, { polling: 50 }), () => `state ${document.getElementById("Learn").dataset.state}, ` +
    `status '${document.getElementById("LearnStatus").textContent}'`);
  return page.evaluate(() => {
    const reports = document.getElementById("LearnReports");
    return {
      state: document.getElementById("Learn").dataset.state,
      status: document.getElementById("LearnStatus").textContent,
      said: reports.hidden ? "" : reports.textContent,
      rows: Array.from(document.querySelectorAll("#LearnResults > li"), (item) => ({ ...item.dataset })),
      // Each layout's title, length and words, as shown before it is opened.
      summaries: Array.from(document.querySelectorAll("#LearnResults summary"),
        (summary) => Array.from(summary.children, (part) => part.textContent).join(" | ")),
    };
  });
}

// Puts `samples` in the box as one paste.
async function paste(page, samples, bits = "") {
  await page.fill("#LearnBits", bits);
  await page.evaluate((text) => {
    const box = document.getElementById("LearnSamples");
    box.value = text;
    box.dispatchEvent(new InputEvent("input", { inputType: "insertFromPaste", bubbles: true }));
  }, samples);
}

test("four H10301 cards typed one key at a time: H10301 first, the layouts --learn gives, in plain words", async () => {
  const page = await openPage();
  await page.locator("#LearnSamples").pressSequentially(FourH10301.join("\n"));
  const answer = await shown(page);
  const native = nativeLearn(`${FourH10301.join("\n")}\n`);
  assert.equal(answer.state, "learned");
  assert.equal(answer.rows[0].format, "H10301");
  assert.deepEqual(answer.rows, native.rows);
  assert.equal(answer.said, native.said);
  assert.match(answer.status, /能解释全部 4 张样卡/);
  assert.equal(answer.summaries[0], "1. H10301 | 26 位 | 校验位在每张样卡上都通过；解释了全部 4 张样卡；样卡还不够：大约再要 4 张卡才能确定");
  // The core's own words on what is left undecided, marked as English.
  const note = page.locator("#LearnResults > li:first-child .learn-note");
  assert.match(await note.textContent(), /about 4 more cards would settle it/);
  assert.equal(await note.getAttribute("lang"), "en");
  assert.equal(await page.textContent("#LearnResults > li:first-child .learn-line code"), native.rows[0].layout);
});

test("each set of samples: the layouts, their order and numbers, and the reports of native kavrino-cli --learn", async () => {
  const cases = [
    // [what, samples, --bits, state]
    ["two cards: more layouts fit than are listed", FourH10301.slice(0, 2), "", "learned"],
    ["frames in binary", ["0b10111101100010001110101110 123/4567", "0b10000000100000000000000100 1/2"], "", "learned"],
    ["a 26-bit frame written in 8 hex digits, with its length", FourH10301.map((sample) => `0${sample}`), "26", "learned"],
    ["H10306 cards", samplesOf("H10306", ["123/4567", "1/2", "200/65535", "7700/31337"]), "", "learned"],
    ["CRLF line ends, a comment and a blank line", ["# from the log", ...FourH10301.slice(0, 3), ""].map((line) => `${line}\r`), "",
      "learned"],
    ["no layout explains both: the nearest, each with the card it fails", ["2F623AE 123/4567", "2F623AF 1/2"], "", "nearest"],
    ["10,000 cards, the most --learn takes", samplesOf("H10306", Array.from({ length: 10_000 }, (_, index) => `${index}/${index * 3}`)),
      "", "learned"],
  ];
  const page = await openPage();
  for (const [what, samples, bits, state] of cases) {
    const text = samples.join("\n");
    await paste(page, text, bits);
    const answer = await shown(page);
    const native = nativeLearn(text, bits);
    assert.equal(answer.state, state, what);
    assert.ok(native.rows.length > 0, what);
    assert.deepEqual(answer.rows, native.rows, what);
    assert.equal(answer.said, native.said, what);
    if (state === "nearest") {
      assert.match(await page.textContent("#LearnResults > li:first-child .learn-fails"), /line 2 \(2F623AF 1\/2\): cn reads 4567, not 2/);
    }
  }
});

test("samples --learn refuses: its own message at once, nothing drawn; the panel learns again after", async () => {
  const tooMany = samplesOf("H10301", Array.from({ length: 10_001 }, (_, index) => `${index % 256}/${index}`));
  const cases = [
    // [what, samples, --bits, how the panel learns]
    ["a line that is no sample", [FourH10301[0], "zz 1/2"], "", "typed"],
    ["cards of two lengths", [FourH10301[0], "2F623AE12 1/2"], "", "typed"],
    ["one card, and the button", [FourH10301[0]], "", "button"],
    ["the same card twice", [FourH10301[0], FourH10301[0]], "", "typed"],
    ["10,001 cards", tooMany, "", "typed"],
    ["a 1 MB line", ["A".repeat(1 << 20), FourH10301[0]], "", "typed"],
    ["a length that is not a number", FourH10301, "abc", "typed"],
  ];
  const page = await openPage();
  for (const [what, samples, bits, how] of cases) {
    const text = samples.join("\n");
    await paste(page, text, bits);
    if (how === "button") await page.click("#LearnRun");
    const answer = await shown(page);
    const native = nativeLearn(text, bits);
    assert.notEqual(native.status, 0, what);
    assert.equal(answer.state, "refused", what);
    assert.deepEqual(answer.rows, [], what);
    assert.equal(answer.said, native.said, what);
    assert.match(answer.status, /没有推算出格式/, what);
  }
  await page.click("#LearnExample");
  const answer = await shown(page);
  assert.equal(answer.rows[0].format, "H10301");
});

// Each bit's role in a layout line, read here on its own: fields, parity and fixed bits, skipped bits.
function rolesOf(layout) {
  const bits = Number(/(?:^| )bits=(\d+)/.exec(layout)[1]);
  const roles = new Array(bits).fill(undefined);
  const claim = (list, role) => {
    for (const run of list.split(",")) {
      const [first, last = first] = run.split("-").map(Number);
      for (let bit = first; bit <= last; bit += 1) roles[bit - 1] = role;
    }
  };
  for (const [, name, value] of layout.replace(/label="[^"]*"/, "").matchAll(/(\w+)=(\S+)/g)) {
    if (name === "bits" || name === "name") continue;
    if (name === "even" || name === "odd") claim(value.split(":")[0], name);
    else claim(value, name);
  }
  return roles;
}

// As a Chinese input method types them: full-width digits, letters, slash and
// comma, and the ideographic space.
const wide = (text) => text.replace(/[!-~]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 0xfee0)).replace(/ /g, "\u3000");

test("samples typed in full width: learned as their ASCII, and the panel says they were read so, in each language", async () => {
  const cases = [
    // [what, samples, whether the note is said]
    ["every sample in full width", FourH10301.map(wide), true],
    ["one printed number in full width, with a full-width comma", [...FourH10301.slice(0, 3),
      FourH10301[3].replace(/ (.*)$/, (_, printed) => ` ${wide(printed.replace("/", ","))}`)], true],
    ["a full-width comment only", ["# ０２１２２８７０５７", ...FourH10301], false],
    ["ASCII", FourH10301, false],
  ];
  const page = await openPage();
  const ascii = nativeLearn(FourH10301.join("\n"));
  for (const [what, samples, said] of cases) {
    const text = samples.join("\n");
    await paste(page, text);
    const answer = await shown(page);
    const native = nativeLearn(text);
    assert.equal(answer.state, "learned", what);
    assert.deepEqual(answer.rows, ascii.rows, what);
    assert.equal(answer.said, native.said, what);
    assert.equal(/full-width characters read as ASCII/.test(native.said), said, `${what}: ${native.said}`);
    const note = await page.$$eval("#LearnStatus .learn-wide", (notes) => notes.map((note) => note.textContent));
    assert.deepEqual(note, said ? [await page.evaluate(async () =>
      (await import("/language.js")).text("reason_wideForms"))] : [], what);
  }
  // Both languages, from texts.js.
  await paste(page, FourH10301.map(wide).join("\n"));
  await shown(page);
  const each = [];
  for (let i = 0; i < 2; i += 1) {
    each.push(await page.evaluate(() => [document.getElementById("Learn").lang,
      document.querySelector("#LearnStatus .learn-wide")?.textContent]));
    await page.click("#LanguageSwitch");
    await shown(page);
  }
  const byLanguage = Object.fromEntries(each);
  assert.equal(byLanguage["zh-CN"], "全角字符按半角读");
  assert.equal(byLanguage.en, "full-width characters read as ASCII");
});

test("each layout's strip: the first sample's bits, each in its role in that layout", async () => {
  const page = await openPage();
  await paste(page, FourH10301.join("\n"));
  const answer = await shown(page);
  const frame = FourH10301[0].split(" ")[0];
  await page.$$eval("#LearnResults details", (all) => all.forEach((details) => { details.open = true; }));
  const strips = await page.$$eval("#LearnResults > li", (items) => items.map((item) =>
    Array.from(item.querySelectorAll(".strip .bit"), (cell) => ({ ...cell.dataset }))));
  assert.equal(strips.length, answer.rows.length);
  answer.rows.forEach((row, index) => {
    const roles = rolesOf(row.layout);
    const bits = BigInt(`0x${frame}`).toString(2).padStart(roles.length, "0");
    assert.deepEqual(strips[index].map((cell) => [cell.bit, cell.value, cell.role]),
      roles.map((role, at) => [String(at + 1), bits[at], role]), row.layout);
    // Every layout --learn gives passes its checks on the samples, the first among them.
    assert.ok(strips[index].every((cell) => cell.ok !== "false"), row.layout);
  });
  assert.equal(strips[0].filter((cell) => cell.role === "fc").map((cell) => cell.bit).join(), "2,3,4,5,6,7,8,9");
});

test("a learned layout saved as the user's own: in the layouts list, and a name taken said in place", async () => {
  const page = await openPage();
  await page.click("#LearnExample");
  await shown(page);
  const first = page.locator("#LearnResults > li:first-child");
  await first.locator(".learn-save input").fill("Door 3");
  await first.locator(".learn-save button").click();
  assert.equal(await first.locator(".learn-saved").textContent(), "已保存：Door 3");
  const saved = await page.evaluate(async () => (await import("/layouts.js")).layouts.saved());
  assert.deepEqual(saved.map((entry) => entry.name), ["Door 3"]);
  await withLastSeen(page, () => page.waitForSelector("#LayoutList > li .saved-name"), () => document.getElementById("LayoutList").outerHTML);
  assert.equal(await page.inputValue("#LayoutList > li .saved-name"), "Door 3");
  assert.equal(await page.textContent("#LayoutList > li .saved-line"), saved[0].layout);
  assert.match(saved[0].layout, /bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25/);

  // Another layout under the same name: refused, in words, beside its button.
  const second = page.locator("#LearnResults > li:nth-child(2)");
  await second.locator("summary").click();
  await second.locator(".learn-save input").fill("Door 3");
  await second.locator(".learn-save button").click();
  assert.match(await second.locator(".learn-saved").textContent(), /Door 3/);
  assert.equal(await second.locator(".learn-saved").getAttribute("data-saved"), "");
  assert.equal((await page.evaluate(async () => (await import("/layouts.js")).layouts.saved())).length, 1);
});

test("a paste of megabytes: said at once, the box keeping what it had; a paste of 10,000 cards taken", async () => {
  const page = await openPage();
  await paste(page, FourH10301.join("\n"));
  await shown(page);
  const pasteOf = (text) => page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData("text/plain", pasted);
    // false: the page kept the paste out of the box.
    return document.getElementById("LearnSamples").dispatchEvent(new ClipboardEvent("paste",
      { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
  for (const pasted of [`${"A".repeat(1 << 20)} 1/2`, `${FourH10301[0]}\n`.repeat(700_000)]) {
    assert.equal(await pasteOf(pasted), false);
    assert.match(await page.textContent("#LearnStatus"), new RegExp(`^粘贴的内容太长了：${pasted.length.toLocaleString("zh-CN")} 个字符`));
    assert.equal(await page.inputValue("#LearnSamples"), FourH10301.join("\n"));
  }
  const tenThousand = samplesOf("H10306", Array.from({ length: 10_000 }, (_, index) => `${index}/${index * 3}`));
  assert.equal(await pasteOf(tenThousand.join("\n")), true);
});

test("one card typed: asked for another, and nothing learned yet; a comment is no card", async () => {
  const page = await openPage();
  await paste(page, `# log\n${FourH10301[0]}\n`);
  const answer = await shown(page);
  assert.equal(answer.state, "waiting");
  assert.match(answer.status, /再输入至少一张样卡/);
  await paste(page, "");
  assert.equal((await shown(page)).status, "");
});

test("a run under way is dropped for the newer samples: the answer shown is the newer one's", async () => {
  const page = await openPage();
  const many = samplesOf("H10306", Array.from({ length: 10_000 }, (_, index) => `${index}/${index * 3}`));
  await paste(page, many.join("\n"));
  await page.click("#LearnRun");
  await paste(page, FourH10301.join("\n"));
  await page.click("#LearnRun");
  const answer = await shown(page);
  assert.deepEqual(answer.rows, nativeLearn(FourH10301.join("\n")).rows);
});

test("a worker that fails to start: said, and the panel learns again once it can", async () => {
  const page = await openPage();
  await page.route("**/broken-worker.js", (route) =>
    route.fulfill({ contentType: "text/javascript", body: "throw new Error('no module');" }));
  // Every worker the page starts gets that script instead of its own.
  await page.evaluate(() => {
    const PageWorker = Worker;
    self.Worker = class extends PageWorker {
      constructor(url, options) { super("broken-worker.js", options); }
    };
    self.Worker.pageWorker = PageWorker;
  });
  await paste(page, FourH10301.join("\n"));
  const answer = await shown(page);
  assert.equal(answer.state, "lost");
  assert.match(answer.status, /推算程序没能启动/);
  await page.evaluate(() => { self.Worker = self.Worker.pageWorker; });
  await page.click("#LearnRun");
  assert.equal((await shown(page)).rows[0].format, "H10301");
});

test("the batch module loads only once the panel is used", async () => {
  const page = await pages.browser.context.newPage();
  pages.page = page;
  const asked = [];
  page.on("request", (request) => asked.push(new URL(request.url()).pathname));
  await page.goto(`${pages.site.origin}/`);
  await formReady(page);
  await openPage(page);
  await page.fill("#IdentifyInput", "2F623AE");
  assert.deepEqual(asked.filter((name) => name.includes("kavrino-batch")), []);
  await page.focus("#LearnSamples");
  for (const started = Date.now(); !asked.includes("/kavrino-batch.wasm");) {
    assert.ok(Date.now() - started < PatienceMs, `no kavrino-batch.wasm fetched once the panel was used: ${asked}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
});

test("English for an English browser; Chinese after the switch; the core's words stay English", async () => {
  const english = await launch({ locale: "en-US" });
  try {
    const page = await english.page();
    await page.goto(`${pages.site.origin}/`);
    await formReady(page);
    await openPage(page);
    assert.equal(await page.getAttribute("#Learn", "lang"), "en");
    assert.equal(await page.textContent("#LearnHeading"), "Learn a layout from sample cards");
    await page.click("#LearnExample");
    let answer = await shown(page);
    assert.equal(answer.rows[0].format, "H10301");
    assert.match(answer.status, /^These layouts explain all 4 samples/);
    assert.equal(answer.summaries[0],
      "1. H10301 | 26 bits | its parity bits pass on every sample; explains all 4 samples; too few samples: about 4 more cards would settle it");
    await page.click("#LanguageSwitch");
    answer = await shown(page);
    assert.equal(await page.getAttribute("#Learn", "lang"), "zh-CN");
    assert.equal(await page.textContent("#LearnRun"), "推算");
    assert.match(answer.status, /^这些格式能解释全部 4 张样卡/);
    assert.match(answer.summaries[1], /^2\. 新格式 \| 26 位 \| /);
    assert.equal(await page.getAttribute("#LearnResults > li:first-child .learn-note", "lang"), "en");
    assert.equal(await page.getAttribute("#LearnResults > li:first-child .learn-line code", "lang"), "en");
  } finally {
    await english.close();
  }
});

test("on a phone and a desktop: no sideways scroll at 320 px, 44 px targets at 390 px, no axe-core violation", async () => {
  const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  for (const width of [320, 390, 1280]) {
    const browser = await launch({ viewport: { width, height: 800 }, isMobile: width < 480, hasTouch: width < 480 });
    try {
      const page = await browser.page();
      await page.goto(`${pages.site.origin}/`);
      await formReady(page);
      await openPage(page);
      // The widest answer: a 28-bit layout's strip and the longest notes, and a refusal's report.
      await paste(page, FourH10301.slice(0, 2).join("\n"));
      await shown(page);
      await page.$$eval("#LearnResults details", (all) => all.forEach((details) => { details.open = true; }));
      const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(sideways, 0, `${width} px: scrolls sideways`);
      if (width <= 480) {
        const small = await page.$$eval("#Learn button, #Learn input, #Learn textarea, #Learn summary", (all) => all
          .map((control) => [control.id || control.className || control.tagName, control.getBoundingClientRect().height])
          .filter(([, height]) => height < 44));
        assert.deepEqual(small, [], `${width} px: targets under 44 px`);
      }
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () => (await self.axe.run({ include: [["#Learn"]] })).violations
        .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`));
      assert.deepEqual(violations, [], `${width} px`);
    } finally {
      await browser.close();
    }
  }
});

test("the one-file page, opened from a file, learns too", async () => {
  const browser = await launch();
  try {
    const page = await browser.page();
    await page.goto(`file://${process.env.KAVRINO_WEB_ONE_FILE}`);
    await formReady(page);
    await openPage(page);
    await paste(page, FourH10301.join("\n"));
    assert.deepEqual((await shown(page)).rows, nativeLearn(FourH10301.join("\n")).rows);
  } finally {
    await browser.close();
  }
});
