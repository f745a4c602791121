// The wasm kavrino-cli (under node) against the native one: for the same
// input and arguments, the same bytes out, the same reports, the same exit
// status. The forms and formats come from the CLI's own option table.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");

const { cliChoices } = require("./cli-choices.cjs");
const { Native, runNative, runProgram } = require("./native-cli.cjs");

const Wasm = process.env.KAVRINO_WASM_CLI;
const Node = process.execPath;

// A run that reads no input (--help, --list-formats, a usage error) may end
// before its input is written: runProgram takes that as the program's right.
function run(program, args, input) {
  return program === Wasm ? runProgram(Node, ["--no-experimental-fetch", Wasm, ...args], { input })
    : runNative(args, { input });
}

// The same status, bytes out and reports from both programs.
function assertSameRun(args, input) {
  const native = run(Native, args, input);
  const wasm = run(Wasm, args, input);
  const name = args.join(" ");
  assert.equal(wasm.status, native.status, `${name}: exit status`);
  assert.ok(wasm.stdout.equals(native.stdout), `${name}: output differs`);
  assert.ok(wasm.stderr.equals(native.stderr), `${name}: reports differ`);
}

const MixedInput = Buffer.concat([
  Buffer.from("\uFEFF12345\r\n", "utf8"),
  Buffer.from([
    "0", "4294967295", "4294967296", "-1", "$FF", "0x1F", "  77  ", "\t88\t", "", "abc",
    "0C A7 3E 51", "0C:A7:3E:51", "CA73E51", "GG", "12345678", "25565535", "99999999", "1234",
    "0B64895", "1FFFFFFFF", "0b" + "1".repeat(26), "0b" + "0".repeat(34), "0b101",
    "=1+2", "+SUM(A1)", "-3", "@cmd", "\t=tab", "卡号", "12\u00A034", "\u202Eevil", "\u001B[31mred",
    "a,b\"c", "1".repeat(300),
  ].join("\n") + "\n"),
  Buffer.from([0x31, 0x00, 0x32, 0x0a, 0xff, 0xfe, 0x0a, 0x0d, 0x0a, 0x7f, 0x0a]),
  Buffer.from("9".repeat(70_000) + "\n", "ascii"),
  Buffer.from("123", "ascii"),  // no line end at the end
]);

test("every form and format: identical bytes, reports and status", () => {
  const { forms, formats } = cliChoices(Wasm);
  assert.ok(forms.includes("wg34") && formats.includes("csv"), `the table gave ${forms} / ${formats}`);
  const argumentLists = [];
  for (const form of forms) {
    // xlsx is compared part by part (exports.test.cjs): the page's zip stores its parts.
    for (const format of formats.filter((name) => name !== "xlsx")) {
      argumentLists.push(["--from", form, "--format", format]);
    }
  }
  argumentLists.push(
    ["--format", "csv", "--csv-raw"],
    ["--format", "jsonl", "--all-readings"],
    ["--from", "frame", "--all-readings", "--format", "csv"],
    ["--from", "frame", "--wiegand", "H10304", "--all-readings", "--format", "table"],
    ["--from", "hex", "--reverse-bytes", "--format", "csv"],
    ["--from", "wg26", "--top-byte", "0C", "--format", "table"],
    ["--columns", "input,hex,note", "--format", "csv"],
    ["--columns", "nonsense"],
    ["--from", "nonsense"],
    ["--format", "csv", "--", "12345", "-1", "=2"],
    ["--version"],
    ["--help"],
    ["--layout", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25", "--from", "frame", "--format", "jsonl",
     "--columns", "format,confidence,fc,cn,fields,layout,parity"],
    ["--layout", "name=OEM36 bits=36 fc=2-17 cn=18-33 oem=34-35 odd=1:2-18 even=36:19-35", "--from", "fc-cn",
     "--format", "table", "--columns", "input,fields,frame,parity"],
    ["--layout", "bits=26 fc=2-9 cn=9-25", "--from", "frame"],
    ["--from", "auto", "--format", "csv", "--columns", "input,read_as,format,confidence,fields,parity,wg34,note"],
    ["--list-formats"],
    ["--list-formats", "--format", "jsonl"],
  );
  for (const args of argumentLists) assertSameRun(args, MixedInput);
});

