// The capture panel: a stack of cards read from a USB desk reader, which
// types each card and Enter into the field that has the focus. Each read is
// checked by the core's card stack (CaptureBinding.cpp, in the batch
// module, here on the page's own thread) and drawn as a row in the task of
// its Enter, in stack order. The reads are kept in the browser's storage as
// they come, so a reload, a crash or a closed tab loses nothing. The export
// is kavrino-cli's own (run in the batch module's worker), so the page
// writes what the command line writes.
import { startCaptureExport } from "./capture-export.js";
import { instantiateFrom } from "./batch-wasm.js";
import { batchModuleFault, compiledBatchWasm } from "./cli-run.js";
import { applyLanguage, text } from "./language.js";
import "./texts-later.js";

const $ = (id) => document.getElementById(id);
const panel = $("Capture");
// The panel's markup comes with its script, so the first load carries none of it.
panel.innerHTML = `
<h2 id="CaptureHeading" data-text="captureHeading"></h2>
<p class="hint" id="CaptureHint" data-text="captureHint"></p>
<div class="capture-mode">
  <label for="CaptureSample" data-text="captureSampleLabel"></label>
  <input id="CaptureSample" type="text" autocomplete="off" autocapitalize="off" spellcheck="false" placeholder="0012345678 188,24910" aria-describedby="CaptureSampleHint">
  <p class="hint" id="CaptureSampleHint" data-text="captureSampleHint"></p>
  <label for="CaptureModePick" data-text="captureModePick"></label>
  <select id="CaptureModePick"></select>
  <p id="CaptureMode" aria-live="polite"></p>
</div>
<p id="CaptureBanner" role="alert" hidden></p>
<label for="CaptureInput" class="block" data-text="captureInputLabel"></label>
<input id="CaptureInput" type="text" autocomplete="off" autocapitalize="off" spellcheck="false" aria-describedby="CaptureCount">
<p id="CaptureAgainNote" hidden></p>
<p id="CaptureCount" role="status" aria-live="polite"></p>
<div class="row">
  <button id="CaptureUndo" type="button" data-text="captureUndo" disabled></button>
  <button id="CaptureNew" type="button" data-text="captureNew"></button>
  <label><input id="CaptureSound" type="checkbox" checked> <span data-text="captureSound"></span></label>
  <label><span data-text="captureIdle"></span> <input id="CaptureIdle" type="number" min="0" max="5000" step="50" value="300" inputmode="numeric"></label>
</div>
<div id="CaptureNewConfirm" role="group" aria-labelledby="CaptureNewQuestion" hidden>
  <p id="CaptureNewQuestion" data-text="captureNewQuestion"></p>
  <button id="CaptureNewExport" type="button" data-text="captureNewExport"></button>
  <button id="CaptureNewClear" type="button" data-text="captureNewClear"></button>
  <button id="CaptureNewCancel" type="button" data-text="captureNewCancel"></button>
</div>
<div class="row">
  <label class="file"><span data-text="captureKnownFile"></span> <input id="CaptureKnownFile" type="file" accept=".csv,.txt,.tsv,text/plain,text/csv"></label>
  <span id="CaptureKnownCount" aria-live="polite"></span>
</div>
<ol id="CaptureRows" aria-labelledby="CaptureHeading"></ol>
<fieldset id="CapturePeople">
  <legend data-text="capturePeopleHeading"></legend>
  <p class="hint" data-text="capturePeopleHint"></p>
  <label for="CapturePeopleText" class="block" data-text="capturePeoplePaste"></label>
  <textarea id="CapturePeopleText" rows="4" spellcheck="false" autocomplete="off"></textarea>
  <div class="row">
    <label class="file"><span data-text="capturePeopleFile"></span> <input id="CapturePeopleFile" type="file" accept=".xlsx,.csv,.txt,.tsv,text/plain,text/csv,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"></label>
    <span id="CapturePeopleName" aria-live="polite"></span>
    <button id="CapturePeopleForget" type="button" data-text="capturePeopleForget" hidden></button>
  </div>
  <p id="CapturePairing" aria-live="polite"></p>
  <div class="row" id="CaptureGiveRow" hidden>
    <label><span data-text="captureGiveCard"></span> <input id="CaptureGiveCard" type="number" min="1" step="1" inputmode="numeric"></label>
    <label><span data-text="captureGivePerson"></span> <select id="CaptureGivePerson"></select></label>
    <button id="CaptureGive" type="button" data-text="captureGive"></button>
  </div>
  <div id="CapturePairsBox" tabindex="0" role="region" aria-labelledby="CapturePairing"><table id="CapturePairs"></table></div>
</fieldset>
<fieldset id="CaptureExporting">
  <legend data-text="captureExportHeading"></legend>
  <label><span data-text="captureExportShape"></span> <select id="CaptureExportShape"></select></label>
  <label><span data-text="captureExportFormat"></span> <select id="CaptureExportFormat"></select></label>
  <label><input id="CaptureExportHeader" type="checkbox" checked> <span data-text="captureExportHeaderRow"></span></label>
  <p class="hint" id="CaptureColumnsHint" data-text="captureColumnsHint"></p>
  <ul id="CaptureColumns" aria-labelledby="CaptureColumnsHint"></ul>
  <div class="row">
    <label><span data-text="captureExportName"></span> <input id="CaptureExportName" type="text" maxlength="64" autocomplete="off"></label>
    <button id="CaptureExportSave" type="button" data-text="captureExportSave"></button>
    <button id="CaptureExportDelete" type="button" data-text="captureExportDelete" hidden></button>
    <a id="CaptureExportLink" data-text="captureExportLink" hidden></a>
    <button id="CaptureExportCopyLink" type="button" data-text="captureExportCopyLink" hidden></button>
  </div>
  <div id="CaptureLinkConfirm" role="group" aria-labelledby="CaptureLinkQuestion" hidden>
    <p id="CaptureLinkQuestion"></p>
    <button id="CaptureLinkAdd" type="button" data-text="captureLinkAdd"></button>
    <button id="CaptureLinkCancel" type="button" data-text="captureNewCancel"></button>
  </div>
  <p id="CaptureExportSaved" role="status" aria-live="polite"></p>
  <details>
    <summary data-text="batchAdvanced"></summary>
    <div class="command"><code id="CaptureCommand"></code></div>
  </details>
  <div class="row">
    <button id="CaptureExport" type="button" data-text="captureExportButton"></button>
    <span id="CaptureExportStatus" role="status" aria-live="polite"></span>
  </div>
  <pre id="CaptureExportReports" tabindex="0" hidden></pre>
</fieldset>
`;
applyLanguage();
const input = $("CaptureInput");
const sample = $("CaptureSample");
const modeShown = $("CaptureMode");
const modePick = $("CaptureModePick");
const banner = $("CaptureBanner");
const count = $("CaptureCount");
const rowsList = $("CaptureRows");
const undoButton = $("CaptureUndo");
const newButton = $("CaptureNew");
const newConfirm = $("CaptureNewConfirm");
const soundBox = $("CaptureSound");
const idleBox = $("CaptureIdle");
const knownFile = $("CaptureKnownFile");
const knownShown = $("CaptureKnownCount");
const againNote = $("CaptureAgainNote");

