// The user's own card layouts: a layout line checked by the core's parser as
// it is typed (IdentifyBinding.cpp), kept in this browser's localStorage
// (nothing leaves the device), joined to the identify results and the other
// way's picker as kavrino-cli --formats-file joins them, shared as a link
// and exported or imported as a formats file.
import { reasonsInWords, strip } from "./identify.js";
import { coreReady } from "./core.js";
import { currentLanguage, text } from "./language.js";
import { Texts } from "./texts.js";
import "./texts-later.js";

const StorageKey = "kavrino-layouts";
// Enough for every reader of a site; each one is a candidate of every keystroke.
const MaxSaved = 100;
const MaxNameLength = 100;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

let core = null;
let maxText = 0;
let limits = { labelCharacters: 0, frameBits: 0 };  // the layout language's, from the core
let list = [];        // [{ id, name, layout }], in the order saved
let fileText = "";    // the formats file of `list`

const notReady = () => new Error("the card core is not loaded yet");

// Hands `input` to the core and runs `run` over it; null for a text past a megabyte.
function ask(input, run) {
  if (input.length > maxText) return null;
  const utf8 = encoder.encode(input);
  const pointer = core._kavrino_layouts_input(utf8.length);
  if (!pointer) return null;
  core.HEAPU8.set(utf8, pointer);
  run();
  const at = core._kavrino_identify_result();
  return JSON.parse(decoder.decode(core.HEAPU8.subarray(at, at + core._kavrino_identify_result_size())));
}

// One line however it was pasted: a layout is one line of tokens.
const oneLine = (line) => String(line).replace(/[\r\n]+/g, " ");

// The layout line as the core reads it: { ok, error } or { ok, layout, bits, fields, parity, ... }.
function check(line) {
  if (!core) throw notReady();
  const typed = oneLine(line);
  return ask(typed, () => core._kavrino_layouts_check())
    ?? { ok: false, huge: true, error: text("layoutHuge", typed.length, maxText) };
}

// A name as shown: no control characters, not too long to show nor for a
// label= (as many characters as the layout language allows a label).
function cleanName(name) {
  const characters = Array.from(String(name ?? "").replace(/[\u0000-\u001f\u007f]+/g, " ").trim())
    .slice(0, Math.min(MaxNameLength, limits.labelCharacters));
  return characters.join("").trim();
}

// A formats file's id for a name, as the core makes it: taken by no
// built-in format and no other saved layout. Letters with marks or in full
// width keep their base letter (NFKD) first.
function freeId(name, others) {
  const folded = String(name).normalize("NFKD").replace(/\n/g, " ");
  return ask([folded, ...others.map((entry) => entry.id)].join("\n"), () => core._kavrino_layouts_free_id())?.id
    ?? "layout";
}

// The formats file of `entries`, each named by its id and labelled with its name.
function formatsText(entries) {
  const lines = entries.map((entry) => {
    const named = ask(`${entry.id}\n${entry.name}\n${entry.layout}`, () => core._kavrino_layouts_named_line());
    if (!named?.ok) throw new Error(named?.error ?? "layout too long");
    return `${named.line}\n`;
  });
  return lines.join("");
}

// Makes `entries` the saved layouts: the core's formats, localStorage, the event.
function commit(entries, store = true) {
  let newText;
  try {
    newText = formatsText(entries);
  } catch (error) {
    return { ok: false, error: error.message, lang: "en" };
  }
  const used = ask(newText, () => core._kavrino_layouts_formats(1));
  if (!used?.ok) return { ok: false, error: used?.error ?? text("layoutsNotStored") };
  if (store) {
    try {
      localStorage.setItem(StorageKey, JSON.stringify(entries));
    } catch {
      // Back to the formats that were.
      ask(fileText, () => core._kavrino_layouts_formats(1));
      return { ok: false, error: text("layoutsNotStored") };
    }
  }
  list = entries;
  fileText = newText;
  document.dispatchEvent(new CustomEvent("kavrino-layouts-changed"));
  return { ok: true };
}