test("every desk reader's mode: identical bytes, reports and status", () => {
  const modes = (cliChoices(Wasm).find("--reader-mode")?.values ?? []).map((value) => value.name);
  assert.ok(modes.includes("hex8-reversed"), `the table gave ${modes}`);
  // A stack as readers type it (CR LF, full-width digits, misreads), then the mixed lines.
  const stack = Buffer.concat([
    Buffer.from(["0012345678", "18824910", "188,24910", "00BC614E", "4E61BC00", "1315027968", "0000BC614E",
      "12345678", "188/24910", "378C29C", "20178C29C", "378C29D", "7FFFFFFFF", "\uFF11\uFF18\uFF18\uFF0C\uFF12\uFF14\uFF19\uFF11\uFF10",
      "\uFF10\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18", "00BC61\u53F7", "1882,4910", "256,70000"].join("\r\n") + "\r\n"),
    MixedInput,
  ]);
  for (const mode of modes) {
    for (const format of ["table", "csv", "jsonl"]) assertSameRun(["--reader-mode", mode, "--format", format], stack);
  }
  for (const args of [
    ["--reader-mode", "dec8", "--top-byte", "0C", "--format", "csv", "--columns", "input,wg34,frame34,note"],
    ["--reader-mode", "hex8", "--top-byte", "0C"],
    ["--reader-mode", "hex9"],
    ["--reader-mode", "dec10", "--from", "auto"],
    ["--reader-mode", "fc-cn", "--wiegand", "H10301"],
  ]) {
    assertSameRun(args, stack);
  }
});

test("the user's formats, printed lines and learned layouts: identical bytes", () => {
  const fs = require("node:fs");
  const os = require("node:os");
  const path = require("node:path");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-formats-"));
  try {
    const formats = path.join(folder, "site.txt");
    fs.writeFileSync(formats, "# the old site\nname=SITE30 bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29\n");
    const broken = path.join(folder, "broken.txt");
    fs.writeFileSync(broken, "name=A bits=8 cn=1-8\nname=B bits=8 cn=1-7\0\n");
    const lines = Buffer.from(["0012345678 188,24910", "0012345678 188,12345", "2F623AE", "2F623AF", "BC614E",
                               "188/24910", "0C A7 3E 51", "hello", "", "1000/9999"].join("\n") + "\n");
    const samples = Buffer.from(["2F623AE 123/4567", "0b00110010100001111111111111 101/4095", "378C29C 188/24910",
                                 "3AA0FA1 213/2000"].join("\n") + "\n");
    for (const [args, input] of [
      [["--formats-file", formats, "--from", "auto", "--format", "csv"], lines],
      [["--formats-file", formats, "--list-formats", "--format", "jsonl"], lines],
      [["--formats-file", broken, "--list-formats"], lines],
      [["--learn"], samples],
      [["--learn", "--format", "jsonl", "--most", "3"], samples],
      [["--learn"], lines],
    ]) {
      assertSameRun(args, input);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a long list in one run: identical bytes", () => {
  const lines = [];
  for (let card = 0; card < 200_000; ++card) {
    lines.push(String((card * 2654435761) % 4294967296));
  }
  const input = Buffer.from(lines.join("\n") + "\n");
  for (const args of [["--format", "csv"], ["--format", "table"]]) {
    const native = run(Native, args, input);
    const wasm = run(Wasm, args, input);
    assert.equal(wasm.status, native.status);
    assert.ok(native.stdout.length > input.length);
    assert.ok(wasm.stdout.equals(native.stdout), `${args.join(" ")}: output differs`);
  }
});