const StorageKey = "kavrino-capture";
const KnownStorageKey = "kavrino-capture-known";
const DefaultIdleMs = 300;
const DoubleReadWindowMs = 1000;
const FlashMs = 250;
// A reader types a few dozen characters a card; a longer "read" is a paste
// or a stuck key, refused whole rather than made into a row.
const MaxReadCharacters = 200;
const MaxKnownBytes = 8 << 20;

// --- The stack: the batch module on this thread ----------------------
// A read is answered in the task of its Enter. An answer from a worker
// came a frame or more late: after a key the browser runs the frame
// first and holds other messages back until it is drawn. A call takes a
// fraction of a millisecond; only the start, a new mode or a new known
// list read every row again (about 40 ms for 1,000 rows read every way).
let stack = null;
async function loadStack() {
  const [{ default: KavrinoBatch }, wasmModule] = await Promise.all([import("./kavrino-batch.js"), compiledBatchWasm()]);
  stack = await KavrinoBatch({ instantiateWasm: instantiateFrom(wasmModule) });
}
const encoder = new TextEncoder();
const decoder = new TextDecoder();
function call(name, input = "", ...numbers) {
  const bytes = encoder.encode(String(input));
  // Each call takes the heap afresh: the module's memory may have grown.
  stack.HEAPU8.set(bytes, stack._kavrino_capture_input(bytes.length));
  stack[`_kavrino_capture_${name}`](...numbers.map(Number));
  const at = stack._kavrino_capture_result();
  return decoder.decode(stack.HEAPU8.subarray(at, at + stack._kavrino_capture_result_size()));
}
const callJson = (...args) => JSON.parse(call(...args));

