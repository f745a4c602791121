// The batch panel: kavrino-cli's batch choices (cli-choices-data.js, written
// from the CLI's own option table) offered in plain words, made into the
// CLI's own argument list and run by runCli (cli-run.js) over the pasted or
// opened list. The command line shown is the one run.
import { cliChoices as table } from "./cli-choices-data.js";
import { runCli, shellWord as shellQuote } from "./cli-run.js";
import { coreReady } from "./core.js";
import { text } from "./language.js";
import { layouts } from "./layouts.js";
import { Texts } from "./texts.js";
import "./texts-later.js";

const $ = (id) => document.getElementById(id);
const panel = $("Batch");
const paste = $("BatchPaste");
const fileInput = $("BatchFile");
const fileName = $("BatchFileName");
const bigFile = $("BatchFileBig");
const notText = $("BatchFileNotText");
const pastedNote = $("BatchFilePasted");
const forgetFile = $("BatchForgetFile");
const choicesBox = $("BatchChoices");
const command = $("BatchCommand");
const copyCommand = $("BatchCopyCommand");
const formatsFileNote = $("BatchFormatsFileNote");
const formatsFileWords = $("BatchFormatsFileWords");
const formatsFileLink = $("BatchFormatsFileLink");
const runButton = $("BatchRun");
const cancelButton = $("BatchCancel");
const progress = $("BatchProgress");
const status = $("BatchStatus");
const preview = $("BatchPreview");
const reports = $("BatchReports");
const download = $("BatchDownload");

const PreviewRows = 20;
const Extensions = { csv: "csv", jsonl: "jsonl" };
// The name the saved layouts go by, in the run and in the command shown.
const LayoutsFile = "kavrino-layouts.txt";
const TypedLayout = " layout";  // the card format entry for a typed layout line (no format id has a blank)
const BigFileBytes = 32 << 20;
const SniffBytes = 1 << 16;     // how much of an opened file is looked at to tell text
// A longer paste would keep the browser laying out its lines for seconds:
// it is taken as a file instead, whole.
const PasteLimit = 1 << 20;
const PastedFile = "pasted.txt";

// Common jobs: the choices they set; every other choice goes back to its default.
const Presets = {
  wg34ToWg26: { "--from": "wg34", "--format": "csv", "--columns": ["input", "wg26", "facility", "card", "note"] },
  framesToNumbers: { "--from": "frame", "--format": "csv", "--columns": ["input", "format", "fc", "cn", "parity", "note"] },
  otherByteOrder: { "--from": "wg34", "--reverse-bytes": true, "--format": "csv", "--columns": ["input", "wg34", "hex", "note"] },
};
// The order a person makes the choices in; anything else the CLI adds comes after.
const Shown = ["--from", "--wiegand", "--bits", "--top-byte", "--reverse-bytes", "--all-readings", "--format",
  "--csv-raw", "--columns"];
const Radios = new Set(["--from"]);
// Where the panel starts, and where a preset starts from: a list to download is most use as CSV.
const Starting = { "--format": "csv" };

const batchOptions = table.options.filter((option) => option.batch);
const optionOf = (name) => batchOptions.find((option) => option.name === name);
const idOf = (name) => "Batch" + name.slice(2).replace(/(^|-)([a-z])/g, (_, dash, letter) => letter.toUpperCase());

// Texts set in code with values, refreshed when the language changes.
const filled = new Map();
function say(element, key, ...values) {
  filled.set(element, [key, values]);
  element.textContent = text(key, ...values);
}
const make = (tag, className, key) => {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (key) {
    element.dataset.text = key;
    element.textContent = text(key);
  }
  return element;
};
// The CLI's own word, small, beside the plain one.
const cliWord = (word) => {
  const element = make("code", "cli");
  element.textContent = word;
  return element;
};

// --- Saved layouts (layouts.js) ------------------------------------------
function savedLayouts() {
  try {
    return layouts.saved();
  } catch {
    return [];  // the core not ready yet
  }
}
function layoutsFileText() {
  try {
    return layouts.formatsFileText();
  } catch {
    return "";
  }
}

// --- The choices --------------------------------------------------------
// Each batch option's control: value() gives what goes on the command line
// (null: left out), reset() its default.
const controls = new Map();
let columnOrder = [];  // the columns in the order the user ticked them

