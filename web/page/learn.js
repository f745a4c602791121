// The learn panel: sample cards (the frame as read and the numbers printed on
// the card, one a line) handed to kavrino-cli --learn itself, in a worker of
// its own (batch-worker.js), and its answer drawn: each layout ranked, with
// the first sample's bits in it, what the samples leave undecided, and a
// button that keeps it as the user's own layout.
import { batchModuleFault, runOutput, startBatchWorker } from "./cli-run.js";
import { strip, wideForms } from "./identify.js";
import { coreReady } from "./core.js";
import { text } from "./language.js";
import { layouts } from "./layouts.js";
import "./texts-later.js";

const $ = (id) => document.getElementById(id);
const panel = $("Learn");
const samples = $("LearnSamples");
const bits = $("LearnBits");
const runButton = $("LearnRun");
const exampleButton = $("LearnExample");
const status = $("LearnStatus");
const reports = $("LearnReports");
const results = $("LearnResults");

// Learning as the user types waits for a pause this long.
const PauseMs = 300;
// A run slower than this stops learning as the user types: the button still learns.
const LiveRunMs = 1000;
// A run that gives no answer in this long has lost its worker (kavrino-cli --learn reads at
// most 10,000 samples of 256 characters: far less than this).
const LostRunMs = 60000;
// How much of a first sample line is kept to draw its frame (a longer one is refused).
const KeptSampleChars = 512;
// A longer paste would keep the browser laying out its lines for seconds; 10,000 samples of
// 64-bit frames written in binary fit well within it.
const PasteLimit = 1 << 20;
// Four H10301 cards, as kavrino-cli --wiegand H10301 --from fc-cn makes them.
const Example = "2F623AE 123/4567\n2020004 1/2\n391FFFF 200/65535\n29AF4D3 77/31337\n";

const element = (tag, className, content) => {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (content !== undefined) made.textContent = content;
  return made;
};
const english = (tag, className, content) => {
  const made = element(tag, className, content);
  made.lang = "en";
  return made;
};

// Up to two sample lines (neither blank nor a # comment, as --learn skips
// them), without splitting a long paste into lines.
function firstSamples(all) {
  const found = [];
  const visible = /\S/g;
  for (let at = 0; found.length < 2;) {
    visible.lastIndex = at;
    const match = visible.exec(all);
    if (!match) break;
    const lineEnd = all.indexOf("\n", match.index);
    const end = lineEnd < 0 ? all.length : lineEnd;
    if (match[0] !== "#") found.push(all.slice(match.index, Math.min(end, match.index + KeptSampleChars)));
    at = end + 1;
  }
  return found;
}

// Whether a sample line (as --learn reads them) was typed in full-width
// forms, as a Chinese input method types them: --learn reads them as ASCII.
function anyWideSample(all) {
  // Plain ASCII has none: a long paste of it is not read line by line.
  if (!/[^\x00-\x7f]/.test(all)) return false;
  for (let at = 0; at < all.length;) {
    const lineEnd = all.indexOf("\n", at);
    const end = lineEnd < 0 ? all.length : lineEnd;
    const line = all.slice(at, end).trim();
    if (line !== "" && line[0] !== "#" && wideForms(line)) return true;
    at = end + 1;
  }
  return false;
}

// --- The worker: kavrino-cli's own command line -------------------------
let worker = null;
// Whether the worker has answered once: its scripts and module are loaded.
let workerLoaded = false;
// Answers on their way from a worker kept for runs no longer wanted.
let unwanted = 0;
let run = null;  // the run under way: { id, frame, watchdog }
let runs = 0;
let pause = 0;
let live = true;
let answer = null;  // the answer shown, drawn again in the other language
let answers = 0;

function dropWorker() {
  worker?.terminate();
  worker = null;
  workerLoaded = false;
  unwanted = 0;
  if (run) clearTimeout(run.watchdog);
  run = null;
}

// Stops the run under way. A worker that has not answered yet may still be
// loading its scripts, and one stopped then can leave the next one unable to
// load them (on a busy machine, when the worker was a classic script, the
// next importScripts failed: "did not start"). Such a worker is kept, and
// its answer to the old run let by.
function dropRun() {
  if (!run) return;
  if (workerLoaded) {
    dropWorker();
    return;
  }
  clearTimeout(run.watchdog);
  run = null;
  unwanted += 1;
}

