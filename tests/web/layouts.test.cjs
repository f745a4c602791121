// The own-layouts panel in a real chromium: a layout line checked as typed
// with the core parser's own messages (as the native kavrino-cli --layout
// gives them), the form and the line editing one layout, layouts kept across
// a reload and joining the identify results as kavrino-cli --formats-file
// joins them, a shared link opened in another browser, export and import as
// a formats file the native CLI reads, and hostile lines, links and files.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");

const { runNative } = require("./native-cli.cjs");
const { launch, serveSite, withLastSeen } = require("./page-harness.cjs");
const H10301Line = "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25";
// A layout no built-in format has: 30 bits, a 12-bit facility.
const Own30Line = "bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29";

let site;
before(async () => { site = await serveSite(); });
after(() => site?.close());

// Each test its own browser, so that no layout kept by another test is there.
async function withBrowser(run, options) {
  const browser = await launch(options);
  try {
    await run(browser);
  } finally {
    await browser.close();
  }
}

async function open(browser, address = `${site.origin}/`) {
  const page = await browser.page();
  await page.goto(address);
  await withLastSeen(page, () => page.waitForSelector("#Layouts[data-ready]"),
    () => `#Layouts ready: ${document.getElementById("Layouts")?.dataset.ready}`);
  return page;
}

const temporary = (name, content) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-layouts-"));
  const file = path.join(folder, name);
  fs.writeFileSync(file, content);
  return file;
};

// The native CLI's message after its "kavrino-cli: OPTION: " prefix.
function nativeError(args, prefix) {
  const result = runNative(args);
  assert.equal(result.status, 2, `kavrino-cli ${args.join(" ").slice(0, 80)} should refuse it`);
  const first = result.stderr.toString().split("\n")[0];
  assert.ok(first.startsWith(prefix), first);
  return first.slice(prefix.length);
}

const problemOf = (page) => page.evaluate(() => {
  const box = document.getElementById("LayoutText");
  const problem = document.getElementById(box.getAttribute("aria-describedby"));
  return { invalid: box.getAttribute("aria-invalid"), text: problem.textContent,
    core: problem.querySelector('span[lang="en"]')?.textContent };
});

// The saved layouts, as the layouts panel's module gives them to the other panels.
const savedLayouts = (page) => page.evaluate(async () => (await import("/layouts.js")).layouts.saved());

async function saveLayout(page, line, name) {
  await page.fill("#LayoutText", line);
  await page.fill("#LayoutName", name);
  await page.click("#LayoutSave");
  await withLastSeen(page, () => page.waitForFunction(async (wanted) =>
    (await import("/layouts.js")).layouts.saved().some((entry) => entry.name === wanted), name, { polling: 50 }),
  () => `status '${document.getElementById("LayoutStatus").textContent}'`);
  return (await savedLayouts(page)).find((entry) => entry.name === name);
}

// The custom readings #IdentifyResults shows for `line`.
async function customReadings(page, line) {
  await page.fill("#IdentifyInput", line);
  await withLastSeen(page, () => page.waitForFunction((typed) => document.getElementById("IdentifyInput").value === typed
    && document.getElementById("IdentifyStatus").textContent !== "", line, { polling: 50 }), () => "no status");
  return page.$$eval('#IdentifyResults > li[data-format="custom"]', (items) => items.map((item) => ({
    fc: item.dataset.fc, cn: item.dataset.cn, parity: item.dataset.parity, frame: item.dataset.frame,
    title: item.querySelector(".title").textContent, titleLang: item.querySelector(".title").lang })));
}

// The native CLI's readings of `line` in the formats file's format `id`.
function nativeReadings(formatsFile, id, line) {
  const result = runNative(["--formats-file", formatsFile, "--from", "auto", "--format", "jsonl",
    "--columns", "format,fc,cn,parity,frame"], { input: `${line}\n` });
  return result.stdout.toString().split("\n").filter(Boolean).map((row) => JSON.parse(row))
    .filter((row) => row.format === id)
    // Its parity column says which bits are wrong; the page's data-parity, that some are.
    .map((row) => ({ fc: String(row.fc), cn: String(row.cn), parity: row.parity === "ok" ? "ok" : "fail", frame: row.frame }));
}