function choiceRow(option, hint = true) {
  const row = make("div", "choice");
  row.dataset.option = option.name;
  const head = make("div", "choice-head");
  const words = make("span", "choice-name", `batch:${option.name}`);
  words.id = `${idOf(option.name)}Label`;
  head.append(words, cliWord(option.name));
  row.append(head);
  if (hint && Texts[`batch:${option.name}:hint`]) {
    row.append(make("span", "choice-hint", `batch:${option.name}:hint`));
  }
  return row;
}

function radioChoice(option) {
  const row = choiceRow(option, false);
  const group = make("div", "radios");
  group.id = idOf(option.name);
  group.setAttribute("role", "radiogroup");
  group.setAttribute("aria-labelledby", `${group.id}Label`);
  const inputs = option.values.map((value) => {
    const label = make("label", "radio");
    const input = document.createElement("input");
    input.type = "radio";
    input.name = group.id;
    input.value = value.name;
    input.id = `${group.id}-${value.name}`;
    const words = make("span", "words");
    words.append(make("span", "", `batch:${option.name}=${value.name}`), cliWord(value.name));
    label.append(input, words);
    if (Texts[`batch:${option.name}=${value.name}:hint`]) {
      words.append(make("small", "", `batch:${option.name}=${value.name}:hint`));
    }
    group.append(label);
    return input;
  });
  row.append(group);
  const set = (name) => inputs.forEach((input) => { input.checked = input.value === name; });
  controls.set(option.name, {
    row, value: () => inputs.find((input) => input.checked)?.value ?? option.default,
    set, reset: () => set(Starting[option.name] ?? option.default),
  });
  return row;
}

function selectChoice(option) {
  const row = choiceRow(option);
  const select = document.createElement("select");
  select.id = idOf(option.name);
  select.setAttribute("aria-labelledby", `${select.id}Label`);
  for (const value of option.values) {
    const entry = make("option", "", `batch:${option.name}=${value.name}`);
    entry.value = value.name;
    select.add(entry);
  }
  const chosenWord = cliWord("");
  const showWord = () => { chosenWord.textContent = select.value; };
  select.addEventListener("change", showWord);
  const line = make("div", "choice-line");
  line.append(select, chosenWord);
  row.append(line);
  const set = (name) => { select.value = name; showWord(); };
  controls.set(option.name, {
    row, value: () => select.value, set, reset: () => set(Starting[option.name] ?? option.default),
  });
  return row;
}

function flagChoice(option) {
  const row = make("div", "choice flag");
  row.dataset.option = option.name;
  const label = make("label", "tick");
  const box = document.createElement("input");
  box.type = "checkbox";
  box.id = idOf(option.name);
  const words = make("span", "words");
  words.append(make("span", "", `batch:${option.name}`), cliWord(option.name));
  if (Texts[`batch:${option.name}:hint`]) words.append(make("small", "", `batch:${option.name}:hint`));
  label.append(box, words);
  row.append(label);
  controls.set(option.name, {
    row, value: () => (box.checked ? true : null),
    set: (on) => { box.checked = on; }, reset: () => { box.checked = false; },
  });
  return row;
}

function textChoice(option) {
  const row = choiceRow(option);
  const input = document.createElement("input");
  input.id = idOf(option.name);
  input.type = "text";
  input.autocomplete = "off";
  input.spellcheck = false;
  input.setAttribute("autocapitalize", "off");
  input.setAttribute("aria-labelledby", `${input.id}Label`);
  if (option.kind === "number") input.inputMode = "numeric";
  row.append(input);
  controls.set(option.name, {
    row, input, value: () => (input.value.trim() === "" ? null : input.value.trim()),
    set: (value) => { input.value = value; }, reset: () => { input.value = ""; },
  });
  return row;
}

