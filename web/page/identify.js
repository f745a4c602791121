// The identify panel: the typed line read every way by the core
// (IdentifyBinding.cpp), each reading drawn with its numbers and its frame's
// bits. The texts come from texts.js, in the language chosen (language.js).
import { currentLanguage as language, text } from "./language.js";
import { coreReady, guardPaste } from "./core.js";
import { Texts } from "./texts.js";

const panel = document.getElementById("Identify");
const input = document.getElementById("IdentifyInput");
const status = document.getElementById("IdentifyStatus");
const results = document.getElementById("IdentifyResults");
const verdict = document.getElementById("IdentifyVerdict");
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const has = (key) => key in Texts;

document.addEventListener("kavrino-language", () => {
  show();
  if (formats.length) {
    nameFormats();
    drawEncodeFields();
  }
});

// --- Drawing ------------------------------------------------------------
const element = (tag, className, content) => {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (content !== undefined) made.textContent = content;
  return made;
};

const fieldWord = (field) => has(`field_${field.word}`) ? text(`field_${field.word}`) : field.name;
// What a bit is, in words: its field's word, or the parity, fixed or free bit's.
const roleWord = (reading, role) => {
  const field = reading.fields.find((found) => found.name === role);
  return field ? fieldWord(field) : text(`role_${role}`);
};
const enDash = (list) => list.replaceAll("-", "–").replaceAll(",", ", ");
const positions = (list) => list.split(",").flatMap((run) => {
  const [first, last = first] = run.split("-").map(Number);
  return Array.from({ length: last - first + 1 }, (_, index) => first + index);
});

function copyButton(what, value) {
  const button = element("button", "copy", text("copy"));
  button.type = "button";
  button.setAttribute("aria-label", text("copyWhat", what));
  button.addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(value);
      button.textContent = text("copied");
      button.dataset.copied = "true";
    } catch {
      // No clipboard here: select the number instead, for the user to copy.
      getSelection().selectAllChildren(button.previousSibling);
    }
  });
  return button;
}

function number(list, what, value, className) {
  const row = element("div", "number");
  row.append(element("dt", "", what));
  const cell = element("dd");
  cell.append(element("code", className, value), copyButton(what, value));
  row.append(cell);
  list.append(row);
}

function checkWords(reading, check) {
  const value = reading.frameBin[check.at - 1];
  const verdict = text(check.ok ? "checkOk" : "checkFails");
  const role = roleWord(reading, reading.roles[check.at - 1]);
  return check.over === undefined ? text("fixedWords", check.at, value, role, verdict)
    : text("parityWords", check.at, value, role, enDash(check.over), check.ones, verdict);
}

function strip(reading) {
  const box = element("div", "strip-box");
  const cells = element("div", "strip");
  cells.setAttribute("role", "group");
  cells.setAttribute("aria-label", text("stripLabel"));
  const words = element("p", "check-words");
  words.setAttribute("aria-live", "polite");
  const checks = new Map(reading.checks.map((check) => [check.at, check]));
  const otherFields = reading.fields.map((field) => field.name).filter((name) => name !== "fc" && name !== "cn");
  const select = (cell, check) => {
    for (const each of cells.children) {
      delete each.dataset.covered;
      each.removeAttribute("aria-pressed");
      if (each.tagName === "BUTTON") each.setAttribute("aria-pressed", "false");
    }
    cell.setAttribute("aria-pressed", "true");
    for (const position of check.over ? positions(check.over) : []) {
      cells.children[position - 1].dataset.covered = "true";
    }
    words.textContent = checkWords(reading, check);
  };
  reading.roles.forEach((role, index) => {
    const position = index + 1;
    const value = reading.frameBin[index];
    const check = checks.get(position);
    const cell = element(check ? "button" : "span", "bit");
    if (otherFields.includes(role)) cell.classList.add(`other${otherFields.indexOf(role) % 4}`);
    Object.assign(cell.dataset, { bit: position, value, role });
    const label = check ? text("bitCellChecked", position, roleWord(reading, role), value,
      text(check.ok ? "checkOk" : "checkFails")) : text("bitCell", position, roleWord(reading, role), value);
    if (check) {
      cell.type = "button";
      cell.dataset.ok = String(check.ok);
      cell.setAttribute("aria-pressed", "false");
      cell.addEventListener("focus", () => select(cell, check));
      cell.addEventListener("click", () => select(cell, check));
    } else {
      cell.setAttribute("role", "img");
    }
    cell.setAttribute("aria-label", label);
    cell.append(element("small", "", position), element("span", "value", value));
    cells.append(cell);
  });
  const legend = element("ul", "legend");
  legend.setAttribute("aria-label", text("legend"));
  for (const role of new Set(reading.roles)) {
    const item = element("li");
    const swatch = element("span", "swatch");
    swatch.dataset.role = role;
    if (otherFields.includes(role)) swatch.classList.add(`other${otherFields.indexOf(role) % 4}`);
    item.append(swatch, roleWord(reading, role));
    legend.append(item);
  }
  box.append(cells, legend);
  if (reading.checks.length > 0) box.append(element("p", "hint", text("stripHint")), words);
  return box;
}