function saveEntry(line, name, replacing) {
  const checked = check(line);
  if (!checked.ok) return { ok: false, error: checked.error, lang: checked.huge ? undefined : "en" };
  const shown = cleanName(name) || cleanName(checked.label) || checked.name || "";
  if (!shown) return { ok: false, error: text("layoutNeedsName") };
  const others = list.filter((entry) => entry.id !== replacing);
  const same = others.find((entry) => entry.name.toLowerCase() === shown.toLowerCase());
  if (same) {
    return same.layout === checked.layout && replacing === undefined ? { ok: true, id: same.id }
      : { ok: false, error: text("layoutNameTaken", shown) };
  }
  if (others.length >= MaxSaved) return { ok: false, error: text("layoutsFull", MaxSaved) };
  const old = list.find((entry) => entry.id === replacing);
  const id = old && old.name === shown ? old.id : freeId(shown, others);
  const entry = { id, name: shown, layout: checked.layout };
  const entries = old ? list.map((each) => (each === old ? entry : each)) : [...list, entry];
  const done = commit(entries);
  return done.ok ? { ok: true, id } : done;
}

function remove(id) {
  return commit(list.filter((entry) => entry.id !== id));
}

function rename(id, name) {
  const entry = list.find((each) => each.id === id);
  return entry ? saveEntry(entry.layout, name, id) : { ok: false, error: text("layoutGone") };
}

// A frame read in a layout, as identify draws a reading, or { error }.
function readInLayout(line, frameText) {
  if (!core) throw notReady();
  const frame = String(frameText ?? "").trim();
  const found = ask(`${oneLine(line)}\n${frame}`, () => core._kavrino_layouts_read_frame());
  if (!found) return { error: text("layoutHuge", line.length, maxText) };
  if (found.ok) return found.reading;
  if (found.error !== undefined) return { error: found.error, lang: "en" };
  return { error: text(found.problem === "length" ? "frameLength" : "frameNotDigits", found.bits, found.hexDigits) };
}

// A formats file's layouts ({ formats: [{ id, label, layout }] }) or its error naming the line.
function readFormatsFile(content) {
  if (!core) throw notReady();
  const found = ask(content, () => core._kavrino_layouts_formats(0));
  if (!found) return { error: text("importTooBig") };
  return found.ok ? { formats: found.formats } : { error: found.error, lang: "en" };
}

// Adds the formats of a file, each under its label (else its name); one
// saved already under that name with that layout is not added twice.
function addFormats(formats) {
  const entries = [...list];
  let added = 0;
  for (const format of formats) {
    const name = cleanName(format.label) || format.id;
    const same = entries.find((entry) => entry.name.toLowerCase() === name.toLowerCase());
    if (same && same.layout === format.layout) continue;
    if (entries.length >= MaxSaved) return { ok: false, error: text("layoutsFull", MaxSaved) };
    let shown = name;
    for (let count = 2; entries.some((entry) => entry.name.toLowerCase() === shown.toLowerCase()); count += 1) {
      shown = `${name} (${count})`;
    }
    entries.push({ id: freeId(format.id, entries), name: shown, layout: format.layout });
    added += 1;
  }
  const done = commit(entries);
  return done.ok ? { ok: true, added, already: formats.length - added } : done;
}

// What this browser kept: every entry the core still reads, each under an id that is free.
function load() {
  let stored = [];
  try {
    stored = JSON.parse(localStorage.getItem(StorageKey) ?? "[]");
  } catch {
    stored = [];
  }
  const entries = [];
  for (const entry of Array.isArray(stored) ? stored.slice(0, MaxSaved) : []) {
    if (typeof entry?.layout !== "string") continue;
    const checked = check(entry.layout);
    const name = cleanName(entry.name);
    if (!checked.ok || !name) continue;
    const idFree = typeof entry.id === "string" && freeId(entry.id, entries) === entry.id;
    entries.push({ id: idFree ? entry.id : freeId(name, entries), name, layout: checked.layout });
  }
  commit(entries, false);
}

// The saved layouts, for the panels that use them (learn, batch) and the tests.
export const layouts = {
  saved: () => list.map((entry) => ({ ...entry })),
  formatsFileText: () => {
    if (!core) throw notReady();
    return fileText;
  },
  save: (line, name) => {
    if (!core) return { ok: false, error: text("layoutsNotReady") };
    return saveEntry(line, name);
  },
  readInLayout,
  // For this panel and its tests.
  check,
  remove,
  rename,
};

