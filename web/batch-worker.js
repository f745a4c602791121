// The batch panel's worker: kavrino-cli's own command line and row code
// (kavrino-batch.wasm) over the user's file or paste, off the page's thread.
// The input is read slice by slice as the row code asks for it, the output
// leaves in chunks, so the wasm memory stays flat however long the list.
"use strict";

// The one-file page builds this worker with the batch module and its wasm
// already inside.
if (typeof KavrinoBatch === "undefined") {
  importScripts("kavrino-batch.js");
}

// How much of the input one read hands the row code, and how much output
// the preview shows.
const InputSliceBytes = 1 << 20;
const PreviewBytes = 1 << 16;
const ReportBytes = 1 << 16;

let run = null;  // the batch under way: its input and what it gave so far

function startRun(input) {
  run = {
    input,
    reader: new FileReaderSync(),
    position: 0,
    output: [],
    outputBytes: 0,
    preview: [],
    previewBytes: 0,
    reports: [],
    reportBytes: 0,
    lastProgress: 0,
  };
}

// Input: the next bytes of the user's file, read where the row code stands.
function readInput(buffer, offset, length) {
  const end = Math.min(run.position + Math.min(length, InputSliceBytes), run.input.size);
  if (end <= run.position) {
    return 0;
  }
  const bytes = new Uint8Array(run.reader.readAsArrayBuffer(run.input.slice(run.position, end)));
  buffer.set(bytes, offset);
  run.position = end;
  if (run.position - run.lastProgress >= InputSliceBytes || run.position === run.input.size) {
    run.lastProgress = run.position;
    postMessage({ type: "progress", read: run.position, total: run.input.size });
  }
  return bytes.length;
}

function writeOutput(buffer, offset, length) {
  const bytes = buffer.slice(offset, offset + length);
  run.output.push(bytes);
  run.outputBytes += length;
  if (run.previewBytes < PreviewBytes) {
    const taken = bytes.subarray(0, PreviewBytes - run.previewBytes);
    run.preview.push(taken);
    run.previewBytes += taken.length;
    if (run.previewBytes >= PreviewBytes) {
      postMessage({ type: "preview", bytes: new Blob(run.preview) });
    }
  }
  return length;
}

function writeReports(buffer, offset, length) {
  if (run.reportBytes < ReportBytes) {
    const taken = buffer.slice(offset, offset + Math.min(length, ReportBytes - run.reportBytes));
    run.reports.push(taken);
    run.reportBytes += taken.length;
  }
  return length;
}

function device(module, name, minor, operations) {
  const { FS } = module;
  const id = FS.makedev(64, minor);
  FS.registerDevice(id, {
    open() {},
    close() {},
    read: (stream, buffer, offset, length) => (operations.read ? operations.read(buffer, offset, length) : 0),
    write: (stream, buffer, offset, length) => (operations.write ? operations.write(buffer, offset, length) : 0),
  });
  FS.mkdev(`/dev/${name}`, id);
}

const ready = KavrinoBatch({
  ...(self.KavrinoBatchWasm
    ? { wasmBinary: Uint8Array.from(atob(self.KavrinoBatchWasm), (character) => character.charCodeAt(0)) }
    : {}),
  preRun: [(module) => {
    device(module, "kavrino-input", 0, { read: readInput });
    device(module, "kavrino-output", 1, { write: writeOutput });
    device(module, "kavrino-reports", 2, { write: writeReports });
  }],
});

onmessage = async ({ data }) => {
  const module = await ready;
  startRun(data.input);
  const encoder = new TextEncoder();
  const joined = encoder.encode(data.arguments.map((argument) => `${argument}\0`).join(""));
  const pointer = module._malloc(Math.max(joined.length, 1));
  module.HEAPU8.set(joined, pointer);
  let status;
  try {
    status = module._kavrino_batch_run(pointer, joined.length);
  } finally {
    module._free(pointer);
  }
  if (run.previewBytes < PreviewBytes) {
    postMessage({ type: "preview", bytes: new Blob(run.preview) });
  }
  postMessage({
    type: "done",
    status,
    output: new Blob(run.output),
    outputBytes: run.outputBytes,
    reports: new Blob(run.reports),
    memoryBytes: module.HEAPU8.length,
  });
  run = null;
};