// The card format: the built-in ones by label, the saved layouts, or a
// layout line typed here (--layout).
function cardFormatChoice(option) {
  const row = choiceRow(option);
  const select = document.createElement("select");
  select.id = idOf(option.name);
  select.setAttribute("aria-labelledby", `${select.id}Label`);
  const chosenWord = cliWord("");
  const line = make("div", "choice-line");
  line.append(select, chosenWord);
  row.append(line);
  const layoutOption = optionOf("--layout");
  let layoutRow = null;
  if (layoutOption) {
    layoutRow = textChoice(layoutOption);
    layoutRow.classList.add("inner");
    controls.get("--layout").value = () => {
      const typed = controls.get("--layout").input.value.trim();
      return select.value === TypedLayout && typed !== "" ? typed : null;
    };
    row.append(layoutRow);
  }
  function fill() {
    const chosen = select.value;
    const any = make("option", "", "batchWiegandAny");
    any.value = "";
    const builtIn = make("optgroup");
    builtIn.dataset.label = "batchWiegandBuiltIn";
    builtIn.label = text("batchWiegandBuiltIn");
    for (const format of option.values) {
      const entry = new Option(`${format.label} · ${format.name}`, format.name);
      entry.lang = "en";  // the core's own label
      builtIn.append(entry);
    }
    const groups = [any, builtIn];
    const saved = savedLayouts();
    if (saved.length > 0) {
      const mine = make("optgroup");
      mine.dataset.label = "batchWiegandMine";
      mine.label = text("batchWiegandMine");
      for (const layout of saved) mine.append(new Option(`${layout.name} · ${layout.id}`, layout.id));
      groups.push(mine);
    }
    if (layoutRow) {
      const typed = make("option", "", "batchWiegandTyped");
      typed.value = TypedLayout;
      groups.push(typed);
    }
    select.replaceChildren(...groups);
    select.value = [...select.options].some((entry) => entry.value === chosen) ? chosen : "";
  }
  fill();
  const set = (id) => {
    select.value = id;
    if (select.selectedIndex < 0) select.value = "";
  };
  controls.set(option.name, {
    row, select, fill, word: chosenWord,
    value: () => (select.value === "" || select.value === TypedLayout ? null : select.value),
    set, reset: () => set(""),
  });
  return row;
}

function columnsChoice(option) {
  // Folded on a phone, where the ticks take screens; the summary says what is chosen.
  const box = make("details", "choice columns");
  box.id = idOf(option.name);
  box.dataset.option = option.name;
  box.open = matchMedia("(min-width: 481px)").matches;
  const summary = make("summary");
  const chosen = make("span", "chosen");
  summary.append(make("span", "choice-name", `batch:${option.name}`), cliWord(option.name), chosen);
  const hint = make("p", "choice-hint");
  hint.id = `${box.id}Hint`;
  box.append(summary, hint);
  const grid = make("div", "ticks");
  const ticks = option.values.map((value) => {
    const label = make("label", "tick");
    label.dataset.columns = value.columns;
    const input = document.createElement("input");
    input.type = "checkbox";
    input.value = value.name;
    const words = make("span", "words");
    const order = make("span", "order");
    order.setAttribute("aria-hidden", "true");
    words.append(make("span", "", `batch:${option.name}=${value.name}`), cliWord(value.name));
    if (Texts[`batch:${option.name}=${value.name}:hint`]) {
      words.append(make("small", "", `batch:${option.name}=${value.name}:hint`));
    }
    label.append(input, words, order);
    grid.append(label);
    input.addEventListener("change", () => {
      columnOrder = columnOrder.filter((name) => name !== value.name);
      if (input.checked) columnOrder.push(value.name);
    });
    return { value, label, input, order };
  });
  box.append(grid);
  const set = (names) => {
    columnOrder = [...names];
    for (const tick of ticks) tick.input.checked = columnOrder.includes(tick.value.name);
  };
  controls.set(option.name, {
    row: box, ticks, hint, chosen,
    value: () => {
      const shown = columnOrder.filter((name) => !ticks.find((tick) => tick.value.name === name).label.hidden);
      return shown.length > 0 ? shown.join(",") : null;
    },
    set, reset: () => set([]),
  });
  return box;
}

const Makers = { flag: flagChoice, text: textChoice, number: textChoice, "card-format": cardFormatChoice,
  columns: columnsChoice, choice: (option) => (Radios.has(option.name) ? radioChoice(option) : selectChoice(option)) };
// --layout lives in the card format's row; --formats-file is the saved layouts, given by themselves.
const ByOthers = new Set(["--layout", "--formats-file"]);
const order = [...Shown.map(optionOf).filter(Boolean),
  ...batchOptions.filter((option) => !Shown.includes(option.name) && !ByOthers.has(option.name))];
for (const option of order) choicesBox.append(Makers[option.kind](option));
if (optionOf("--formats-file")) {
  controls.set("--formats-file", { value: () => (savedLayouts().length > 0 ? LayoutsFile : null), reset() {} });
}
for (const option of batchOptions) controls.get(option.name)?.reset();