// Made when the panel is first used: the batch module is not part of the first load.
function startWorker() {
  if (worker) return worker;
  worker = startBatchWorker();
  const joined = runOutput();
  worker.addEventListener("message", ({ data: sent }) => {
    workerLoaded = true;
    const data = joined(sent);
    if (data?.type !== "done") return;
    if (unwanted > 0) {
      unwanted -= 1;
      return;
    }
    finish(data);
  });
  worker.addEventListener("error", (event) => {
    event.preventDefault();
    lost();
  });
  return worker;
}

function lost() {
  dropWorker();
  runs += 1;
  show({ lost: true });
}

function showWorking() {
  panel.dataset.state = "learning";
  results.setAttribute("aria-busy", "true");
  status.textContent = text("learnWorking");
}

function learn() {
  clearTimeout(pause);
  // A run under way is for text the user has changed since: start afresh.
  dropRun();
  const all = samples.value;
  const first = firstSamples(all)[0] ?? "";
  const argumentList = ["--learn", "--format", "jsonl"];
  if (bits.value.trim() !== "") argumentList.push("--bits", bits.value.trim());
  run = { id: ++runs, frame: first.split(/[ \t]/)[0], all, watchdog: setTimeout(lost, LostRunMs) };
  showWorking();
  startWorker().postMessage({ arguments: argumentList, input: new Blob([all]) });
}

async function finish(data) {
  if (!run) return;
  const { id, frame, all, watchdog } = run;
  clearTimeout(watchdog);
  run = null;
  // The worker's own time for the run: its first start (loading the module) does not count.
  live = data.runMilliseconds < LiveRunMs;
  const [output, said] = await Promise.all([data.output.text(), data.reports.text()]);
  // The strips and the save button need the page's core.
  await coreReady;
  if (id !== runs) return;  // the user asked again meanwhile
  const rows = output.split("\n").filter(Boolean).map((line) => JSON.parse(line));
  show({ exit: data.status, rows, said: said.trim(), frame, wide: rows.length > 0 && anyWideSample(all) });
}

// As the user types: once there are two samples, and while runs are quick.
function typed() {
  clearTimeout(pause);
  const count = firstSamples(samples.value).length;
  if (count === 0 || count === 1) {
    dropRun();
    runs += 1;  // an answer on its way is for samples no longer there
    show(count === 0 ? null : { needMore: true });
    return;
  }
  if (!live) {
    status.textContent = text("learnPressRun");
    panel.dataset.state = "press-run";
    return;
  }
  // Until the answer comes, the state says one is on its way.
  panel.dataset.state = "pending";
  pause = setTimeout(learn, PauseMs);
}

// --- Drawing the answer -------------------------------------------------
function copyButton(value) {
  const button = element("button", "copy", text("copy"));
  button.type = "button";
  button.setAttribute("aria-label", text("copyWhat", text("learnLayoutLine")));
  button.addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(value);
      button.textContent = text("copied");
    } catch {
      // No clipboard here: select the line instead, for the user to copy.
      getSelection().selectAllChildren(button.previousSibling);
    }
  });
  return button;
}

function saveForm(row, bitCount) {
  const form = element("div", "learn-save");
  const id = `LearnSaveName-${row.rank}`;
  const label = element("label", "", text("learnSaveName"));
  label.htmlFor = id;
  const name = element("input");
  Object.assign(name, { id, type: "text", autocomplete: "off", spellcheck: false });
  name.value = row.format === "custom" ? text("learnNameCustom", bitCount, row.rank) : text("learnNameKnown", row.format);
  const button = element("button", "save", text("learnSave"));
  button.type = "button";
  const said = element("p", "learn-saved");
  said.setAttribute("role", "status");
  button.addEventListener("click", () => {
    const saved = layouts.save(row.layout, name.value.trim());
    said.removeAttribute("lang");
    said.dataset.saved = saved.ok ? saved.id : "";
    said.textContent = saved.ok ? text("learnSaved", name.value.trim()) : saved.error;
    // The core parser's message is in English; the panel's own are in the page's language.
    if (saved.lang) said.lang = saved.lang;
  });
  form.append(label, name, button, said);
  return form;
}

// A layout's words, numbers, strip and save button, drawn when it is first opened.
function fillLayout(details, row, frame, bitCount) {
  if (row.fails !== null) {
    const fails = element("p", "learn-fails", text("learnFailsAt"));
    fails.append(" ", english("span", "", row.fails));
    details.append(fails);
  }
  if (row.note !== "") details.append(element("p", "learn-words", text("learnUndecided")), english("p", "learn-note", row.note));
  const line = element("div", "learn-line");
  line.append(element("span", "", text("learnLayoutLine")), english("code", "", row.layout), copyButton(row.layout));
  details.append(line);
  if (frame !== "") {
    const reading = layouts.readInLayout(row.layout, frame);
    if (reading && !reading.error) {
      details.append(element("p", "learn-words", text("learnStripOf", frame)), strip(reading));
    }
  }
  if (typeof layouts?.save === "function") details.append(saveForm(row, bitCount));
}