// --- The panel -------------------------------------------------------------
const $ = (id) => document.getElementById(id);
const panel = $("Layouts");
const lineBox = $("LayoutText");
const lineProblem = $("LayoutTextProblem");
const frameBox = $("LayoutFrame");
const frameProblem = $("LayoutFrameProblem");
const preview = $("LayoutPreview");
const nameBox = $("LayoutName");
const status = $("LayoutStatus");
const bitsBox = $("LayoutBits");
const fieldRows = $("LayoutFields");
const parityRows = $("LayoutParity");
const listBoxes = { one: $("LayoutOne"), zero: $("LayoutZero"), skip: $("LayoutSkip") };
const savedList = $("LayoutList");
const fileStatus = $("LayoutFileStatus");
const dialog = $("LayoutAsk");
let editingId;  // the saved layout the editor holds, if any

const element = (tag, className, content) => {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (content !== undefined) made.textContent = content;
  return made;
};

// A sentence of the panel's language around a message of the core, which is English.
function sentence(key, message) {
  const [before, after = ""] = Texts[key][currentLanguage()].split("{0}");
  const quoted = element("span", "", message);
  quoted.lang = "en";
  return [before, quoted, after];
}
// A result of save, rename, import: its error as the core or the panel says it.
const errorContent = (key, found) => (found.lang === "en" ? sentence(key, found.error) : [found.error]);

function say(where, content, problem = false) {
  where.replaceChildren(...(Array.isArray(content) ? content : [content]));
  where.classList.toggle("problem", problem);
}

// Asks in the page; without `yes` only tells. Resolves true for yes.
function askUser(message, line, yes) {
  $("LayoutAskText").replaceChildren(...(Array.isArray(message) ? message : [message]));
  $("LayoutAskLine").textContent = line ?? "";
  $("LayoutAskLine").hidden = !line;
  const yesButton = $("LayoutAskYes");
  const noButton = $("LayoutAskNo");
  yesButton.hidden = !yes;
  yesButton.textContent = yes ?? "";
  noButton.textContent = text(yes ? "askCancel" : "askClose");
  dialog.showModal();
  (yes ? yesButton : noButton).focus();
  return new Promise((resolve) => {
    const answer = (value) => () => {
      yesButton.onclick = noButton.onclick = dialog.oncancel = null;
      dialog.close();
      resolve(value);
    };
    yesButton.onclick = answer(true);
    noButton.onclick = answer(false);
    dialog.oncancel = answer(false);
  });
}

// --- The form: one row a field, one a parity bit ----------------------------
function labelled(key, input) {
  const label = element("label");
  const word = element("span", "", text(key));
  word.dataset.text = key;
  label.append(word, input);
  return label;
}
function input(type, value, className) {
  const made = element("input", className);
  made.type = type;
  made.value = value;
  made.autocomplete = "off";
  if (type === "number") Object.assign(made, { min: 1, max: limits.frameBits, inputMode: "numeric" });
  if (type === "text") made.spellcheck = false;
  return made;
}
function removeButton(row, key, what) {
  const button = element("button", "remove", text("formRemove"));
  button.type = "button";
  button.dataset.text = "formRemove";
  Object.assign(button.dataset, { labelKey: key, labelWhat: what });
  button.setAttribute("aria-label", text(key, what));
  button.addEventListener("click", () => {
    row.remove();
    formEdited();
  });
  return button;
}

function fieldRow(field) {
  const row = element("div", "form-row field-row");
  row.append(labelled("formFieldName", input("text", field.name, "name")),
    labelled("formFieldFirst", input("number", field.first, "first")),
    labelled("formFieldLength", input("number", field.length, "length")),
    removeButton(row, "formRemoveField", field.name));
  return row;
}
function parityRow(bit) {
  const row = element("div", "form-row parity-row");
  const kind = element("select", "kind");
  for (const value of ["even", "odd"]) {
    const option = element("option", "", text(value === "even" ? "parityEven" : "parityOdd"));
    option.dataset.text = value === "even" ? "parityEven" : "parityOdd";
    option.value = value;
    kind.append(option);
  }
  kind.value = bit.kind;
  row.append(labelled("formParityAt", input("number", bit.at, "at")), labelled("formParityKind", kind),
    labelled("formParityOver", input("text", bit.over, "over")), removeButton(row, "formRemoveParity", bit.at));
  return row;
}