test("a broken line shows the core parser's own message in place as it is typed, as kavrino-cli --layout says it",
  async () => withBrowser(async (browser) => {
    const page = await open(browser);
    const broken = [
      "bits=26 fc=2-9",
      "bits=26 fc=2-9 cn=9-25 even=1:2-13 odd=26:14-25",
      "bits=65 fc=1-64",
      'bits=26 label="open',
      "bits=26 fc=2-9 cn=10-25 even=1:1-13 odd=26:14-25",
      "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25 colour=red",
      // Pasted, 100 KB: refused before it is read.
      "x".repeat(100_000),
    ];
    for (const line of broken) {
      const expected = nativeError(["--layout", line, "--list-formats"], "kavrino-cli: --layout: ");
      await page.fill("#LayoutText", line);
      const problem = await problemOf(page);
      assert.equal(problem.invalid, "true", line.slice(0, 60));
      assert.equal(problem.core, expected, line.slice(0, 60));
      assert.equal(problem.text, `这一行还不是有效的格式：${expected}`);
    }
    // Still typed on after the 100 KB paste, as a user would.
    await page.locator("#LayoutText").press("End");
    await page.keyboard.type("x");
    assert.match((await problemOf(page)).core, /this one has 100001$/);
    // Typed key by key: each keystroke says where the line is.
    await page.fill("#LayoutText", "");
    await page.locator("#LayoutText").pressSequentially(H10301Line);
    assert.deepEqual(await problemOf(page), { invalid: null, text: "有效的 26 位格式。", core: undefined });
    // In English, the same message in an English frame.
    await page.fill("#LayoutText", broken[0]);
    await page.click("#LanguageSwitch");
    const english = await problemOf(page);
    assert.equal(english.text, `Not a layout yet: ${english.core}`);
    assert.equal(await page.getAttribute("#Layouts", "lang"), "en");
  }));