// --- What is kept --------------------------------------------------------
// The reads the core holds (its own lines), the reads not yet answered,
// and the choices; written after every change.
const kept = {
  reads: "",
  pending: [],
  mode: "",
  sample: "",
  sampleUsed: false,  // the sample's card has been read, or a mode picked by hand
  idleMs: DefaultIdleMs,
  sound: true,
};
// The access system's list under a key of its own, written when a list is
// loaded: a list of thousands of people written again with every read
// cost milliseconds a read.
let known = "";
function load() {
  try {
    Object.assign(kept, JSON.parse(localStorage.getItem(StorageKey) ?? "{}"));
  } catch {
    // Storage that is not ours, or none: a new stack.
  }
  try {
    known = localStorage.getItem(KnownStorageKey) ?? "";
  } catch {
    // No storage: no list kept.
  }
  if (!Array.isArray(kept.pending)) kept.pending = [];
  // A page before this one kept the list with the reads.
  if (typeof kept.known === "string" && kept.known !== "" && known === "") {
    known = kept.known;
    saveKnown();
  }
  delete kept.known;
}
function store(key, value) {
  try {
    localStorage.setItem(key, value);
    delete panel.dataset.storage;
  } catch {
    panel.dataset.storage = "full";
    showBanner("storage");
  }
}
const save = () => store(StorageKey, JSON.stringify(kept));
const saveKnown = () => store(KnownStorageKey, known);
function keepReads() {
  kept.reads = call("reads");
  save();
  document.dispatchEvent(new CustomEvent("kavrino-capture-changed"));
}

// --- Words -------------------------------------------------------------
const modeWords = (id) => text(`captureMode_${id.replaceAll("-", "_")}`);
function say(key, ...values) {
  count.textContent = text(key, ...values);
}
function faultWords(row) {
  if (row.autoError !== undefined) return text("captureNoCard");
  const fault = row.fault ?? {};
  switch (fault.kind) {
    case "wrongLength": return text("captureWrongLength", fault.length, fault.expected);
    case "notDigit": return text("captureNotDigit", fault.offending);
    case "notHexDigit": return text("captureNotHexDigit", fault.offending);
    case "groupOutOfRange": return text("captureGroupOutOfRange", fault.facility, fault.card);
    case "parityFails": return text("captureParityFails", fault.frameBits);
    default: return text(`captureFault_${fault.kind}`);
  }
}
function statusWords(row) {
  switch (row.status) {
    case "ok": return text("captureOk");
    case "duplicate": return text("captureDuplicate", row.repeats);
    case "known": return text("captureKnown");
    default: return faultWords(row);
  }
}

// --- Rows ----------------------------------------------------------------
let rows = [];
let counts = { rows: 0, ok: 0, duplicate: 0, misread: 0, known: 0 };
let readAgainIndex = 0;  // a row whose next read replaces it

function rowElement(row) {
  const item = document.createElement("li");
  const data = item.dataset;
  data.index = String(row.index);
  data.input = row.input;
  data.status = row.status;
  for (const key of ["wg34", "wg26", "fc", "cn", "format"]) {
    if (row[key] !== undefined) data[key] = String(row[key]);
  }
  if (row.repeats) data.repeats = String(row.repeats);
  if (row.doubleReads) data.doubleReads = String(row.doubleReads);
  if (row.readAs) data.readAs = row.readAs;
  const place = document.createElement("span");
  place.className = "place";
  place.textContent = String(row.index);
  const typed = document.createElement("code");
  typed.className = "typed";
  typed.textContent = row.input;
  const numbers = document.createElement("span");
  numbers.className = "numbers";
  if (row.wg34 !== undefined || row.wg26 !== undefined) {
    numbers.textContent = [row.wg34, row.wg26 && `${row.fc},${String(row.cn).padStart(5, "0")}`]
      .filter(Boolean).join("  ");
  }
  const verdict = document.createElement("span");
  verdict.className = "verdict";
  const notes = [statusWords(row)];
  if (row.doubleReads) notes.push(text("captureDoubleRead", row.doubleReads));
  if (row.narrowed) notes.push(text("captureNarrowed"));
  if (row.readAs) notes.push(text("captureReadAuto"));
  verdict.textContent = notes.join("；");
  const again = document.createElement("button");
  again.type = "button";
  again.className = "again";
  again.textContent = text("captureAgain");
  again.setAttribute("aria-label", text("captureAgainRow", row.index));
  again.addEventListener("click", () => armReadAgain(row.index));
  const remove = document.createElement("button");
  remove.type = "button";
  remove.className = "remove";
  remove.textContent = text("captureDelete");
  remove.setAttribute("aria-label", text("captureDeleteRow", row.index));
  remove.addEventListener("click", () => change(() => call("delete", "", row.index)));
  item.append(place, typed, numbers, verdict, again, remove);
  return item;
}

