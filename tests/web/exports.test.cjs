// The exports for an access system from the wasm kavrino-cli, against the
// native one: CSV in each encoding and tab-separated text byte for byte,
// headers of the user's own or none, person lists in UTF-8, UTF-8 with a
// byte order mark, GBK and xlsx; xlsx output part by part, and as
// openpyxl reads it; hostile files (a zip bomb, a broken xlsx, files past
// the bounds) answered alike. Under node first (the wasm CLI), then through
// the page's own way in (runCli of cli-run.js in chromium).
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");

const { runNative, runProgram } = require("./native-cli.cjs");
const { freshPageEachTest } = require("./page-harness.cjs");

const Wasm = process.env.KAVRINO_WASM_CLI;
const Python = "/usr/bin/python3";

let folder;

// The fixtures, each small, written once: person lists in every form
// --people reads, a sheet of cards, and the hostile files.
const FixtureScript = String.raw`
import sys, zipfile, zlib, openpyxl
folder = sys.argv[1]
def people_book(name, rows):
    book = openpyxl.Workbook()
    sheet = book.active
    for row in rows:
        sheet.append(row)
    for cell in sheet['B']:
        cell.number_format = '@'
    book.save(f'{folder}/{name}')
people_book('people.xlsx', [['姓名', '工号'], ['张伟', '00123'], ['王芳', '04567'], ['Li Na', '890']])
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['卡号'])
for card in ['0012345678', '4294967295', '0000000001', 'abc']:
    sheet.append([card])
book.save(f'{folder}/cards.xlsx')
# A zip bomb: a sheet that inflates far beyond what its compressed bytes allow.
with zipfile.ZipFile(f'{folder}/bomb.xlsx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    with zipfile.ZipFile(f'{folder}/people.xlsx') as real:
        for item in real.infolist():
            if item.filename != 'xl/worksheets/sheet1.xml':
                z.writestr(item.filename, real.read(item.filename))
    z.writestr('xl/worksheets/sheet1.xml', b'<' + b'0' * (200 << 20))
data = open(f'{folder}/people.xlsx', 'rb').read()
open(f'{folder}/cut.xlsx', 'wb').write(data[:len(data) // 2])
# The sheet's deflated bytes changed in the middle, its directory whole.
with zipfile.ZipFile(f'{folder}/people.xlsx') as real:
    info = real.getinfo('xl/worksheets/sheet1.xml')
start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
changed = bytearray(data)
for at in range(start + 2, start + info.compress_size - 2):
    changed[at] ^= 0x5A
open(f'{folder}/changed.xlsx', 'wb').write(bytes(changed))
`;

const PeopleRows = "姓名,工号\r\n张伟,00123\r\n王芳,04567\r\nLi Na,890\r\n";
const Cards = "12345678\n4294967295\n0000000001\nabc\n";

before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-exports-"));
  const made = runProgram(Python, ["-c", FixtureScript, folder]);
  assert.equal(made.status, 0, made.stderr.toString());
  fs.writeFileSync(path.join(folder, "people.csv"), PeopleRows);
  fs.writeFileSync(path.join(folder, "people-bom.csv"), "\uFEFF" + PeopleRows);
  const gbk = runProgram(Python, ["-c", "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode().encode('gbk'))"],
    { input: PeopleRows.replaceAll(",", "\t") });
  fs.writeFileSync(path.join(folder, "people-gbk.tsv"), gbk.stdout);
  fs.writeFileSync(path.join(folder, "huge.csv"), Buffer.alloc(100 << 20, "1\n"));
});
after(() => fs.rmSync(folder, { recursive: true, force: true }));

function runWasm(args, input) {
  return runProgram(process.execPath, ["--no-experimental-fetch", Wasm, ...args], { input, folder });
}

// An xlsx file's parts, in order, as openpyxl also reads them: each name
// with its bytes (hex), each part's compression, and the card cells.
const XlsxScript = String.raw`
import json, sys, zipfile, openpyxl
path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    parts = [[i.filename, z.read(i.filename).hex()] for i in z.infolist()]
    methods = sorted({i.compress_type for i in z.infolist()})
sheet = openpyxl.load_workbook(path).active
cells = [[[c.value, c.data_type, c.number_format] for c in row] for row in sheet.iter_rows()]
print(json.dumps({'parts': parts, 'methods': methods, 'cells': cells}))
`;

function readXlsx(bytes) {
  const file = path.join(folder, `read-${process.hrtime.bigint()}.xlsx`);
  fs.writeFileSync(file, bytes);
  try {
    const read = runProgram(Python, ["-c", XlsxScript, file]);
    assert.equal(read.status, 0, `python could not read the xlsx: ${read.stderr}`);
    return JSON.parse(read.stdout.toString());
  } finally {
    fs.rmSync(file);
  }
}