// What the form holds, as the language writes it (the canonical order: fields, fixed, parity).
const formValues = () => ({
  bits: bitsBox.value.trim(),
  fields: Array.from(fieldRows.children, (row) => ({ name: row.querySelector(".name").value.trim(),
    first: row.querySelector(".first").value.trim(), length: row.querySelector(".length").value.trim() })),
  parity: Array.from(parityRows.children, (row) => ({ at: row.querySelector(".at").value.trim(),
    kind: row.querySelector(".kind").value, over: row.querySelector(".over").value.replace(/\s+/g, "") })),
  one: listBoxes.one.value.replace(/\s+/g, ""),
  zero: listBoxes.zero.value.replace(/\s+/g, ""),
  skip: listBoxes.skip.value.replace(/\s+/g, ""),
});

function formLine() {
  const form = formValues();
  const parts = [`bits=${form.bits}`];
  for (const field of form.fields) {
    const first = Number(field.first);
    const length = Number(field.length);
    const range = field.first !== "" && length === 1 ? field.first
      : Number.isInteger(first) && Number.isInteger(length) && field.first !== "" && length > 0
        ? `${first}-${first + length - 1}` : `${field.first}-?`;
    parts.push(`${field.name}=${range}`);
  }
  for (const key of ["one", "zero", "skip"]) if (form[key]) parts.push(`${key}=${form[key]}`);
  for (const bit of form.parity) parts.push(`${bit.kind}=${bit.at}:${bit.over}`);
  return parts.join(" ");
}

function fillForm(shape) {
  bitsBox.value = shape.bits;
  fieldRows.replaceChildren(...shape.fields.map(fieldRow));
  parityRows.replaceChildren(...shape.parity.map(parityRow));
  for (const key of ["one", "zero", "skip"]) listBoxes[key].value = shape[key];
}

// The first bit no row of the form claims, else the last.
function freeBit() {
  const form = formValues();
  const bits = Math.min(limits.frameBits, Math.max(1, Number(form.bits) || 1));
  const claimed = new Set(form.parity.map((bit) => Number(bit.at)));
  for (const field of form.fields) {
    for (let p = Number(field.first); p < Number(field.first) + Number(field.length); p += 1) claimed.add(p);
  }
  for (let p = 1; p <= bits; p += 1) if (!claimed.has(p)) return p;
  return bits;
}

$("LayoutAddField").addEventListener("click", () => {
  const names = formValues().fields.map((field) => field.name);
  const name = ["fc", "cn"].find((each) => !names.includes(each))
    ?? `f${Array.from({ length: 20 }, (_, index) => index + 1).find((n) => !names.includes(`f${n}`))}`;
  fieldRows.append(fieldRow({ name, first: freeBit(), length: 1 }));
  formEdited();
  fieldRows.lastChild.querySelector(".name").focus();
});
$("LayoutAddParity").addEventListener("click", () => {
  parityRows.append(parityRow({ at: freeBit(), kind: "even", over: "" }));
  formEdited();
  parityRows.lastChild.querySelector(".over").focus();
});

// --- The line, its problem and its strip -------------------------------------
let shown = null;  // the line's shape when it is a layout