function showCounts() {
  say("captureCounts", counts.rows, counts.ok, counts.duplicate, counts.misread, counts.known);
  panel.dataset.rows = String(counts.rows);
  undoButton.disabled = counts.rows === 0;
}

function drawAll(answer) {
  rows = answer.rows;
  counts = answer.counts;
  rowsList.replaceChildren(...rows.map(rowElement));
  showCounts();
}

function drawOne(answer) {
  const row = answer.row;
  counts = answer.counts;
  const made = rowElement(row);
  if (answer.absorbed) {
    rows[row.index - 1] = row;
    rowsList.children[row.index - 1]?.replaceWith(made);
  } else {
    rows.push(row);
    rowsList.append(made);
  }
  scrollInFrame(made);
  showCounts();
  signal(answer.absorbed || row.status === "ok");
}
// The newest row scrolled to in the frame that first draws it: the layout
// is that frame's own, not a second one forced in the read's task.
let scrollTarget = null;
function scrollInFrame(item) {
  if (!scrollTarget) {
    requestAnimationFrame(() => {
      if (scrollTarget.isConnected) scrollTarget.scrollIntoView({ block: "nearest" });
      scrollTarget = null;
    });
  }
  scrollTarget = item;
}

// A change to rows other than the last: every row drawn again.
function change(made) {
  return act(() => {
    drawAll(JSON.parse(made()));
    keepReads();
    input.focus();
  });
}

// --- Reads -----------------------------------------------------------

// Every read, click and choice in the order made: at once when the
// stack is there and nothing waits before it, else after those.
let started = false;
let waitingActs = 0;
let acts = Promise.resolve();
function failed() {
  say(batchModuleFault("captureFailed"));
  panel.dataset.error = "stack";
}
function act(action) {
  if (started && waitingActs === 0) {
    try {
      return Promise.resolve(action());
    } catch {
      failed();
      return Promise.resolve();
    }
  }
  ++waitingActs;
  acts = acts.then(ensureStarted).then(action).catch(failed).finally(() => { --waitingActs; });
  return acts;
}

const sampleWaiting = () => sample.value.trim() !== "" && !kept.sampleUsed;
function read(typed, at) {
  if (sampleWaiting()) {
    setModeFromSample(typed);
    return;
  }
  if (readAgainIndex) {
    const index = readAgainIndex;
    disarmReadAgain();
    drawAll(callJson("read_again", typed, index, at));
    keepReads();
    input.focus();
    return;
  }
  drawOne(callJson("add", typed, at));
  keepReads();
}
// A read is added, drawn and kept in the task of its Enter. One that must
// wait (the stack still loading) is kept at once as not yet answered, so
// that a tab closed now still has it; a sample card's read is no row.
function readNowOrKept(typed) {
  const at = Date.now();
  if (started && waitingActs === 0) {
    act(() => read(typed, at));
    return;
  }
  const waiting = sampleWaiting() ? null : [at, typed];
  if (waiting) {
    kept.pending.push(waiting);
    save();
  }
  act(() => {
    const place = kept.pending.indexOf(waiting);
    if (place >= 0) kept.pending.splice(place, 1);
    read(typed, at);
  });
}

// Reads end at Enter, Tab, CR or LF (a CR LF is one end: the empty read
// between them is no read), or when the reader has typed nothing for the
// idle gap.
let idleTimer = 0;
function endRead() {
  clearTimeout(idleTimer);
  const typed = input.value;
  input.value = "";
  for (const part of typed.split(/[\t\r\n]+/)) {
    const trimmed = part.trim();
    if (trimmed === "") continue;
    if ([...trimmed].length > MaxReadCharacters) {
      showBanner("tooLong", MaxReadCharacters);
      continue;
    }
    readNowOrKept(trimmed);
  }
}
input.addEventListener("keydown", (event) => {
  if (event.isComposing) return;
  if (event.key === "Enter" || event.key === "Tab") {
    event.preventDefault();
    endRead();
  }
});
input.addEventListener("input", () => {
  clearTimeout(idleTimer);
  if (/[\t\r\n]/.test(input.value)) {
    endRead();
    return;
  }
  if (composing) return;
  const idle = Number(kept.idleMs);
  if (idle > 0 && input.value !== "") idleTimer = setTimeout(endIdleRead, idle);
});
// The gap's timer may fire late, after the page was busy, with the
// reader's next keys still waiting to be handled: they go first, and only
// a field that has not changed since ends its read.
function endIdleRead() {
  const typed = input.value;
  idleTimer = setTimeout(() => {
    if (input.value === typed && !composing) endRead();
  }, 0);
}

