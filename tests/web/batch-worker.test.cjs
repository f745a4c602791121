// The batch worker (batch-worker.js) driven straight from a page, as the
// batch and learn panels drive it: the files it is handed are read by name
// (--formats-file), a name it was not handed is missing as on disk, a worker
// runs one message after another with nothing of a run left for the next,
// and every run's bytes, reports and status are the native kavrino-cli's for
// the same arguments, input and files.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test } = require("node:test");

const { runNative } = require("./native-cli.cjs");
const { freshPageEachTest } = require("./page-harness.cjs");

const pages = freshPageEachTest();

// The native CLI in a folder holding exactly `files`, as the worker holds them.
function nativeRun(args, input, files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kavrino-worker-"));
  try {
    for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);
    const result = runNative(args, { input, folder });
    return { status: result.status, output: result.stdout.toString("latin1"), reports: result.stderr.toString("latin1") };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Each run on one worker in turn; what each gave, bytes as latin1 text.
async function workerRuns(page, runs) {
  return page.evaluate(async (list) => {
    const { runOutput, startBatchWorker } = await import("/cli-run.js");
    const worker = startBatchWorker();
    const bytes = async (blob) => Array.from(new Uint8Array(await blob.arrayBuffer()), (b) => String.fromCharCode(b)).join("");
    const results = [];
    try {
      for (const { args, input, files } of list) {
        const joined = runOutput();
        const done = await new Promise((resolve, reject) => {
          worker.onmessage = ({ data }) => {
            const message = joined(data);
            if (message?.type === "done") resolve(message);
          };
          worker.onerror = (event) => reject(new Error(`the worker failed: ${event.message}`));
          worker.postMessage({ arguments: args, input: new Blob([input]), ...(files ? { files } : {}) });
        });
        results.push({ status: done.status, output: await bytes(done.output), reports: await bytes(done.reports),
          outputBytes: done.outputBytes });
      }
    } finally {
      worker.terminate();
    }
    return results;
  }, runs);
}

const MyLayouts = [
  "# the site's own cards",
  'name=MINE26 label="Our 26-bit" bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25',
  "name=SITE30 bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29",
  "",
].join("\n");
const Frames = "2F623AE\n2F623AF\n0123456\n  1FFFFFFF  \n\n卡\n";

// Each case: the runs given to one worker, in order.
const Cases = [
  ["a formats file used by --wiegand and --from auto", [
    { args: ["--formats-file", "my-layouts.txt", "--from", "frame", "--wiegand", "MINE26", "--format", "csv"],
      input: Frames, files: { "my-layouts.txt": MyLayouts } },
    { args: ["--formats-file", "my-layouts.txt", "--from", "auto", "--format", "jsonl"],
      input: Frames, files: { "my-layouts.txt": MyLayouts } },
    { args: ["--formats-file", "my-layouts.txt", "--list-formats"], input: "", files: { "my-layouts.txt": MyLayouts } },
  ]],
  ["a file name not handed over, a broken formats file, and a run after them", [
    { args: ["--formats-file", "other.txt", "--from", "frame"], input: Frames, files: { "my-layouts.txt": MyLayouts } },
    { args: ["--formats-file", "bad.txt", "--from", "frame"], input: Frames, files: { "bad.txt": "name=x bits=26 fc=2-9\n" } },
    // The last run's files are gone: nothing of a run is kept for the next.
    { args: ["--formats-file", "my-layouts.txt", "--from", "frame"], input: Frames },
    { args: ["--from", "wg34", "--format", "csv"], input: "12345\n4294967295\nabc\n" },
  ]],
  // The module reads its arguments with the native kavrino-cli's own reader (cli/CommandLine.cpp).
  ["the command line's own answers: help, version and usage errors", [
    { args: ["--help"], input: "" },
    { args: ["--version"], input: "" },
    { args: ["--from", "ninja", "--format", "csv"], input: "12\n" },
    { args: ["--learn", "--format", "jsonl", "--bits", "abc"], input: "2F623AE 123/4567\n" },
    { args: ["--frm", "wg34", "--all-readings", "--reverse-bytes"], input: "12\n" },
    { args: ["--from"], input: "12\n" },
    { args: ["--from=hex", "--reverse-bytes=no", "--format=csv", "--", "-7B"], input: "" },
  ]],
  ["files with names and texts beyond plain ASCII", [
    { args: ["--formats-file", "我的 格式.txt", "--from", "fc-cn", "--wiegand", "site30", "--format", "csv"],
      input: "1/2\n4095/65535\n4096/1\n", files: { "我的 格式.txt": `# 门禁卡\n${MyLayouts}` } },
  ]],
];

for (const [name, runs] of Cases) {
  test(`the worker: ${name}, each run as kavrino-cli's`, async () => {
    const page = await pages.open();
    const results = await workerRuns(page, runs);
    runs.forEach((run, index) => {
      const expected = nativeRun(run.args, Buffer.from(run.input, "utf8"), run.files ?? {});
      const got = results[index];
      const what = `run ${index + 1}: kavrino-cli ${run.args.join(" ")}`;
      assert.equal(got.status, expected.status, `${what}: exit status`);
      assert.equal(got.output, expected.output, `${what}: output`);
      assert.equal(got.outputBytes, Buffer.byteLength(expected.output, "latin1"), `${what}: output bytes`);
      assert.equal(got.reports, expected.reports, `${what}: reports`);
    });
  });
}

test("the worker: runs posted at once run one after another, each with its own files", async () => {
  const page = await pages.open();
  const runs = [
    { args: ["--formats-file", "a.txt", "--from", "fc-cn", "--wiegand", "MINE26", "--format", "csv"], input: "1/2\n",
      files: { "a.txt": MyLayouts } },
    { args: ["--formats-file", "a.txt", "--from", "fc-cn", "--wiegand", "MINE26", "--format", "csv"], input: "1/2\n",
      files: { "a.txt": "name=MINE26 bits=26 fc=2-9 cn=10-25\n" } },
    { args: ["--from", "hex", "--format", "jsonl"], input: "0C A7 3E 51\n" },
  ];
  const results = await page.evaluate(async (list) => {
    const { runOutput, startBatchWorker } = await import("/cli-run.js");
    const worker = startBatchWorker();
    const joined = runOutput();
    const done = [];
    await new Promise((resolve, reject) => {
      worker.onmessage = async ({ data: sent }) => {
        const data = joined(sent);
        if (data?.type !== "done") return;
        done.push({ status: data.status, output: await data.output.text(), reports: await data.reports.text() });
        if (done.length === list.length) resolve();
      };
      worker.onerror = (event) => reject(new Error(`the worker failed: ${event.message}`));
      for (const { args, input, files } of list) worker.postMessage({ arguments: args, input: new Blob([input]), files });
    });
    worker.terminate();
    return done;
  }, runs);
  runs.forEach((run, index) => {
    const expected = nativeRun(run.args, Buffer.from(run.input, "utf8"), run.files ?? {});
    assert.deepEqual(results[index], { status: expected.status, output: expected.output, reports: expected.reports },
      `run ${index + 1}: kavrino-cli ${run.args.join(" ")}`);
  });
});