function update(fromForm) {
  const line = lineBox.value;
  shown = null;
  preview.replaceChildren();
  say(frameProblem, "");
  frameBox.removeAttribute("aria-invalid");
  if (line.trim() === "") {
    $("LayoutForm").classList.remove("stale");
    lineBox.removeAttribute("aria-invalid");
    say(lineProblem, "");
    return;
  }
  const checked = check(line);
  $("LayoutForm").classList.toggle("stale", !checked.ok && !fromForm);
  if (!checked.ok) {
    lineBox.setAttribute("aria-invalid", "true");
    say(lineProblem, checked.huge ? checked.error : sentence("layoutError", checked.error), true);
    return;
  }
  shown = checked;
  lineBox.removeAttribute("aria-invalid");
  say(lineProblem, text("layoutOk", checked.bits));
  if (!fromForm) fillForm(checked);
  if (nameBox.value.trim() === "" && (checked.label || checked.name)) nameBox.value = checked.label || checked.name;
  let reading = readInLayout(checked.layout, frameBox.value);
  if (reading.error !== undefined) {
    // Told under the frame; the strip shows the layout over every field 0.
    frameBox.setAttribute("aria-invalid", "true");
    say(frameProblem, reading.error, true);
    reading = readInLayout(checked.layout, "");
  }
  const fieldWord = (field) => (`field_${field.word}` in Texts ? text(`field_${field.word}`) : field.name);
  const words = [reading.fields.map((field) => `${fieldWord(field)} ${field.value}`).join(" · "),
    reasonsInWords(reading)];
  preview.append(element("p", "preview-words", words.filter(Boolean).join(text("reasonJoin"))),
    strip(reading));
}

function formEdited() {
  lineBox.value = formLine();
  update(true);
}

lineBox.addEventListener("input", () => {
  // One line: a line end pasted in is a blank.
  if (/[\r\n]/.test(lineBox.value)) lineBox.value = oneLine(lineBox.value);
  update(false);
});
frameBox.addEventListener("input", () => update(true));
$("LayoutForm").addEventListener("input", (event) => {
  if (event.target !== lineBox) formEdited();
});

function editorHolds(entry) {
  editingId = entry?.id;
  lineBox.value = entry?.layout ?? "";
  nameBox.value = entry?.name ?? "";
  if (!entry) fillForm({ bits: "", fields: [], parity: [], one: "", zero: "", skip: "" });
  update(false);
  say(status, entry ? text("layoutEditing", entry.name) : "");
}

$("LayoutSave").addEventListener("click", () => {
  // The layout the editor holds is saved again under its name; another name saves a new one.
  const replacing = list.find((entry) => entry.id === editingId && entry.name === cleanName(nameBox.value))?.id;
  const found = saveEntry(lineBox.value, nameBox.value, replacing);
  if (!found.ok) {
    say(status, errorContent("layoutError", found), true);
    return;
  }
  editingId = found.id;
  const entry = list.find((each) => each.id === found.id);
  nameBox.value = entry.name;
  say(status, text("layoutSaved", entry.name));
});
$("LayoutNew").addEventListener("click", () => {
  editorHolds(undefined);
  lineBox.focus();
});

// --- Saved layouts: listed, renamed, deleted, shared ----------------------
const pageAddress = () => location.href.split("#")[0];
const linkOf = (entry) => `${pageAddress()}#layout=${encodeURIComponent(entry.layout)}&name=${encodeURIComponent(entry.name)}`;

function smallButton(key, className, act) {
  const button = element("button", className, text(key));
  button.type = "button";
  button.addEventListener("click", act);
  return button;
}

function drawList() {
  $("LayoutNone").hidden = list.length > 0;
  $("LayoutExport").disabled = list.length === 0;
  savedList.replaceChildren(...list.map((entry) => {
    const item = element("li", "saved-layout");
    item.dataset.id = entry.id;
    const name = input("text", entry.name, "saved-name");
    name.maxLength = MaxNameLength;
    name.setAttribute("aria-label", text("savedRename", entry.name));
    name.addEventListener("change", () => {
      const found = rename(entry.id, name.value);
      if (found.ok) say(status, text("savedRenamed", cleanName(name.value)));
      else {
        name.value = entry.name;
        say(status, errorContent("layoutError", found), true);
      }
    });
    const link = element("a", "layout-link", text("savedLink"));
    link.href = linkOf(entry);
    const copy = smallButton("savedCopyLink", "copy", async () => {
      try {
        await navigator.clipboard.writeText(link.href);
        copy.textContent = text("copied");
      } catch {
        getSelection().selectAllChildren(link);
      }
    });
    const line = element("code", "saved-line", entry.layout);
    const actions = element("div", "saved-actions");
    actions.append(link, copy,
      smallButton("savedEdit", "edit", () => {
        editorHolds(entry);
        lineBox.focus();
      }),
      smallButton("savedDelete", "delete", async () => {
        if (!await askUser(text("savedDeleteAsk", entry.name), entry.layout, text("savedDelete"))) return;
        const found = remove(entry.id);
        if (found.ok && editingId === entry.id) editingId = undefined;
        say(status, found.ok ? text("savedDeleted", entry.name) : errorContent("layoutError", found), !found.ok);
      }));
    item.append(name, line, actions);
    return item;
  }));
}
document.addEventListener("kavrino-layouts-changed", drawList);