// --- Focus and the input method ----------------------------------------
let capturing = false;
let composing = false;
let bannerKey = "";
function showBanner(key, ...values) {
  bannerKey = key;
  banner.textContent = text(`captureBanner_${key}`, ...values);
  banner.hidden = false;
  panel.dataset.banner = key;
}
function hideBanner(...keys) {
  if (!keys.includes(bannerKey)) return;
  banner.hidden = true;
  bannerKey = "";
  delete panel.dataset.banner;
}
input.addEventListener("focus", () => {
  capturing = true;
  hideBanner("focus");
});
input.addEventListener("blur", () => {
  if (capturing) showBanner("focus");
});
addEventListener("blur", () => { if (capturing) showBanner("focus"); });
document.addEventListener("visibilitychange", () => {
  if (capturing && document.visibilityState === "hidden") showBanner("focus");
});
banner.addEventListener("click", () => input.focus());
input.addEventListener("compositionstart", () => {
  composing = true;
  clearTimeout(idleTimer);
  showBanner("composing");
});
input.addEventListener("compositionend", () => {
  composing = false;
  hideBanner("composing");
});

// --- A flash and a sound for every read --------------------------------
// Made at the first touch or key in the panel, not at the first read:
// making it takes tens of milliseconds, and a page's sound may start only
// after the user has touched the page.
let audio = null;
function makeAudio() {
  if (!kept.sound || audio) return;
  try {
    audio = new AudioContext();
  } catch {
    // No sound here: the flash still shows.
  }
}
for (const event of ["pointerdown", "keydown"]) panel.addEventListener(event, makeAudio, { passive: true });
function beep(ok) {
  makeAudio();
  if (!kept.sound || !audio) return;
  try {
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.frequency.value = ok ? 1320 : 220;
    tone.type = ok ? "sine" : "square";
    level.gain.value = 0.08;
    tone.connect(level).connect(audio.destination);
    const now = audio.currentTime;
    tone.start(now);
    tone.stop(now + (ok ? 0.06 : 0.25));
  } catch {
    // No sound here: the flash still shows.
  }
}
let flashTimer = 0;
function signal(ok) {
  panel.dataset.flash = ok ? "ok" : "bad";
  clearTimeout(flashTimer);
  flashTimer = setTimeout(() => delete panel.dataset.flash, FlashMs);
  beep(ok);
}

// --- The reader's mode -----------------------------------------------
function showMode() {
  modePick.value = kept.mode;
  if (kept.mode) {
    modeShown.dataset.mode = kept.mode;
    modeShown.textContent = text("captureModeIs", modeWords(kept.mode));
  } else {
    delete modeShown.dataset.mode;
    modeShown.textContent = text("captureModeNone");
  }
}
function setMode(id) {
  kept.mode = id;
  save();
  showMode();
  configure();
}
function setModeFromSample(typed) {
  const answer = callJson("modes", `${sample.value}\t${typed}`);
  if (answer.printed.fault !== "none") {
    modeShown.textContent = text(`captureSample_${answer.printed.fault}`);
    signal(false);
    return;
  }
  if (answer.modes.length === 0) {
    delete modeShown.dataset.mode;
    modeShown.textContent = text("captureSampleNoMode", typed, sample.value.trim());
    signal(false);
    return;
  }
  kept.sampleUsed = true;
  kept.sample = sample.value;
  setMode(answer.modes[0]);
  if (answer.modes.length > 1) {
    modeShown.textContent += " " + text("captureModeAlso", answer.modes.slice(1).map(modeWords).join("、"));
  }
  signal(true);
}
sample.addEventListener("input", () => {
  kept.sampleUsed = false;
  kept.sample = sample.value;
  save();
  if (sample.value.trim() !== "") modeShown.textContent = text("captureSampleWaiting");
});
sample.addEventListener("keydown", (event) => {
  if (event.key === "Enter") {
    event.preventDefault();
    input.focus();
  }
});
modePick.addEventListener("change", () => {
  kept.sampleUsed = true;
  const id = modePick.value;
  act(() => setMode(id));
});

