// The wasm kavrino-cli (under node) against the native one: for the same
// input and arguments, the same bytes out, the same reports, the same exit
// status. The forms and formats come from the CLI's own help.
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const { test } = require("node:test");

const { cliChoices } = require("./cli-choices.cjs");

const Native = process.env.KAVRINO_NATIVE_CLI;
const Wasm = process.env.KAVRINO_WASM_CLI;
const Node = process.execPath;

function run(program, args, input) {
  const command = program === Wasm ? [Node, ["--no-experimental-fetch", Wasm, ...args]] : [Native, args];
  const result = spawnSync(command[0], command[1], { input, maxBuffer: 1 << 28 });
  assert.equal(result.error, undefined, String(result.error));
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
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
  const { forms, formats } = cliChoices(Native);
  assert.ok(forms.includes("wg34") && formats.includes("csv"), `help gave ${forms} / ${formats}`);
  const argumentLists = [];
  for (const form of forms) {
    for (const format of formats) {
      argumentLists.push(["--from", form, "--format", format]);
    }
  }
  argumentLists.push(
    ["--format", "csv", "--csv-raw"],
    ["--format", "jsonl", "--all-readings"],
    ["--from", "hex", "--reverse-bytes", "--format", "csv"],
    ["--from", "wg26", "--top-byte", "0C", "--format", "table"],
    ["--columns", "input,hex,note", "--format", "csv"],
    ["--columns", "nonsense"],
    ["--from", "nonsense"],
    ["--format", "csv", "--", "12345", "-1", "=2"],
    ["--version"],
    ["--help"],
  );
  for (const args of argumentLists) {
    const native = run(Native, args, MixedInput);
    const wasm = run(Wasm, args, MixedInput);
    const name = args.join(" ");
    assert.equal(wasm.status, native.status, `${name}: exit status`);
    assert.ok(wasm.stdout.equals(native.stdout), `${name}: output differs`);
    assert.ok(wasm.stderr.equals(native.stderr), `${name}: reports differ`);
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