// The same status and reports; the same bytes, or for xlsx the same parts.
function assertSameExport(name, got, expected, xlsx) {
  assert.equal(got.status, expected.status, `${name}: exit status (reports: ${got.stderr})`);
  assert.equal(got.stderr.toString(), expected.stderr.toString(), `${name}: reports`);
  if (!xlsx || expected.stdout.length === 0) {
    assert.ok(got.stdout.equals(expected.stdout), `${name}: output differs`);
    return null;
  }
  const mine = readXlsx(got.stdout);
  const theirs = readXlsx(expected.stdout);
  assert.deepEqual(mine.parts.map(([part]) => part), theirs.parts.map(([part]) => part), `${name}: the parts`);
  mine.parts.forEach(([part, bytes], index) => assert.equal(bytes, theirs.parts[index][1], `${name}: ${part}`));
  assert.deepEqual(mine.methods, [0], `${name}: the page's entries are stored`);
  assert.deepEqual(mine.cells, theirs.cells, `${name}: the cells`);
  return mine;
}

const TextCases = [
  [["--format", "csv"]],
  [["--format", "csv", "--encoding", "utf-8-bom"]],
  [["--format", "csv", "--encoding", "gbk"]],
  [["--format", "tsv"]],
  [["--format", "tsv", "--encoding", "gbk", "--no-header"]],
  [["--format", "csv", "--no-header", "--columns", "input,wg34,hex"]],
  [["--format", "csv", "--encoding", "gbk", "--header", "wg34=卡号,error=错误"]],
  [["--format", "csv", "--encoding", "gbk", "--header", "wg34=€"]],
  [["--format", "csv", "--header", "nothing=x"]],
  [["--format", "csv", "--encoding", "gbk"], "12345\n€99\n卡 7\n\u{1F600}\n"],
  [["--format", "csv", "--people", "people.csv", "--header", "姓名=Name,wg34=卡号"]],
  [["--format", "csv", "--encoding", "gbk", "--people", "people-bom.csv"]],
  [["--format", "tsv", "--encoding", "utf-8-bom", "--people", "people-gbk.tsv"]],
  [["--format", "csv", "--encoding", "gbk", "--people", "people.xlsx"]],
  [["--format", "csv", "--people", "people.csv"], "1\n2\n3\n4\n5\n"],
  [["--format", "csv", "--people", "people.xlsx"], "1\n2\n"],
  [["--format", "csv", "--people", "missing.csv"]],
  [["--format", "csv", "--input", "cards.xlsx"], ""],
  [["--format", "tsv", "--input", "cards.xlsx", "--input-column", "A"], ""],
  [["--format", "csv", "--input", "people.csv", "--input-column", "A"], ""],
  [["--format", "jsonl", "--people", "people.csv"]],
];

test("CSV and tab-separated exports: the native kavrino-cli's bytes, reports and status", () => {
  for (const [args, input = Cards] of TextCases) {
    assertSameExport(args.join(" "), runWasm(args, input), runNative(args, { input, folder }), false);
  }
});

test("xlsx exports: the native kavrino-cli's parts byte for byte, card cells text with their zeros", () => {
  const cases = [
    [["--format", "xlsx"]],
    [["--format", "xlsx", "--no-header"]],
    [["--format", "xlsx", "--people", "people.xlsx", "--header", "wg34=卡号"]],
    [["--format", "xlsx", "--people", "people-gbk.tsv", "--columns", "input,wg34,wg26,facility,card"]],
    [["--format", "xlsx", "--input", "cards.xlsx"], ""],
  ];
  for (const [args, input = Cards] of cases) {
    const read = assertSameExport(args.join(" "), runWasm(args, input), runNative(args, { input, folder }), true);
    assert.ok(read, `${args.join(" ")}: an xlsx file written`);
    // The wg34 column: by its header, or second as by default.
    const header = args.includes("--no-header") ? 0 : 1;
    const wg34 = header ? read.cells[0].findIndex(([name]) => name === "wg34" || name === "卡号") : 1;
    assert.ok(wg34 >= 0 && read.cells.length > header, `${args.join(" ")}: a wg34 column and rows`);
    let cards = 0;
    for (const row of read.cells.slice(header)) {
      const [value, type, format] = row[wg34];
      if (value === null) continue;
      ++cards;
      assert.match(value, /^\d{10}$/, `${args.join(" ")}: wg34 with its zeros`);
      assert.equal(type, "s", `${args.join(" ")}: ${value} is text`);
      assert.equal(format, "@", `${args.join(" ")}: ${value} in the text style`);
    }
    assert.ok(cards >= 2, `${args.join(" ")}: ${cards} cards`);
  }
  // The zeros kept: card 1.
  const zeros = readXlsx(runWasm(["--format", "xlsx", "--columns", "input,wg34,hex"], "1\n").stdout);
  assert.deepEqual(zeros.cells[1].slice(0, 3).map(([value]) => value), ["1", "0000000001", "00000001"]);
});

