// The user's own card layouts: a layout line checked by the core's parser as
// it is typed (IdentifyBinding.cpp), kept in this browser's localStorage
// (nothing leaves the device), joined to the identify results and the other
// way's picker as kavrino-cli --formats-file joins them, shared as a link
// and exported or imported as a formats file.
"use strict";

(() => {
  const StorageKey = "kavrino-layouts";
  // Enough for every reader of a site; each one is a candidate of every keystroke.
  const MaxSaved = 100;
  const MaxNameLength = 100;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const text = (key, ...values) => self.KavrinoText(key, ...values);

  let core = null;
  let maxText = 0;
  let builtInNames = new Set();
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

  // A name as shown: no control characters, not too long.
  const cleanName = (name) => String(name ?? "").replace(/[\u0000-\u001f\u007f]+/g, " ").trim().slice(0, MaxNameLength);

  // A formats file's id for a name: its letters, digits, - and _, taken by
  // no built-in format and no other saved layout.
  function freeId(name, others) {
    const taken = new Set(others.map((entry) => entry.id.toLowerCase()));
    const base = name.normalize("NFKD").replace(/[^A-Za-z0-9_-]+/g, "-").replace(/^-+|-+$/g, "").slice(0, 40)
      .replace(/^(?=[^A-Za-z])/, "layout-") || "layout";
    for (let count = 1; ; count += 1) {
      const id = count === 1 ? base : `${base}-${count}`;
      if (!taken.has(id.toLowerCase()) && !builtInNames.has(id.toLowerCase())) return id;
    }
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
    const newText = formatsText(entries);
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
    if (frame.length > 200) return { error: text("frameTooLong") };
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
      const idFree = typeof entry.id === "string" && /^[A-Za-z0-9_-]{1,64}$/.test(entry.id)
        && freeId(entry.id, entries) === entry.id;
      entries.push({ id: idFree ? entry.id : freeId(name, entries), name, layout: checked.layout });
    }
    commit(entries, false);
  }

  self.KavrinoLayouts = {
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

  self.KavrinoCoreReady.then((module) => {
    core = module;
    maxText = core._kavrino_layouts_max_text();
    core._kavrino_layouts_builtin_names();
    const at = core._kavrino_identify_result();
    builtInNames = new Set(JSON.parse(decoder.decode(core.HEAPU8.subarray(at, at + core._kavrino_identify_result_size())))
      .map((name) => name.toLowerCase()));
    load();
  });
})();
