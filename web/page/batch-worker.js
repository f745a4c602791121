// The batch panel's worker: kavrino-cli's own command line and row code
// (kavrino-batch.wasm) over the user's file or paste, off the page's thread.
// The input is read slice by slice as the row code asks for it, the output
// leaves in chunks, so the wasm memory stays flat however long the list.
//
// Message in: { arguments: [...], input: Blob|File, files?: { name: bytes } }
// (each of `files` readable by kavrino-cli under its name, as for --people,
// --input and --formats-file: a Uint8Array, ArrayBuffer or Blob as it is, a
// string as UTF-8). An xlsx file kavrino-cli writes goes to its standard
// output (which is no terminal). cli-run.js is the page's way in. Messages
// out: { type: "progress", read, total }, { type: "output", bytes: Uint8Array }
// (each write of the output in order, its buffer transferred: the page joins
// them, runOutput in cli-run.js), { type: "preview", bytes: Blob } (the
// output's first bytes) and { type: "done", status, outputBytes, reports:
// Blob, memoryBytes, runMilliseconds }.
// A module worker; the one-file page makes it a classic one from a blob, the
// batch module inside. Either way a message hands it the module's wasm,
// compiled by the page ({ wasmModule }), whenever it comes.
import { instantiateFrom } from "./batch-wasm.js";
import KavrinoBatch from "./kavrino-batch.js";

// How much of the input is read before the run starts (an asynchronous read,
// several times faster than the synchronous ones the row code waits on),
// how much each later read takes, and how much output the preview shows.
const FirstSliceBytes = 1 << 25;
const InputSliceBytes = 1 << 23;
const PreviewBytes = 1 << 16;
const ReportBytes = 1 << 16;

let run = null;  // the batch under way: its input and what it gave so far

// A file handed in, as the bytes kavrino-cli reads.
async function fileBytes(file) {
  if (file instanceof Uint8Array) return file;
  if (file instanceof ArrayBuffer) return new Uint8Array(file);
  if (ArrayBuffer.isView(file)) return new Uint8Array(file.buffer, file.byteOffset, file.byteLength);
  if (file instanceof Blob) return new Uint8Array(await file.arrayBuffer());
  return new TextEncoder().encode(String(file));
}

async function startRun(input, files) {
  const named = await Promise.all(Object.entries(files ?? {}).map(async ([name, file]) => [name, await fileBytes(file)]));
  run = {
    input,
    files: new Map(named),
    reader: new FileReaderSync(),
    position: 0,  // how far the file has been read
    slice: null,  // the bytes read ahead, handed out from sliceAt on
    sliceAt: 0,
    outputBytes: 0,
    preview: [],
    previewBytes: 0,
    reports: [],
    reportBytes: 0,
  };
}

let module = null;

// Input: the next bytes of the user's file, put at `at` in the wasm memory.
// Each synchronous read of a file costs a round trip to the browser, so the
// file is read ahead in slices and handed to the row code as it asks.
function readInput(at, length) {
  if (run.slice === null || run.sliceAt === run.slice.length) {
    const end = Math.min(run.position + InputSliceBytes, run.input.size);
    if (end <= run.position) {
      return 0;
    }
    run.slice = new Uint8Array(run.reader.readAsArrayBuffer(run.input.slice(run.position, end)));
    run.sliceAt = 0;
    run.position = end;
    postMessage({ type: "progress", read: run.position, total: run.input.size });
  }
  const taken = run.slice.subarray(run.sliceAt, run.sliceAt + length);
  module.HEAPU8.set(taken, at);
  run.sliceAt += taken.length;
  return taken.length;
}

// Each write leaves at once, its buffer handed over rather than copied: the
// worker keeps none of the output, and the page makes it a Blob while the
// row code goes on (100 MB made a Blob here, after the run, cost more than
// the row code's own time).
function writeOutput(bytes) {
  run.outputBytes += bytes.length;
  if (run.previewBytes < PreviewBytes) {
    const taken = bytes.slice(0, PreviewBytes - run.previewBytes);
    run.preview.push(taken);
    run.previewBytes += taken.length;
    if (run.previewBytes >= PreviewBytes) {
      postMessage({ type: "preview", bytes: new Blob(run.preview) });
    }
  }
  postMessage({ type: "output", bytes }, [bytes.buffer]);
}

function writeReports(bytes) {
  if (run.reportBytes < ReportBytes) {
    const taken = bytes.subarray(0, ReportBytes - run.reportBytes);
    run.reports.push(taken);
    run.reportBytes += taken.length;
  }
}

let handWasm = null;
const handedWasm = new Promise((resolve) => { handWasm = resolve; });
const ready = handedWasm.then((wasmModule) => KavrinoBatch({
  instantiateWasm: instantiateFrom(wasmModule),
  // Never fetched; a blob worker has no address to find it beside.
  locateFile: (name) => name,
  kavrinoRead: readInput,
  kavrinoWrite(fd, at, length) {
    const bytes = module.HEAPU8.slice(at, at + length);
    (fd === 1 ? writeOutput : writeReports)(bytes);
  },
  kavrinoFile: (name) => run.files.get(name),
}));

async function runBatch(data) {
  // The first slice is read while a new worker's module may still compile.
  const input = data.input ?? new Blob();
  const firstEnd = Math.min(FirstSliceBytes, input.size);
  const [loaded, firstSlice] = await Promise.all([ready, input.slice(0, firstEnd).arrayBuffer(),
    startRun(input, data.files)]);
  module = loaded;
  run.position = firstEnd;
  run.slice = new Uint8Array(firstSlice);
  postMessage({ type: "progress", read: run.position, total: run.input.size });
  const encoder = new TextEncoder();
  const joined = encoder.encode(data.arguments.map((argument) => `${argument}\0`).join(""));
  const pointer = module._malloc(Math.max(joined.length, 1));
  module.HEAPU8.set(joined, pointer);
  let status;
  const started = performance.now();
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
    outputBytes: run.outputBytes,
    reports: new Blob(run.reports),
    memoryBytes: module.HEAPU8.length,
    runMilliseconds: performance.now() - started,
  });
  run = null;
}

// One run after another, each on its own input and files; a run that fails
// (the module itself) fails the worker, as the page's onerror expects.
let runs = Promise.resolve();
onmessage = ({ data }) => {
  if (data.wasmModule) {
    handWasm(data.wasmModule);
    return;
  }
  runs = runs.then(() => runBatch(data)).catch((error) => {
    run = null;
    setTimeout(() => { throw error; });
  });
};