// The current value of a choice, as a "when" reads it: a flag is on or off.
const current = (name) => controls.get(name)?.value() ?? null;
const applies = (option) => !option.when ||
  (optionOf(option.when.option)?.kind === "flag" ? current(option.when.option) !== null
    : option.when.values.includes(current(option.when.option)));

// Shows what applies to the choices as they stand.
function update() {
  for (const option of batchOptions) {
    const control = controls.get(option.name);
    if (control?.row) control.row.hidden = !applies(option);
  }
  const from = optionOf("--from")?.values.find((value) => value.name === current("--from"));
  const setRank = { card: 0, format: 1, auto: 2 };
  const columns = controls.get("--columns");
  if (columns && from) {
    for (const tick of columns.ticks) tick.label.hidden = setRank[tick.value.columns] > setRank[from.columns];
    const defaults = columns.ticks.filter((tick) => tick.value.defaultIn.includes(from.columns))
      .map((tick) => text(`batch:--columns=${tick.value.name}`));
    say(columns.hint, "batchColumnsHint", defaults.join(text("batchListJoin")));
    const shown = columnOrder.filter((name) => !columns.ticks.find((tick) => tick.value.name === name).label.hidden);
    for (const tick of columns.ticks) tick.order.textContent = shown.includes(tick.value.name) ? shown.indexOf(tick.value.name) + 1 : "";
    columns.chosen.textContent = shown.length > 0
      ? shown.map((name) => text(`batch:--columns=${name}`)).join(text("batchListJoin")) : text("batchColumnsDefault");
  }
  // A form that needs its numbers' format offers no "every format".
  const wiegand = controls.get("--wiegand");
  if (wiegand) {
    const any = wiegand.select.querySelector('option[value=""]');
    any.disabled = any.hidden = Boolean(from?.needsCardFormat);
    if (from?.needsCardFormat && wiegand.select.value === "") wiegand.select.value = optionOf("--wiegand").values[0].name;
    wiegand.row.querySelector("code.cli").textContent =
      wiegand.select.value === TypedLayout ? "--layout" : "--wiegand";
    wiegand.word.textContent = wiegand.value() ?? "";
    const layout = controls.get("--layout");
    if (layout) layout.row.hidden = wiegand.select.value !== TypedLayout;
  }
  showCommand();
}

// kavrino-cli's argument list for the choices as they stand, in the CLI's option order.
function argumentList() {
  const list = [];
  for (const option of batchOptions) {
    if (!applies(option)) continue;
    const value = current(option.name);
    if (value === null) continue;
    if (option.kind === "flag") list.push(option.name);
    else list.push(option.name, value);
  }
  return list;
}

let chosenFile = null;
let layoutsUrl = null;
function showCommand() {
  const source = chosenFile ? ` < ${shellQuote(chosenFile.name)}` : "";
  command.textContent = `kavrino-cli ${argumentList().map(shellQuote).join(" ")}${source}`;
  const usesLayouts = argumentList().includes(LayoutsFile);
  formatsFileNote.hidden = !usesLayouts;
  if (layoutsUrl) URL.revokeObjectURL(layoutsUrl);
  layoutsUrl = null;
  if (usesLayouts) {
    say(formatsFileWords, "batchFormatsFileNote", LayoutsFile);
    layoutsUrl = URL.createObjectURL(new Blob([layoutsFileText()], { type: "text/plain" }));
    formatsFileLink.href = layoutsUrl;
    formatsFileLink.download = LayoutsFile;
    formatsFileLink.textContent = LayoutsFile;
  }
}

// --- Presets ------------------------------------------------------------
const presetButtons = Object.entries(Presets).map(([name, choices]) => {
  const button = make("button", "preset", `batchPreset_${name}`);
  button.type = "button";
  button.dataset.preset = name;
  button.setAttribute("aria-pressed", "false");
  button.addEventListener("click", () => {
    for (const option of batchOptions) controls.get(option.name)?.reset();
    for (const [option, value] of Object.entries(choices)) controls.get(option)?.set(value);
    update();
    for (const other of presetButtons) other.setAttribute("aria-pressed", String(other === button));
  });
  return button;
});
$("BatchPresets").append(...presetButtons);
const leavePreset = () => presetButtons.forEach((button) => button.setAttribute("aria-pressed", "false"));