let knownCount = 0;
function showKnown() {
  knownShown.textContent = known ? text("captureKnownCount", knownCount) : "";
}
function configure() {
  const answer = callJson("configure", `${kept.mode}\n${known}`, DoubleReadWindowMs);
  if (answer.error) {
    kept.mode = "";
    showMode();
    return configure();
  }
  knownCount = answer.known;
  showKnown();
  drawAll(answer);
}

// --- Known cards: the access system's own list -------------------------
knownFile.addEventListener("change", async () => {
  const file = knownFile.files[0];
  if (!file) return;
  if (file.size > MaxKnownBytes) {
    knownShown.textContent = text("captureKnownTooBig", MaxKnownBytes >> 20);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  let textRead;
  try {
    textRead = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    textRead = new TextDecoder("gbk").decode(bytes);
  }
  known = textRead;
  saveKnown();
  act(() => {
    configure();
    keepReads();
  });
});

// --- Undo, read again, a new stack --------------------------------------
undoButton.addEventListener("click", () => change(() => call("undo")));
function armReadAgain(index) {
  readAgainIndex = index;
  againNote.textContent = text("captureAgainArmed", index);
  againNote.hidden = false;
  input.focus();
}
function disarmReadAgain() {
  readAgainIndex = 0;
  againNote.hidden = true;
}
newButton.addEventListener("click", () => {
  if (counts.rows === 0) return;
  newConfirm.hidden = false;
  newConfirm.querySelector("button").focus();
});
$("CaptureNewCancel").addEventListener("click", () => { newConfirm.hidden = true; input.focus(); });
$("CaptureNewExport").addEventListener("click", () => { newConfirm.hidden = true; $("CaptureExport").click(); });
$("CaptureNewClear").addEventListener("click", () => {
  newConfirm.hidden = true;
  disarmReadAgain();
  change(() => {
    kept.pending = [];
    return call("restore", "");
  });
});

// --- Settings ------------------------------------------------------------
soundBox.addEventListener("change", () => {
  kept.sound = soundBox.checked;
  save();
});
idleBox.addEventListener("change", () => {
  const idle = Number(idleBox.value);
  kept.idleMs = Number.isFinite(idle) && idle >= 0 ? Math.min(idle, 5000) : DefaultIdleMs;
  idleBox.value = String(kept.idleMs);
  save();
});

// --- Start: the kept stack back as it was --------------------------------
// The batch module loads only when the panel is used, or when there is a
// kept stack to show: every read, click and choice waits for it.
let starting = null;
function ensureStarted() {
  starting ??= start();
  return starting;
}
let pendingAtLoad = 0;  // reads typed but not answered when the page last went away
async function start() {
  await loadStack();
  const ids = callJson("mode_ids");
  modePick.replaceChildren(new Option(text("captureModeAuto"), ""), ...ids.map((id) => new Option(modeWords(id), id)));
  modePick.dataset.ids = ids.join(" ");
  showMode();
  configure();
  drawAll(callJson("restore", kept.reads));
  // Those first; the reads typed while the module loaded follow them in the queue.
  for (const [at, typed] of kept.pending.splice(0, pendingAtLoad)) drawOne(callJson("add", typed, at));
  keepReads();
  started = true;
}
function ready() {
  panel.dataset.ready = "true";
}

load();
pendingAtLoad = kept.pending.length;
sample.value = kept.sample ?? "";
soundBox.checked = kept.sound !== false;
idleBox.value = String(kept.idleMs);
modePick.replaceChildren(new Option(text("captureModeAuto"), ""),
  ...(kept.mode ? [new Option(modeWords(kept.mode), kept.mode)] : []));
showMode();
showCounts();
for (const event of ["focusin", "pointerdown"]) panel.addEventListener(event, () => ensureStarted().catch(failed), { passive: true });
if (kept.reads !== "" || kept.pending.length > 0) {
  ensureStarted().then(ready, failed);
} else {
  ready();
}

document.addEventListener("kavrino-language", () => {
  showMode();
  showKnown();
  for (const option of modePick.options) option.textContent = option.value ? modeWords(option.value) : text("captureModeAuto");
  drawAll({ rows, counts });
  if (bannerKey) showBanner(bannerKey);
});

// The export and the pairing (capture-export.js), given the stack as it is
// and a card given to the person of another row, which takes that row's place.
startCaptureExport({
  stack: () => ({ rows, mode: kept.mode }),
  move: (from, to) => change(() => call("move", "", from, to)),
});