test("hostile files: a zip bomb, a cut or changed xlsx, files past 64 MiB, answered as natively and promptly", () => {
  const cases = [
    ["--format", "csv", "--people", "bomb.xlsx"],
    ["--format", "csv", "--people", "cut.xlsx"],
    ["--format", "csv", "--people", "changed.xlsx"],
    ["--format", "xlsx", "--input", "bomb.xlsx"],
    ["--format", "csv", "--people", "huge.csv"],
    ["--format", "csv", "--input", "huge.csv"],
  ];
  for (const args of cases) {
    const got = runWasm(args, Cards);
    assertSameExport(args.join(" "), got, runNative(args, { input: Cards, folder }), false);
    assert.equal(got.status, 1, `${args.join(" ")}: fails`);
    assert.match(got.stderr.toString(), /--(people|input) /, `${args.join(" ")}: names the file's option`);
  }
  assert.match(runWasm(cases[0], Cards).stderr.toString(), /zip bomb/);
  // 100 MB of cards on standard input: every one exported, as natively.
  const line = "4294967295\n";
  const big = Buffer.alloc(Math.floor((100 << 20) / line.length) * line.length, line);
  const args = ["--format", "csv", "--no-header", "--columns", "wg34"];
  const got = runWasm(args, big);
  assert.equal(got.status, 0, got.stderr.toString().slice(0, 400));
  assert.equal(got.stdout.length, (big.length / line.length) * "4294967295,\r\n".length);
  assert.ok(got.stdout.equals(runNative(args, { input: big, folder }).stdout), "100 MB: output differs");
});

// --- The page: runCli (cli-run.js), as the capture panel calls it ---------
const pages = freshPageEachTest();

// Runs kavrino-cli on the page; files as latin1 text are handed over as bytes.
async function pageRun(page, runs) {
  return page.evaluate(async (list) => {
    const { runCli } = await import("/cli-run.js");
    const bytes = (text) => Uint8Array.from(text, (character) => character.charCodeAt(0));
    const latin1 = async (blob) => Array.from(new Uint8Array(await blob.arrayBuffer()), (b) => String.fromCharCode(b)).join("");
    const results = [];
    for (const { args, input, files, huge } of list) {
      const handed = {};
      for (const [name, { text, as }] of Object.entries(files)) {
        handed[name] = as === "blob" ? new Blob([bytes(text)]) : as === "buffer" ? bytes(text).buffer : bytes(text);
      }
      if (huge) handed[huge] = new Blob([new Uint8Array(100 << 20).fill(0x31)]);
      try {
        const done = await runCli({ arguments: args, input: new Blob([bytes(input)]), files: handed });
        results.push({ status: done.status, output: await latin1(done.output), reports: await latin1(done.reports) });
      } catch (error) {
        results.push({ failed: String(error) });
      }
    }
    return results;
  }, runs);
}

test("the page's runCli: exports from bytes handed as Uint8Array, ArrayBuffer and Blob, as natively", async () => {
  const page = await pages.open();
  const file = (name, as) => ({ text: fs.readFileSync(path.join(folder, name)).toString("latin1"), as });
  const runs = [
    { args: ["--format", "xlsx", "--people", "people.xlsx", "--header", "wg34=卡号"], files: { "people.xlsx": file("people.xlsx", "blob") } },
    { args: ["--format", "csv", "--encoding", "gbk", "--people", "people-gbk.tsv"],
      files: { "people-gbk.tsv": file("people-gbk.tsv", "bytes") } },
    { args: ["--format", "tsv", "--people", "people-bom.csv"], files: { "people-bom.csv": file("people-bom.csv", "buffer") } },
    { args: ["--format", "csv", "--input", "cards.xlsx"], files: { "cards.xlsx": file("cards.xlsx", "bytes") }, input: "" },
    { args: ["--format", "csv", "--people", "bomb.xlsx"], files: { "bomb.xlsx": file("bomb.xlsx", "blob") } },
    { args: ["--format", "csv", "--people", "changed.xlsx"], files: { "changed.xlsx": file("changed.xlsx", "bytes") } },
    { args: ["--format", "csv", "--people", "huge.csv"], files: {}, huge: "huge.csv" },
  ].map((run) => ({ input: Cards, ...run }));
  const results = await pageRun(page, runs);
  runs.forEach((run, index) => {
    const got = results[index];
    const name = `run ${index + 1}: ${run.args.join(" ")}`;
    assert.equal(got.failed, undefined, `${name}: ${got.failed}`);
    const expected = runNative(run.args, { input: Buffer.from(run.input, "latin1"), folder });
    assertSameExport(name, { status: got.status, stdout: Buffer.from(got.output, "latin1"), stderr: Buffer.from(got.reports, "latin1") },
      expected, run.args.includes("xlsx"));
  });
});

test("the page's runCli: an aborted run rejects and stops its worker", async () => {
  const page = await pages.open();
  const outcome = await page.evaluate(async () => {
    const { runCli } = await import("/cli-run.js");
    const stop = new AbortController();
    const running = runCli({
      arguments: ["--format", "csv"], input: new Blob([new Uint8Array(200 << 20).fill(0x37)]), signal: stop.signal,
      onProgress: () => stop.abort(new Error("stopped by the user")),
    });
    try {
      await running;
      return "resolved";
    } catch (error) {
      return error.message;
    }
  });
  assert.equal(outcome, "stopped by the user");
});