function layoutItem(row, open, frame) {
  const item = element("li", "learned");
  Object.assign(item.dataset, { rank: row.rank, format: row.format, parity: row.parity, layout: row.layout,
    explains: row.explains, unexplained: row.unexplained });
  if (row.more_samples !== null) item.dataset.moreSamples = row.more_samples;
  // The label="..." of a known format comes before bits=, and holds no " bits=".
  const bitCount = /(?:^| )bits=(\d+)/.exec(row.layout)?.[1] ?? "";
  const details = element("details");
  const summary = element("summary");
  const title = element("span", "title", `${row.rank}. `);
  if (row.format === "custom") title.append(text("learnCustom"));
  else title.append(english("span", "", row.format));
  summary.append(title, element("span", "learn-bits", text("learnBits", bitCount)));
  const facts = [text(`learnParity_${row.parity}`),
    text(row.fails === null ? "learnExplainsAll" : "learnExplainsSome", row.explains)];
  if (row.unexplained > 0) facts.push(text("learnUnexplained", row.unexplained));
  if (row.fails === null) {
    if (row.more_samples !== null) facts.push(text("learnMoreSamples", row.more_samples));
    else if (row.note === "") facts.push(text("learnSettled"));
  }
  summary.append(element("span", "reason", facts.join(text("reasonJoin"))));
  details.append(summary);
  const fill = () => {
    if (details.childElementCount === 1) fillLayout(details, row, frame, bitCount);
  };
  details.open = open;
  if (open) fill();
  details.addEventListener("toggle", () => details.open && fill());
  item.append(details);
  return item;
}

// A new answer (null: none) drawn; the count lets a test wait for it.
function show(next) {
  answer = next;
  panel.dataset.answers = ++answers;
  draw();
}

function draw() {
  const opened = new Set(Array.from(results.querySelectorAll("details[open]"), (details) => details.parentNode.dataset.rank));
  results.replaceChildren();
  results.removeAttribute("aria-busy");
  reports.hidden = true;
  if (!answer) {
    status.textContent = "";
    delete panel.dataset.state;
    return;
  }
  if (answer.needMore || answer.lost) {
    status.textContent = text(answer.lost ? batchModuleFault("learnEngineFailed") : "learnNeedMore");
    panel.dataset.state = answer.lost ? "lost" : "waiting";
    return;
  }
  const { exit, rows, said, frame, wide } = answer;
  const learned = exit === 0;
  reports.textContent = said;
  reports.hidden = said === "";
  // Past a refusal, --learn only says how many more layouts fit than are listed.
  reports.classList.toggle("refusal", !learned);
  if (rows.length === 0) {
    status.textContent = text("learnRefused");
    panel.dataset.state = "refused";
    return;
  }
  status.textContent = learned ? text("learnFound", rows[0].explains) : text("learnNearest");
  // As the identify panel says it of its line, on a line of its own.
  if (wide) status.append(element("span", "learn-wide", text("reason_wideForms")));
  panel.dataset.state = learned ? "learned" : "nearest";
  const firstOpen = opened.size === 0;
  results.append(...rows.map((row, index) =>
    layoutItem(row, firstOpen ? index === 0 : opened.has(String(row.rank)), frame)));
}

// --- The user's doing ---------------------------------------------------
samples.addEventListener("input", typed);
// A paste of megabytes is said at once, the box keeping what it had.
samples.addEventListener("paste", (event) => {
  const pasted = event.clipboardData?.getData("text") ?? "";
  if (samples.value.length + pasted.length <= PasteLimit) return;
  event.preventDefault();
  status.textContent = text("learnPasteTooLong", pasted.length.toLocaleString());
  panel.dataset.state = "paste-refused";
});
bits.addEventListener("input", typed);
// Focus is first use: the worker loads while the user types.
samples.addEventListener("focus", startWorker, { once: true });
runButton.addEventListener("click", learn);
exampleButton.addEventListener("click", () => {
  samples.value = Example;
  bits.value = "";
  learn();
});
document.addEventListener("kavrino-language", () => {
  const state = panel.dataset.state;
  draw();
  // An answer on its way stays on its way.
  if (run) showWorking();
  else if (state === "pending" || state === "press-run") panel.dataset.state = state;
  if (state === "press-run") status.textContent = text("learnPressRun");
});