// A reading's title: a user's own format by its name; a built-in one in
// English as the core labels it, in Chinese from its model (a name in
// every language), length and fields; else what kind of reading it is.
function title(reading) {
  const made = element("span", "title");
  if (reading.label === undefined) made.textContent = text(`kind_${reading.kind}`);
  else if (reading.model === undefined || language() === "en") made.textContent = reading.label;
  else {
    const fields = reading.fields.map((field) => text("formatField", fieldWord(field), field.length))
      .join(text("formatFieldJoin"));
    if (reading.model) made.append(element("span", "model", reading.model), " ");
    made.append(text("formatLabel", reading.bits, fields));
  }
  return made;
}

// One of the core's reasons in words: its kind's text, its values filled in.
// Field names are worded as the reading's fields; bit lists and turns too.
function reasonWords(reading, [key, ...values]) {
  const list = (items) => items.join(text("listJoin"));
  const turn = (tag) => text(`turn_${tag}`);
  switch (key) {
    case "fieldsLeftOut":
      return text("reason_fieldsLeftOut", list(values.map((name) => {
        const field = reading?.fields?.find((found) => found.name === name);
        return field ? fieldWord(field) : name;
      })));
    case "verdictNearest":
      return text(values.length > 2 ? "reason_verdictNearestBits" : "reason_verdictNearest", values[0],
        list(values.slice(1)));
    case "turned": return text("reason_turned", turn(values[0]));
    case "verdictTurnedPass": return text("reason_verdictTurnedPass", turn(values[0]), values[1]);
    default: return text(`reason_${key}`, ...values);
  }
}
const reasonsInWords = (reading, reasons = reading.reasons) =>
  reasons.map((reason) => reasonWords(reading, reason)).join(text("reasonJoin"));

const openReadings = new Set();

function readingItem(reading, index) {
  const item = element("li", "reading");
  item.dataset.readAs = reading.readAs;
  for (const name of ["format", "confidence", "parity", "frame", "wg34", "wg26"]) {
    if (reading[name] !== undefined) item.dataset[name] = reading[name];
  }
  for (const field of reading.fields ?? []) {
    if (field.name === "fc" || field.name === "cn") item.dataset[field.name] = field.value;
  }
  if (!reading.consistent) item.classList.add("inconsistent");
  const details = element("details");
  const summary = element("summary");
  summary.append(title(reading));
  if (reading.format !== undefined) {
    summary.append(element("span", "kind", text(`kind_${reading.kind}`)));
    summary.append(element("span", "confidence", text(`confidence_${reading.confidence}`)));
  }
  const reason = element("span", "reason", reasonsInWords(reading));
  summary.append(reason);
  if (reading.fields?.length) {
    summary.append(element("span", "fields",
      reading.fields.map((field) => `${fieldWord(field)} ${field.value}`).join(" · ")));
  }
  details.append(summary);

  // A closed reading's numbers and strip are drawn when it is first
  // opened: a keystroke draws only what shows.
  const fill = () => {
    if (details.childElementCount > 1) return;
    const numbers = element("dl", "numbers");
    for (const field of reading.fields ?? []) number(numbers, fieldWord(field), field.value);
    if (reading.frame !== undefined) {
      number(numbers, text("numberFrame"), reading.frame);
      number(numbers, text("numberFrameBits"), reading.frameBin, "bits");
    }
    if (reading.wg34 !== undefined) number(numbers, text("numberWg34"), reading.wg34);
    if (reading.wg26 !== undefined) number(numbers, text("numberWg26"), reading.wg26);
    details.append(numbers);
    if (reading.roles) details.append(strip(reading));
  };
  details.open = index === 0 || openReadings.has(reading.readAs);
  if (details.open) fill();
  details.addEventListener("toggle", () => {
    if (details.open) {
      openReadings.add(reading.readAs);
      fill();
    } else {
      openReadings.delete(reading.readAs);
    }
  });
  item.append(details);
  return item;
}

// --- Reading the line ---------------------------------------------------
let core = null;
let maxLine = 0;

const answer = () => {
  const pointer = core._kavrino_identify_result();
  return JSON.parse(decoder.decode(core.HEAPU8.subarray(pointer, pointer + core._kavrino_identify_result_size())));
};

// Hands `line` to the core and runs `read` over it.
function ask(line, read) {
  // A paste of megabytes is never even encoded: it has more UTF-8 bytes than characters.
  if (line.length > maxLine) return { tooLong: true };
  const utf8 = encoder.encode(line);
  const pointer = core._kavrino_identify_input(utf8.length);
  if (!pointer) return { tooLong: true };
  core.HEAPU8.set(utf8, pointer);
  read();
  return answer();
}
const identify = (line) => ask(line, () => core._kavrino_identify());