test("the form and the line are one layout: a line typed fills the form, the form edited writes the line",
  async () => withBrowser(async (browser) => {
    const page = await open(browser);
    await page.fill("#LayoutText", "bits=26 even=1:2-13 fc=2-9 cn=10-25 odd=26:14-25");
    const form = () => page.evaluate(() => ({
      bits: document.getElementById("LayoutBits").value,
      fields: Array.from(document.querySelectorAll("#LayoutFields .form-row"), (row) =>
        ["name", "first", "length"].map((name) => row.querySelector(`.${name}`).value)),
      parity: Array.from(document.querySelectorAll("#LayoutParity .form-row"), (row) =>
        ["at", "kind", "over"].map((name) => row.querySelector(`.${name}`).value)),
      lists: ["One", "Zero", "Skip"].map((name) => document.getElementById(`Layout${name}`).value),
    }));
    assert.deepEqual(await form(), { bits: "26", fields: [["fc", "2", "8"], ["cn", "10", "16"]],
      parity: [["1", "even", "2-13"], ["26", "odd", "14-25"]], lists: ["", "", ""] });
    assert.equal(await page.locator("#LayoutPreview .strip .bit").count(), 26);

    // Made a 34-bit layout in the form, box by box: the line follows, and is a layout again at the end.
    await page.fill("#LayoutBits", "34");
    assert.equal(await page.inputValue("#LayoutText"), "bits=34 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
    assert.equal((await problemOf(page)).invalid, "true");
    await page.fill("#LayoutFields .form-row:nth-child(2) .length", "24");
    await page.fill("#LayoutParity .form-row:nth-child(1) .over", "2-17");
    await page.fill("#LayoutParity .form-row:nth-child(2) .at", "34");
    await page.fill("#LayoutParity .form-row:nth-child(2) .over", "18-33");
    assert.equal(await page.inputValue("#LayoutText"), "bits=34 fc=2-9 cn=10-33 even=1:2-17 odd=34:18-33");
    assert.deepEqual(await problemOf(page), { invalid: null, text: "有效的 34 位格式。", core: undefined });
    assert.equal(await page.locator("#LayoutPreview .strip .bit").count(), 34);
    // A field and a parity bit added and removed, a kind changed.
    await page.fill("#LayoutBits", "35");
    await page.click("#LayoutAddField");
    assert.equal(await page.inputValue("#LayoutText"), "bits=35 fc=2-9 cn=10-33 f1=35 even=1:2-17 odd=34:18-33");
    await page.selectOption("#LayoutParity .form-row:nth-child(1) .kind", "odd");
    await page.click("#LayoutFields .form-row:nth-child(3) .remove");
    await page.fill("#LayoutSkip", "35");
    assert.equal(await page.inputValue("#LayoutText"), "bits=35 fc=2-9 cn=10-33 skip=35 odd=1:2-17 odd=34:18-33");
    assert.equal((await problemOf(page)).invalid, null);
    const roles = await page.$$eval("#LayoutPreview .strip .bit", (cells) => cells.map((cell) => cell.dataset.role));
    assert.deepEqual([roles[0], roles[1], roles[9], roles[33], roles[34]], ["odd", "fc", "cn", "odd", "skip"]);

    // A line with fixed bits fills the form's lists; the strip reads a frame typed under it.
    await page.fill("#LayoutText", "bits=8 one=1 zero=8 cn=2-7");
    assert.deepEqual(await form(), { bits: "8", fields: [["cn", "2", "6"]], parity: [], lists: ["1", "8", ""] });
    await page.fill("#LayoutFrame", "0b10000110");
    assert.match(await page.textContent("#LayoutPreview .preview-words"), /卡号 3/);
    await page.fill("#LayoutFrame", "0b1");
    assert.equal(await page.getAttribute("#LayoutFrame", "aria-invalid"), "true");
    assert.match(await page.textContent("#LayoutFrameProblem"), /8 位/);
  }));

test("a saved layout is kept across a reload, renamed, identifies frames as kavrino-cli --formats-file does, and is deleted after asking",
  async () => withBrowser(async (browser) => {
    let page = await open(browser);
    const saved = await saveLayout(page, Own30Line, "门禁 30 位");
    assert.equal(saved.layout, Own30Line);
    await page.reload();
    await withLastSeen(page, () => page.waitForSelector("#Layouts[data-ready]"), () => "not ready");
    assert.deepEqual(await page.$$eval("#LayoutList .saved-name", (names) => names.map((name) => name.value)),
      ["门禁 30 位"]);
    const formatsFile = temporary("own.txt", await page.evaluate(async () =>
      (await import("/layouts.js")).layouts.formatsFileText()));
    // Frames that pass and fail the layout's parity; the native CLI ranks the same readings.
    const frames = ["00F623AF", "0x12345678", "0b100000000001000000000000000001"];
    for (const frame of frames) {
      const shown = await customReadings(page, frame);
      const native = nativeReadings(formatsFile, saved.id, frame);
      assert.ok(native.length > 0, frame);
      assert.deepEqual(shown.map(({ fc, cn, parity, frame: hex }) => ({ fc, cn, parity, frame: hex })), native, frame);
      assert.deepEqual(shown.map((reading) => [reading.title, reading.titleLang]), native.map(() => ["门禁 30 位", ""]));
    }
    // Another tab of the page, opened before the layout is deleted, follows what this one keeps.
    const otherTab = await browser.context.newPage();
    await otherTab.goto(`${site.origin}/`);
    await otherTab.waitForSelector("#Layouts[data-ready]");
    assert.equal(await otherTab.locator("#LayoutList .saved-name").count(), 1);
    // The other way's picker offers it under its name.
    assert.ok((await page.$$eval("#EncodeFormat option", (options) => options.map((option) => option.textContent)))
      .includes("门禁 30 位"));

    // Renamed in the list: kept so after a reload.
    await page.fill("#LayoutList .saved-name", "Door 30");
    await page.press("#LayoutList .saved-name", "Enter");
    await page.locator("#LayoutList .saved-name").blur();
    await withLastSeen(page, () => page.waitForFunction(async () =>
      (await import("/layouts.js")).layouts.saved()[0]?.name === "Door 30"),
      () => document.getElementById("LayoutStatus").textContent);
    page = await open(browser, `${site.origin}/`);
    assert.deepEqual((await savedLayouts(page)).map((entry) => [entry.id, entry.name]),
      [["Door-30", "Door 30"]]);
    assert.deepEqual((await customReadings(page, frames[0])).map((reading) => reading.title), ["Door 30"]);

    // Deleted after asking in the page: cancelled first, then done.
    await page.click("#LayoutList .delete");
    assert.match(await page.textContent("#LayoutAskText"), /删除格式“Door 30”？/);
    await page.click("#LayoutAskNo");
    assert.equal((await savedLayouts(page)).length, 1);
    await page.click("#LayoutList .delete");
    await page.click("#LayoutAskYes");
    assert.equal((await savedLayouts(page)).length, 0);
    assert.deepEqual(await customReadings(page, frames[0]), []);
    assert.equal(await page.isVisible("#LayoutNone"), true);
    await withLastSeen(otherTab, () => otherTab.waitForSelector("#LayoutNone:not([hidden])"),
      () => `${document.querySelectorAll("#LayoutList li").length} layouts listed`);
    assert.deepEqual(await customReadings(otherTab, frames[0]), []);
  }));

test("a shared link opened in another browser asks, adds the layout and identifies a frame there",
  async () => withBrowser(async (first) => {
    const page = await open(first);
    await saveLayout(page, Own30Line, 'Lobby "B" 30');
    const link = await page.getAttribute("#LayoutList .layout-link", "href");
    assert.ok(link.startsWith(`${site.origin}/#layout=`), link);
    // In a browser that speaks English.
    await withBrowser(async (second) => {
      {
        const other = await second.page();
        await other.goto(link);
        await withLastSeen(other, () => other.waitForSelector("#LayoutAsk[open]"), () => "no question asked");
        assert.equal(await other.textContent("#LayoutAskText"),
          "This link brings a layout, “Lobby \"B\" 30”. Add it to your layouts?");
        assert.equal(await other.textContent("#LayoutAskLine"), Own30Line);
        assert.equal((await savedLayouts(other)).length, 0);
        await other.click("#LayoutAskYes");
        assert.equal(await other.evaluate(() => location.hash), "");
        assert.deepEqual((await savedLayouts(other)).map((entry) => [entry.name, entry.layout]),
          [['Lobby "B" 30', Own30Line]]);
        const readings = await customReadings(other, "00F623AF");
        assert.deepEqual(readings.map((reading) => [reading.title, reading.parity]), [['Lobby "B" 30', "ok"]]);
        // A reload asks nothing again.
        await other.reload();
        await other.waitForSelector("#Layouts[data-ready]");
        assert.equal(await other.isVisible("#LayoutAsk"), false);
      }
    }, { locale: "en-GB" });
  }));

test("a broken or huge link says so at once and adds nothing", async () => withBrowser(async (browser) => {
  const unclaimed = nativeError(["--layout", "bits=26 fc=2-9", "--list-formats"], "kavrino-cli: --layout: ");
  const tooLong = nativeError(["--layout", "a".repeat(5000), "--list-formats"], "kavrino-cli: --layout: ");
  const cases = [
    ["#layout=bits%3D26%20fc%3D2-9&name=x", `链接里的格式读不出来，没有加入：${unclaimed}`],
    ["#layout=bits%3D26%20fc%3D2-9%E0%A4&name=x", "链接已损坏（被截断或改动过），没有加入任何格式。"],
    [`#layout=${"a".repeat(5000)}`, `链接里的格式读不出来，没有加入：${tooLong}`],
    [`#layout=${"a".repeat(1_200_000)}`, "链接太长（1200008 个字符），不会是一个格式：没有加入。"],
  ];
  for (const [fragment, message] of cases) {
    const page = await open(browser, `${site.origin}/${fragment}`);
    await withLastSeen(page, () => page.waitForSelector("#LayoutAsk[open]"), () => "no message");
    assert.equal(await page.textContent("#LayoutAskText"), message, fragment.slice(0, 60));
    assert.equal(await page.isVisible("#LayoutAskYes"), false);
    await page.click("#LayoutAskNo");
    assert.equal(await page.evaluate(() => location.hash), "");
    assert.equal((await savedLayouts(page)).length, 0);
    // The page still works.
    assert.ok((await customReadings(page, "2F623AE")).length === 0);
    assert.ok(await page.locator("#IdentifyResults > li").count() > 0);
  }
}));

test("export is a formats file the native kavrino-cli reads; import reads one back, refusing broken files as the CLI does",
  async () => withBrowser(async (browser) => {
    const page = await open(browser);
    // A name that is a built-in format's is given another id.
    const own = [await saveLayout(page, Own30Line, "H10301"), await saveLayout(page, `name=x ${H10301Line}`, "我的卡")];
    assert.deepEqual(own.map((entry) => entry.id), ["H10301-2", "layout"]);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#LayoutExport")]);
    const exported = temporary("exported.txt", "");
    await download.saveAs(exported);
    const listed = runNative(["--formats-file", exported, "--list-formats", "--format", "jsonl"]);
    assert.equal(listed.status, 0, listed.stderr.toString());
    const rows = listed.stdout.toString().trim().split("\n").map((row) => JSON.parse(row)).slice(-2);
    assert.deepEqual(rows.map((row) => [row.id, row.label, row.confidence]),
      [["H10301-2", "H10301", "custom"], ["layout", "我的卡", "custom"]]);
    assert.deepEqual(rows.map((row) => row.layout), own.map((entry) => `name=${entry.id} label="${entry.name}" ${entry.layout}`));

    // Imported into another browser: the same layouts; imported again: nothing twice.
    await withBrowser(async (other) => {
      const second = await open(other);
      for (const expected of ["导入了 2 个格式；0 个已经有了。", "导入了 0 个格式；2 个已经有了。"]) {
        await second.setInputFiles("#LayoutImport", exported);
        await withLastSeen(second, () => second.waitForFunction((text) =>
          document.getElementById("LayoutFileStatus").textContent === text, expected), () =>
          document.getElementById("LayoutFileStatus").textContent);
      }
      assert.deepEqual(await savedLayouts(second), await savedLayouts(page));

      const brokenText = `# mine\nname=a ${Own30Line}\nname=b bits=26 fc=2-9\n`;
      const broken = temporary("broken.txt", brokenText);
      const bad = [
        [broken, `无法按格式文件读取，没有导入：${nativeError(["--formats-file", broken, "--list-formats"],
          `kavrino-cli: --formats-file ${broken}: `)}`],
        [temporary("clash.txt", `name=h10301 ${H10301Line}\n`), "无法按格式文件读取，没有导入：line 1: name=h10301 is a built-in format's name already (see --list-formats)"],
        [temporary("nul.txt", `name=a ${Own30Line}\n\0\n`), "文件含有 NUL 字节，不是文本文件：没有导入。"],
        [temporary("big.txt", "#".repeat((1 << 20) + 1)), "文件超过 1 MiB，格式文件只有几行文字：没有导入。"],
        [temporary("latin1.txt", Buffer.from([0x23, 0xe9, 0x0a])), "文件不是 UTF-8 文本：没有导入。"],
      ];
      for (const [file, message] of bad) {
        await second.setInputFiles("#LayoutImport", file);
        await withLastSeen(second, () => second.waitForFunction((text) =>
          document.getElementById("LayoutFileStatus").textContent === text, message), () =>
          document.getElementById("LayoutFileStatus").textContent);
        assert.equal((await savedLayouts(second)).length, 2, file);
      }
      assert.match(bad[0][1], /line 3: /);
    });
  }));

test("the contract: save, saved, formatsFileText and readInLayout as the other panels use them",
  async () => withBrowser(async (browser) => {
    const page = await open(browser);
    const answers = await page.evaluate(async ([own, h10301]) => {
      const { layouts } = await import("/layouts.js");
      let changes = 0;
      document.addEventListener("kavrino-layouts-changed", () => { changes += 1; });
      return {
        empty: layouts.formatsFileText(),
        bad: layouts.save("bits=26 fc=2-9", "x"),
        unnamed: layouts.save(own, ""),
        labelled: layouts.save(`label="Gate" ${own}`, ""),
        again: layouts.save(own, "Gate"),
        taken: layouts.save(h10301, "gate"),
        // Cut to the longest name shown, 100 characters, each 3 bytes: a label= holds 200 characters.
        long: layouts.save(h10301, "门".repeat(150)),
        text: layouts.formatsFileText(),
        saved: layouts.saved(),
        reading: layouts.readInLayout(h10301, "2F623AF"),
        zero: layouts.readInLayout(own, ""),
        frameError: layouts.readInLayout(own, "12"),
        layoutError: layouts.readInLayout("bits=0", "1"),
        changes,
      };
    }, [Own30Line, H10301Line]);
    assert.equal(answers.empty, "");
    assert.deepEqual(answers.bad, { ok: false, lang: "en",
      error: nativeError(["--layout", "bits=26 fc=2-9", "--list-formats"], "kavrino-cli: --layout: ") });
    assert.deepEqual(answers.unnamed, { ok: false, error: "请给这个格式起个名字。" });
    assert.deepEqual(answers.labelled, { ok: true, id: "Gate" });
    assert.deepEqual(answers.again, { ok: true, id: "Gate" });
    assert.equal(answers.taken.ok, false);
    assert.deepEqual(answers.long, { ok: true, id: "layout" });
    assert.equal(answers.text, `name=Gate label="Gate" ${Own30Line}\nname=layout label="${"门".repeat(100)}" ${H10301Line}\n`);
    assert.deepEqual(answers.saved, [{ id: "Gate", name: "Gate", layout: Own30Line },
      { id: "layout", name: "门".repeat(100), layout: H10301Line }]);
    assert.equal(answers.changes, 2);
    assert.deepEqual([answers.reading.format, answers.reading.parity, answers.reading.frame, answers.reading.fields
      .map((field) => field.value)], ["custom", "fail", "2F623AF", ["123", "4567"]]);
    assert.deepEqual(answers.reading.checks.map((check) => [check.at, check.ok]), [[1, true], [26, false]]);
    assert.equal(answers.zero.parity, "ok");
    assert.deepEqual(answers.zero.fields.map((field) => field.value), ["0", "0"]);
    assert.equal(answers.frameError.error, "这个格式的数据帧有 30 位：8 个16进制数字，或 0b 加 30 位。");
    assert.equal(answers.layoutError.error,
      nativeError(["--layout", "bits=0", "--list-formats"], "kavrino-cli: --layout: "));
  }));

test("on a phone: no sideways scroll at 320 px, 44 px targets at 390 px", async () => {
  for (const width of [320, 390]) {
    await withBrowser(async (browser) => {
      const page = await open(browser);
      await saveLayout(page, Own30Line, "门禁 30 位");
      await page.fill("#LayoutText", `${Own30Line} `.repeat(3));
      const seen = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth - innerWidth,
        small: Array.from(document.querySelectorAll("#Layouts button, #Layouts input, #Layouts select, #Layouts a"))
          .filter((target) => target.offsetParent !== null && target.getBoundingClientRect().height < 44)
          .map((target) => target.id || target.className),
      }));
      assert.equal(seen.scroll, 0, `${width} px wide`);
      assert.deepEqual(seen.small, [], `${width} px wide`);
    }, { viewport: { width, height: 800 } });
  }
});

test("an axe-core audit of the panel, with a layout saved, a line refused and a frame's strip, finds no violations",
  async () => {
    const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
    for (const options of [{}, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
      await withBrowser(async (browser) => {
        const page = await open(browser);
        await saveLayout(page, Own30Line, "门禁 30 位");
        await page.fill("#LayoutText", H10301Line);
        await page.fill("#LayoutFrame", "2F623AF");
        await page.click('#LayoutPreview .bit[data-bit="26"]');
        await page.evaluate(axeSource);
        const audit = async () => page.evaluate(async () => (await self.axe.run("#Layouts")).violations
          .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`));
        assert.deepEqual(await audit(), [], JSON.stringify(options));
        await page.fill("#LayoutText", "bits=26 fc=2-9");
        await page.click("#LayoutList .delete");
        assert.deepEqual(await audit(), [], `refused line, question open: ${JSON.stringify(options)}`);
      }, options);
    }
  });