choicesBox.addEventListener("change", (event) => {
  // A flag the CLI refuses beside another clears that one.
  const name = event.target.closest("[data-option]")?.dataset.option;
  const option = optionOf(name);
  if (option?.kind === "flag" && event.target.checked) {
    for (const other of option.excludes) controls.get(other)?.set(false);
  }
  leavePreset();
  update();
});
choicesBox.addEventListener("input", (event) => {
  if (event.target.type === "text") {
    leavePreset();
    showCommand();
  }
});

copyCommand.addEventListener("click", async () => {
  try {
    await navigator.clipboard.writeText(command.textContent);
    say(copyCommand, "copied");
    setTimeout(() => say(copyCommand, "copy"), 2000);
  } catch {
    // No clipboard here: the line is selected for the user to copy.
    getSelection().selectAllChildren(command);
  }
});

// --- The list: pasted, opened or dropped -------------------------------
// A quick look at the file's start, so a file that is not text says so at once.
async function lookAtFile(file) {
  const start = new Uint8Array(await file.slice(0, SniffBytes).arrayBuffer());
  if (file !== chosenFile) return;
  let why = null;
  if (start.includes(0)) why = "batchNulBytes";
  else {
    try {
      new TextDecoder("utf-8", { fatal: true }).decode(start, { stream: true });
    } catch {
      why = "batchNotUtf8";
    }
  }
  if (why) {
    filled.set(notText, ["batchNotText", [{ key: why }]]);
    notText.textContent = text("batchNotText", text(why));
  }
  notText.hidden = !why;
}

function chooseFile(file) {
  chosenFile = file;
  pastedNote.hidden = true;
  bigFile.hidden = !file || file.size < BigFileBytes;
  notText.hidden = true;
  if (file) say(fileName, "batchFileSize", file.name, file.size.toLocaleString());
  else {
    filled.delete(fileName);
    fileName.textContent = "";
  }
  forgetFile.hidden = !file;
  if (file) lookAtFile(file).catch(() => {});
  showCommand();
}
paste.addEventListener("paste", (event) => {
  const pasted = event.clipboardData?.getData("text") ?? "";
  if (paste.value.length + pasted.length <= PasteLimit) return;
  event.preventDefault();
  chooseFile(new File([pasted], PastedFile, { type: "text/plain" }));
  say(pastedNote, "batchPastedAsFile", pasted.length.toLocaleString(), PastedFile);
  pastedNote.hidden = false;
});
fileInput.addEventListener("change", () => chooseFile(fileInput.files[0] ?? null));
forgetFile.addEventListener("click", () => {
  fileInput.value = "";
  chooseFile(null);
});
panel.addEventListener("dragover", (event) => {
  if (event.dataTransfer?.types.includes("Files")) {
    event.preventDefault();
    panel.classList.add("dropping");
  }
});
panel.addEventListener("dragleave", () => panel.classList.remove("dropping"));
panel.addEventListener("drop", (event) => {
  panel.classList.remove("dropping");
  const file = event.dataTransfer?.files[0];
  if (file) {
    event.preventDefault();
    chooseFile(file);
  }
});

// --- Running ------------------------------------------------------------
let runUnderWay = null;  // the run under way: its AbortController
let downloadUrl = null;

function setRunning(running) {
  runButton.disabled = running;
  cancelButton.disabled = !running;
  progress.hidden = !running;
  panel.setAttribute("aria-busy", running ? "true" : "false");
}