// --- A shared link: #layout=LINE&name=NAME -----------------------------------
async function openLink() {
  const hash = location.hash;
  if (!hash.startsWith("#layout=")) return;
  // Asked once: a reload does not ask again.
  history.replaceState(null, "", pageAddress());
  if (hash.length > maxText) {
    await askUser(text("linkHuge", hash.length));
    return;
  }
  const parts = Object.fromEntries(hash.slice(1).split("&").map((part) => {
    const at = part.indexOf("=");
    return at < 0 ? [part, ""] : [part.slice(0, at), part.slice(at + 1)];
  }));
  let line;
  let name;
  try {
    line = decodeURIComponent(parts.layout);
    name = decodeURIComponent(parts.name ?? "");
  } catch {
    await askUser(text("linkBad"));
    return;
  }
  const checked = check(line);
  if (!checked.ok) {
    await askUser(checked.huge ? text("linkHuge", line.length) : sentence("linkBroken", checked.error), line.slice(0, 200));
    return;
  }
  const shownName = cleanName(name) || cleanName(checked.label) || checked.name || freeId("layout", list);
  if (!await askUser(text("linkAsk", shownName), checked.layout, text("linkAdd"))) return;
  const found = saveEntry(checked.layout, shownName);
  if (!found.ok) {
    await askUser(found.error);
    return;
  }
  say(status, text("linkAdded", shownName));
}
addEventListener("hashchange", () => {
  if (core) openLink();
});
// Saved or deleted in another tab of this page.
addEventListener("storage", (event) => {
  if (core && event.key === StorageKey) load();
});

// --- Export and import as kavrino-cli --formats-file -------------------------
$("LayoutExport").addEventListener("click", () => {
  const file = new Blob([`# ${text("layoutsHeading")}: kavrino-cli --formats-file\n${fileText}`], { type: "text/plain" });
  const link = element("a");
  link.href = URL.createObjectURL(file);
  link.download = "kavrino-layouts.txt";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

$("LayoutImport").addEventListener("change", async (event) => {
  const file = event.target.files[0];
  event.target.value = "";
  if (!file || !core) return;
  if (file.size > maxText) {
    say(fileStatus, text("importTooBig"), true);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (bytes.includes(0)) {
    say(fileStatus, text("importNul"), true);
    return;
  }
  let content;
  try {
    content = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    say(fileStatus, text("importNotText"), true);
    return;
  }
  const read = readFormatsFile(content);
  if (read.error !== undefined) {
    say(fileStatus, errorContent("importError", read), true);
    return;
  }
  if (read.formats.length === 0) {
    say(fileStatus, text("importEmpty"), true);
    return;
  }
  const found = addFormats(read.formats);
  say(fileStatus, found.ok ? text("importDone", found.added, found.already) : errorContent("importError", found),
    !found.ok);
});

document.addEventListener("kavrino-language", () => {
  drawList();
  for (const button of panel.querySelectorAll("button[data-label-key]")) {
    button.setAttribute("aria-label", text(button.dataset.labelKey, button.dataset.labelWhat));
  }
  update(true);
});

coreReady.then((module) => {
  core = module;
  maxText = core._kavrino_layouts_max_text();
  core._kavrino_layouts_limits();
  const at = core._kavrino_identify_result();
  limits = JSON.parse(decoder.decode(core.HEAPU8.subarray(at, at + core._kavrino_identify_result_size())));
  load();
  drawList();
  update(false);
  panel.dataset.ready = "true";
  openLink();
});
