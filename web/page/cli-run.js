// kavrino-cli for every panel: one run of its wasm (batch-worker.js) in a
// Web Worker of its own, so that a run's memory goes with it.
//
//   runCli({ arguments, input, files, onProgress, onPreview, signal })
//     -> Promise<{ status, output: Blob, reports: Blob, outputBytes, memoryBytes, runMilliseconds }>
//
// `arguments`: kavrino-cli's arguments; `input`: a Blob (or File) on its
// standard input; `files`: { name: Uint8Array | ArrayBuffer | Blob | string },
// each readable under its name (--people, --input, --formats-file), bytes as
// they are, a string as UTF-8. `onProgress(read, total)` as the input is
// read; `onPreview(blob)` with the output's first bytes. The promise
// resolves with kavrino-cli's exit status (0, 1 or 2) and what it wrote, and
// rejects when the run itself fails (the worker or its module) or when
// `signal` aborts it (the worker is stopped where it stands).
import { inlineWasm } from "./core.js";
import { text } from "./language.js";

// The batch module is kept for offline use once a panel has fetched it
// (service-worker.js). Offline before that it cannot start: the panels say
// so with this text's key instead of `otherwise` (theirs, which asks for a reload).
export const batchModuleFault = (otherwise) => (navigator.onLine === false ? "batchModuleNotKept" : otherwise);

// Fetched before the service worker took the page over (the first visit),
// the module went past its cache: once the worker is in charge it is asked
// to keep it all the same.
let moduleNoted = false;
function noteBatchModuleFetched() {
  if (moduleNoted || !("serviceWorker" in navigator) || location.protocol === "file:") return;
  moduleNoted = true;
  if (navigator.serviceWorker.controller) return;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    navigator.serviceWorker.controller?.postMessage("keep-when-used");
  }, { once: true });
}

// The batch module's wasm, compiled once for the page (batch-wasm.js); a
// failure is not kept, so that a later run tries again.
let compiledWasm = null;
export function compiledBatchWasm() {
  if (compiledWasm) return compiledWasm;
  const inline = inlineWasm("KavrinoBatchWasm");
  if (!inline) noteBatchModuleFetched();
  compiledWasm = (inline ? WebAssembly.compile(inline) : WebAssembly.compileStreaming(fetch("kavrino-batch.wasm")))
    .catch((error) => {
      compiledWasm = null;
      throw error;
    });
  return compiledWasm;
}

// A new worker of kavrino-cli, its script a module (batch-worker.js), handed
// the compiled wasm. The one-file page carries the worker with the batch
// module inside, joined into a classic script (make-one-file.py; chromium
// starts no module worker from a blob of a page opened from a file).
// A wasm that cannot be had fails the worker as a script that does not load does.
const inlineWorker = document.getElementById("KavrinoBatchWorker");
let inlineWorkerUrl = null;
export function startBatchWorker() {
  let worker;
  if (inlineWorker) {
    inlineWorkerUrl ??= URL.createObjectURL(new Blob([inlineWorker.textContent], { type: "text/javascript" }));
    worker = new Worker(inlineWorkerUrl);
  } else {
    worker = new Worker("batch-worker.js", { type: "module" });
  }
  compiledBatchWasm().then((wasmModule) => worker.postMessage({ wasmModule }), (error) => {
    worker.terminate();
    worker.dispatchEvent(new ErrorEvent("error", { message: String(error?.message ?? error), cancelable: true }));
  });
  return worker;
}

// The worker's messages of one run after another, with each run's output
// joined: its "output" messages (each write's bytes) become Blob parts as
// they come, while the row code goes on, and its "done" message gains the
// whole `output` Blob. Returns null for an "output" message, the message
// itself for any other.
export const runOutput = () => {
  let parts = [];
  return (data) => {
    if (data.type === "output") {
      parts.push(new Blob([data.bytes]));
      return null;
    }
    if (data.type !== "done") return data;
    const output = new Blob(parts);
    parts = [];
    return { ...data, output };
  };
};

export const runCli = ({ arguments: argumentList, input, files, onProgress, onPreview, signal } = {}) =>
  new Promise((resolve, reject) => {
    if (signal?.aborted) {
      reject(signal.reason);
      return;
    }
    const worker = startBatchWorker();
    const stop = () => {
      worker.terminate();
      reject(signal.reason);
    };
    const end = () => {
      worker.terminate();
      signal?.removeEventListener("abort", stop);
    };
    signal?.addEventListener("abort", stop, { once: true });
    const joined = runOutput();
    worker.onmessage = ({ data: sent }) => {
      const data = joined(sent);
      if (data === null) return;
      if (data.type === "progress") {
        onProgress?.(data.read, data.total);
      } else if (data.type === "preview") {
        onPreview?.(data.bytes);
      } else if (data.type === "done") {
        end();
        const { type, ...result } = data;
        resolve(result);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      end();
      const fault = batchModuleFault(null);
      reject(new Error(fault ? text(fault) : event.message || "kavrino-cli did not start"));
    };
    worker.postMessage({ arguments: argumentList ?? [], input: input ?? new Blob(), ...(files ? { files } : {}) });
  });

// A word of a command line shown to the user, quoted for a POSIX shell where it needs it.
export const shellWord = (word) => (/^[A-Za-z0-9_.,:=+\/-]+$/.test(word) ? word : `'${word.replace(/'/g, "'\\''")}'`);