function clearResult() {
  preview.replaceChildren();
  reports.hidden = true;
  reports.textContent = "";
  download.hidden = true;
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

// The first rows as a table: CSV cells, JSON members, or the table's lines.
function splitCsv(csv) {
  const rows = [];
  let row = [];
  let cell = "";
  let quoted = false;
  for (let at = 0; at < csv.length; ++at) {
    const character = csv[at];
    if (quoted) {
      if (character === '"' && csv[at + 1] === '"') { cell += '"'; ++at; }
      else if (character === '"') quoted = false;
      else cell += character;
    } else if (character === '"') quoted = true;
    else if (character === ",") { row.push(cell); cell = ""; }
    else if (character === "\n") { row.push(cell.replace(/\r$/, "")); rows.push(row); row = []; cell = ""; }
    else cell += character;
    if (rows.length > PreviewRows) break;
  }
  return rows;
}

function previewRows(output, chosenFormat) {
  const complete = output.slice(0, output.lastIndexOf("\n") + 1);
  if (chosenFormat === "csv") return splitCsv(complete).slice(0, PreviewRows + 1);
  const lines = complete.split("\n").filter((line) => line !== "").slice(0, PreviewRows + 1);
  if (chosenFormat === "jsonl") {
    const objects = lines.map((line) => JSON.parse(line));
    const keys = [...new Set(objects.flatMap((object) => Object.keys(object)))];
    return [keys, ...objects.map((object) => keys.map((key) => (object[key] ?? "") + ""))];
  }
  return lines.map((line) => [line]);
}

async function showPreview(blob, chosenFormat) {
  const rows = previewRows(await blob.text(), chosenFormat);
  preview.replaceChildren(...rows.map((cells, index) => {
    const row = document.createElement("tr");
    for (const cell of cells) {
      const header = index === 0 && chosenFormat !== "table";
      const element = document.createElement(header ? "th" : "td");
      // A column in the page's language, the CLI's id beside it; one it has no word for, as the CLI names it.
      const key = [`batch:--columns=${cell}`, `batchColumn_${cell}`].find((each) => Texts[each]);
      if (header && key) {
        element.dataset.column = cell;
        element.append(make("span", "", key), " ", make("small", "", ""));
        element.lastChild.append(cliWord(cell));
      } else {
        element.textContent = cell;
      }
      row.append(element);
    }
    return row;
  }));
  preview.classList.toggle("plain", chosenFormat === "table");
}

function finish(key, ...values) {
  runUnderWay = null;
  setRunning(false);
  say(status, key, ...values);
}

runButton.addEventListener("click", () => {
  clearResult();
  const chosenFormat = current("--format");
  const input = chosenFile ?? new Blob([paste.value], { type: "text/plain" });
  const list = argumentList();
  const files = list.includes(LayoutsFile) ? { [LayoutsFile]: layoutsFileText() } : undefined;
  const thisRun = new AbortController();
  runUnderWay = thisRun;
  setRunning(true);
  progress.value = 0;
  say(status, "batchRunning");
  delete panel.dataset.status;
  let previewShown = Promise.resolve();
  runCli({
    arguments: list,
    input,
    files,
    signal: thisRun.signal,
    onProgress: (read, total) => { progress.value = total > 0 ? read / total : 1; },
    onPreview: (bytes) => { previewShown = showPreview(bytes, chosenFormat); },
  }).then(async (done) => {
    await previewShown;
    const reportText = await done.reports.text();
    reports.textContent = reportText;
    reports.hidden = reportText === "";
    downloadUrl = URL.createObjectURL(done.output);
    download.href = downloadUrl;
    download.download = `kavrino.${Extensions[chosenFormat] ?? "txt"}`;
    download.hidden = done.status === 2;
    finish(`batchDone${Math.min(done.status, 2)}`, done.outputBytes.toLocaleString());
    panel.dataset.status = String(done.status);
    panel.dataset.memoryBytes = String(done.memoryBytes);
    panel.dataset.runMilliseconds = String(done.runMilliseconds);
  }, (error) => {
    if (thisRun.signal.aborted) return;  // cancelled: the cancel button has said so
    finish("batchFailed", error.message);
    panel.dataset.status = "failed";
  });
});

cancelButton.addEventListener("click", () => {
  if (!runUnderWay) return;
  // The worker is stopped where it stands; nothing of its run is kept.
  runUnderWay.abort();
  clearResult();
  finish("batchCancelled");
  panel.dataset.status = "cancelled";
});

// --- Languages and saved layouts ----------------------------------------
const previewBox = $("BatchPreviewBox");
const nameRegions = () => {
  reports.setAttribute("aria-label", text("batchReports"));
  previewBox.setAttribute("aria-label", text("batchPreview"));
};
nameRegions();
document.addEventListener("kavrino-language", () => {
  for (const [element, [key, values]] of filled) {
    element.textContent = text(key, ...values.map((value) => (value?.key ? text(value.key) : value)));
  }
  for (const group of choicesBox.querySelectorAll("optgroup[data-label]")) group.label = text(group.dataset.label);
  nameRegions();
  update();
});
document.addEventListener("kavrino-layouts-changed", () => {
  controls.get("--wiegand")?.fill();
  update();
});
coreReady.then(() => {
  controls.get("--wiegand")?.fill();
  update();
});
update();