function show() {
  if (!core) return;
  const line = input.value;
  results.replaceChildren();
  verdict.textContent = "";
  delete panel.dataset.error;
  if (line.trim() === "") {
    status.textContent = "";
    return;
  }
  const found = identify(line);
  if (found.tooLong) {
    status.textContent = text("tooLong", line.length, maxLine);
    panel.dataset.error = "too-long";
    return;
  }
  if (found.readings.length === 0) {
    status.textContent = text("noReading");
    panel.dataset.error = found.error;
    return;
  }
  status.textContent = found.ok ? text("readingsFound", found.readings.length) : text("noneConsistent");
  // The verdict's reasons name no field of a reading: worded without one.
  verdict.textContent = reasonsInWords(null, found.verdict);
  results.append(...found.readings.map(readingItem));
}

// A reading the user opened stays open while the line is typed on.
input.addEventListener("input", show);

// --- The other way: a format's numbers to its frame ---------------------
const encodeFormat = document.getElementById("EncodeFormat");
const encodeFields = document.getElementById("EncodeFields");
const encodeResult = document.getElementById("EncodeResult");
let formats = [];
const typedNumbers = new Map();  // by field name, kept across formats

function drawEncodeFields() {
  const format = formats[encodeFormat.selectedIndex];
  encodeFields.replaceChildren(...format.fields.map((field) => {
    const row = element("div", "encode-field");
    const label = element("label", "", `${fieldWord(field)} `);
    label.append(element("small", "", `(${text("encodeRange", 0, field.max)})`));
    const box = element("input");
    Object.assign(box, { type: "text", inputMode: "numeric", autocomplete: "off", value: typedNumbers.get(field.name) ?? "0" });
    box.id = `EncodeField-${field.name}`;
    box.dataset.field = field.name;
    label.htmlFor = box.id;
    const problem = element("span", "field-problem");
    problem.id = `${box.id}-problem`;
    box.setAttribute("aria-describedby", problem.id);
    row.append(label, box, problem);
    return row;
  }));
  encode();
}

function encode() {
  const format = formats[encodeFormat.selectedIndex];
  const boxes = Array.from(encodeFields.querySelectorAll("input"));
  boxes.forEach((box) => {
    typedNumbers.set(box.dataset.field, box.value);
    box.removeAttribute("aria-invalid");
    box.nextSibling.textContent = "";
  });
  encodeResult.replaceChildren();
  // The core finds the format by its id in its own catalog.
  const encodeNumbers = (values) => ask([format.id, ...values].map((value) => `${value}\n`).join(""),
    () => core._kavrino_identify_encode());
  const values = boxes.map((box) => box.value);
  let found = encodeNumbers(values);
  if (found.ok) {
    encodeResult.append(readingItem(found.readings[0], 0));
    return;
  }
  // Together longer than the core reads: each box on its own, the others 0,
  // tells which is wrong; one longer than that alone is no number.
  for (let i = 0; found.tooLong && i < values.length; i += 1) {
    const alone = encodeNumbers(values.map((value, j) => (j === i ? value : "0")));
    if (alone.tooLong) found = { ok: false, field: i, problem: "notNumber" };
    else if (!alone.ok) found = alone;
  }
  if (found.tooLong) {
    const longest = values.reduce((most, value, i) => (value.length > values[most].length ? i : most), 0);
    found = { ok: false, field: longest, problem: "notNumber" };
  }
  if (found.field < 0) return;  // a format no longer in the catalog: the picker is drawn again
  const field = found.field;
  boxes[field].setAttribute("aria-invalid", "true");
  boxes[field].nextSibling.textContent = text(found.problem === "tooBig" ? "encodeTooBig" : "encodeNotNumber",
    format.fields[field].max);
}

encodeFormat.addEventListener("change", drawEncodeFields);
encodeFields.addEventListener("input", encode);

// Whether the core reads `line` as ASCII typed in full-width forms; a line
// longer than it reads is read by no one.
const wideForms = (line) => ask(line, () => core._kavrino_identify_wide_forms()).wideForms === true;

// For the panels that draw readings too.
export { strip, readingItem, reasonsInWords, wideForms };

// Each format named as a reading of it is, in the language chosen.
const nameFormats = () => formats.forEach((format, index) => {
  encodeFormat.options[index].textContent = title(format).textContent;
});

// The formats of the picker: the built-in ones, then the user's own (layouts.js).
function loadFormats() {
  const chosen = encodeFormat.value;
  core._kavrino_identify_formats();
  formats = answer();
  encodeFormat.replaceChildren(...formats.map((format) => {
    const option = element("option");
    option.value = format.id;
    return option;
  }));
  nameFormats();
  if (formats.some((format) => format.id === chosen)) encodeFormat.value = chosen;
  drawEncodeFields();
}
document.addEventListener("kavrino-layouts-changed", () => {
  if (!core) return;
  loadFormats();
  show();
});

coreReady.then((module) => {
  core = module;
  maxLine = core._kavrino_identify_max_line();
  // A paste longer than the core reads is refused at once, the line kept.
  guardPaste(input, maxLine, (characters) => {
    status.textContent = text("tooLong", characters, maxLine);
    panel.dataset.error = "too-long";
  });
  loadFormats();
  show();
  panel.dataset.ready = "true";
});
