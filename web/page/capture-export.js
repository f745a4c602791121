// The captured stack into the access system: a person list paired with the
// cards in stack order, and the file the access system imports, both made by
// kavrino-cli's own code (runCli, in the batch module's worker), so
// that the page writes byte for byte what the command line writes. The
// command shown under "advanced" is the one run. A part of the capture
// panel: capture.js starts it once its markup and stack are in place.
import { bytesFromBase64 } from "./core.js";
import { runCli, shellWord } from "./cli-run.js";
import { text } from "./language.js";

// `stack()`: the stack as it is, { rows, mode }; `move(from, to)`: a card
// given to the person of another row.
export function startCaptureExport({ stack, move }) {
  const $ = (id) => document.getElementById(id);
  const panel = $("Capture");
  const peopleText = $("CapturePeopleText");
  const peopleFile = $("CapturePeopleFile");
  const peopleName = $("CapturePeopleName");
  const peopleForget = $("CapturePeopleForget");
  const pairing = $("CapturePairing");
  const pairs = $("CapturePairs");
  const giveRow = $("CaptureGiveRow");
  const giveCard = $("CaptureGiveCard");
  const givePerson = $("CaptureGivePerson");
  const shapePick = $("CaptureExportShape");
  const formatPick = $("CaptureExportFormat");
  const headerRow = $("CaptureExportHeader");
  const columnsList = $("CaptureColumns");
  const nameBox = $("CaptureExportName");
  const saveButton = $("CaptureExportSave");
  const deleteButton = $("CaptureExportDelete");
  const shareLink = $("CaptureExportLink");
  const copyLink = $("CaptureExportCopyLink");
  const savedStatus = $("CaptureExportSaved");
  const linkConfirm = $("CaptureLinkConfirm");
  const command = $("CaptureCommand");
  const exportButton = $("CaptureExport");
  const exportStatus = $("CaptureExportStatus");
  const exportReports = $("CaptureExportReports");

  const StorageKey = "kavrino-capture-export";
  const LinkPrefix = "#capture-export=";
  const PairsShown = 200;
  const PeopleNamedWithoutCard = 20;
  const MaxPeopleBytes = 16 << 20;
  const MaxNameCharacters = 64;
  const MaxColumns = 64;
  const MaxHeaderCharacters = 200;
  const MaxLinkCharacters = 16_000;
  // The card's forms an export may hold, as kavrino-cli names its columns.
  const CardColumns = ["wg34", "wg26", "facility", "card", "facility_card", "hex", "wg26_hex"];
  // A column is a card's form ({ card: "wg34" }), a column of the person
  // list by its header ({ person: "工号" }), or every column of the person
  // list in its own order ({ people: "all" }).
  const EveryPerson = { people: "all" };
  // The common shapes of an access system's import template: ID, name,
  // department and so on from the person list, then the card.
  const BuiltIn = {
    wg34: [EveryPerson, { card: "wg34" }],
    wg26: [EveryPerson, { card: "wg26" }],
    facilityCard: [EveryPerson, { card: "facility" }, { card: "card" }],
  };
  // Each output the CLI writes, as its arguments, and the file's ending.
  const Formats = {
    xlsx: { arguments: ["--format", "xlsx"], ending: "xlsx" },
    csvBom: { arguments: ["--format", "csv", "--encoding", "utf-8-bom"], ending: "csv" },
    csv: { arguments: ["--format", "csv", "--encoding", "utf-8"], ending: "csv" },
    csvGbk: { arguments: ["--format", "csv", "--encoding", "gbk"], ending: "csv" },
    tsv: { arguments: ["--format", "tsv", "--encoding", "utf-8"], ending: "txt" },
  };

  // --- What is kept ----------------------------------------------------------
  // `draft` is the export the next click writes; `chosen` names where it came
  // from ("wg34", "own:ID", or "" once changed), `own` the exports saved here.
  const kept = { draft: null, chosen: "wg34", own: [], people: null, pasted: "" };
  try {
    Object.assign(kept, JSON.parse(localStorage.getItem(StorageKey) ?? "{}"));
  } catch {
    // A new export.
  }
  if (!Array.isArray(kept.own)) kept.own = [];
  kept.own = kept.own.map(checkedExport).filter((entry) => entry !== null);
  const draft = checkedExport({ ...kept.draft, name: "-" });
  if (draft) {
    kept.draft = { columns: draft.columns, headers: draft.headers, format: draft.format, header: draft.header };
  } else {
    // Kept before exports had their own columns: its card shape and headers.
    const shape = kept.shape in BuiltIn ? kept.shape : "wg34";
    kept.draft = {
      columns: BuiltIn[shape],
      headers: typeof kept.headers === "object" && kept.headers ? kept.headers : {},
      format: kept.format in Formats ? kept.format : "xlsx",
      header: kept.header !== false,
    };
    kept.chosen = shape;
  }
  for (const old of ["shape", "headers", "format", "header"]) delete kept[old];
  function save() {
    try {
      localStorage.setItem(StorageKey, JSON.stringify(kept));
    } catch {
      panel.dataset.storage = "full";
    }
  }

  // An export as stored or as a link gave it, or null when it is not one.
  function checkedExport(value) {
    if (typeof value !== "object" || value === null) return null;
    const name = typeof value.name === "string" ? value.name.trim() : "";
    if (name === "" || [...name].length > MaxNameCharacters) return null;
    if (!Array.isArray(value.columns) || value.columns.length > MaxColumns) return null;
    const columns = [];
    for (const column of value.columns) {
      if (column?.people === "all") columns.push(EveryPerson);
      else if (CardColumns.includes(column?.card)) columns.push({ card: column.card });
      else if (typeof column?.person === "string" && column.person !== "" && column.person.length <= MaxHeaderCharacters)
        columns.push({ person: column.person });
      else return null;
    }
    const headers = {};
    if (typeof value.headers === "object" && value.headers !== null) {
      for (const [key, header] of Object.entries(value.headers)) {
        if (typeof header === "string" && header.length <= MaxHeaderCharacters) headers[key] = header;
      }
    }
    if (!(value.format in Formats)) return null;
    return { id: typeof value.id === "string" ? value.id : "", name, columns, headers, format: value.format,
      header: value.header !== false };
  }
  const sameColumn = (a, b) => a.card === b.card && a.person === b.person && a.people === b.people;
  const columnKey = (column) => column.card ?? (column.person !== undefined ? `person:${column.person}` : "people");

  // --- The person list: kept as its bytes, so that GBK and xlsx reach the CLI as they are.
  const base64 = (bytes) => btoa(Array.from(bytes, (byte) => String.fromCharCode(byte)).join(""));
  function peopleEnding(bytes, name) {
    if (bytes[0] === 0x50 && bytes[1] === 0x4b) return "xlsx";
    return /\.tsv$|\.txt$/i.test(name ?? "") ? "txt" : "csv";
  }
  function people() {
    if (kept.people) return { name: `people.${kept.people.ending}`, bytes: bytesFromBase64(kept.people.bytes), shown: kept.people.name };
    if (peopleText.value.trim() === "") return null;
    // Pasted from a spreadsheet: tab-separated.
    return { name: "people.txt", bytes: new TextEncoder().encode(peopleText.value), shown: "" };
  }
  // The person list's headers, as the last pairing run found them.
  let personHeaders = [];
  peopleFile.addEventListener("change", async () => {
    const file = peopleFile.files[0];
    if (!file) return;
    if (file.size > MaxPeopleBytes) {
      peopleName.textContent = text("capturePeopleTooBig", MaxPeopleBytes >> 20);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    kept.people = { name: file.name, ending: peopleEnding(bytes, file.name), bytes: base64(bytes) };
    save();
    showPeople();
    refresh();
  });
  peopleForget.addEventListener("click", () => {
    kept.people = null;
    peopleFile.value = "";
    save();
    showPeople();
    refresh();
  });
  let pasteTimer = 0;
  peopleText.addEventListener("input", () => {
    kept.pasted = peopleText.value;
    save();
    clearTimeout(pasteTimer);
    pasteTimer = setTimeout(refresh, 300);
  });
  function showPeople() {
    peopleName.textContent = kept.people ? kept.people.name : "";
    peopleForget.hidden = !kept.people;
    peopleText.disabled = Boolean(kept.people);
  }

  // --- The columns -----------------------------------------------------------
  // The draft's columns with "every person column" spelt out, once the list's headers are known.
  function draftColumns() {
    return kept.draft.columns.flatMap((column) =>
      column.people === "all" ? personHeaders.map((person) => ({ person })) : [column]);
  }
  function columnWords(column) {
    if (column.card) return text(`captureColumn_${column.card}`);
    if (column.person !== undefined) return text("captureColumnPerson", column.person);
    return text("captureColumnEveryPerson");
  }
  function headerName(column) {
    const key = columnKey(column);
    if (key in kept.draft.headers) return kept.draft.headers[key];
    if (column.card) return text(`captureHeader_${column.card}`);
    return column.person ?? "";
  }
  const errorColumn = { card: "error" };
  function changed() {
    kept.chosen = "";
    save();
    drawChoices();
    refresh();
  }
  function smallButton(key, label, act) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = text(key);
    button.setAttribute("aria-label", label);
    button.addEventListener("click", act);
    return button;
  }
  function columnItem(column, index, chosenCount) {
    const item = document.createElement("li");
    const chosen = index < chosenCount;
    item.dataset.column = columnKey(column);
    item.dataset.chosen = String(chosen);
    const words = columnWords(column);
    const pick = document.createElement("input");
    pick.type = "checkbox";
    pick.checked = chosen;
    pick.disabled = column === errorColumn;
    pick.setAttribute("aria-label", text("captureColumnPick", words));
    pick.addEventListener("change", () => {
      const columns = draftColumns();
      kept.draft.columns = pick.checked ? [...columns, column] : columns.filter((other) => !sameColumn(other, column));
      changed();
    });
    const label = document.createElement("span");
    label.className = "column-words";
    label.textContent = words;
    item.append(pick, " ", label);
    if (column.people === undefined && (chosen || column === errorColumn)) {
      const box = document.createElement("input");
      box.type = "text";
      box.id = `CaptureHeader_${columnKey(column)}`;
      box.value = headerName(column);
      box.maxLength = MaxHeaderCharacters;
      box.disabled = !kept.draft.header;
      box.setAttribute("aria-label", text("captureHeaderFor", words));
      box.addEventListener("input", () => {
        kept.draft.headers[columnKey(column)] = box.value;
        kept.chosen = "";
        save();
        showSaved();
        showCommand();
      });
      item.append(" ", box);
    }
    if (chosen) {
      const move = (by) => () => {
        const columns = draftColumns();
        const at = columns.findIndex((other) => sameColumn(other, column));
        const to = at + by;
        if (at < 0 || to < 0 || to >= columns.length) return;
        [columns[at], columns[to]] = [columns[to], columns[at]];
        kept.draft.columns = columns;
        changed();
        columnsList.querySelector(`li[data-column="${CSS.escape(columnKey(column))}"] .${by < 0 ? "up" : "down"}`)?.focus();
      };
      const up = smallButton("captureColumnUp", text("captureColumnUpWords", words), move(-1));
      up.className = "up";
      up.disabled = index === 0;
      const down = smallButton("captureColumnDown", text("captureColumnDownWords", words), move(1));
      down.className = "down";
      down.disabled = index === chosenCount - 1;
      item.append(" ", up, down);
    }
    return item;
  }
  function drawColumns() {
    const chosen = personHeaders.length > 0 ? draftColumns() : kept.draft.columns;
    const others = [...personHeaders.map((person) => ({ person })), ...CardColumns.map((card) => ({ card }))]
      .filter((column) => !chosen.some((other) => sameColumn(other, column)));
    columnsList.replaceChildren(...[...chosen, ...others, errorColumn]
      .map((column, index) => columnItem(column, index, chosen.length)));
  }
  function chosenName() {
    if (kept.chosen in BuiltIn) return text(`captureShape_${kept.chosen}`);
    return kept.own.find((entry) => `own:${entry.id}` === kept.chosen)?.name ?? "";
  }
  function drawChoices() {
    const options = Object.keys(BuiltIn).map((shape) => new Option(text(`captureShape_${shape}`), shape));
    options.push(...kept.own.map((entry) => new Option(entry.name, `own:${entry.id}`)));
    if (kept.chosen === "") options.push(new Option(text("captureExportChanged"), ""));
    shapePick.replaceChildren(...options);
    shapePick.value = kept.chosen;
    formatPick.replaceChildren(...Object.keys(Formats).map((format) => new Option(text(`captureFormat_${format}`), format)));
    formatPick.value = kept.draft.format;
    headerRow.checked = kept.draft.header;
    drawColumns();
    showSaved();
    showCommand();
  }
  function showSaved() {
    const own = kept.own.find((entry) => `own:${entry.id}` === kept.chosen);
    deleteButton.hidden = !own;
    shareLink.hidden = !own;
    copyLink.hidden = !own;
    if (own) shareLink.href = linkOf(own);
    if (document.activeElement !== nameBox) nameBox.value = own?.name ?? "";
  }
  shapePick.addEventListener("change", () => {
    const shape = shapePick.value;
    const own = kept.own.find((entry) => `own:${entry.id}` === shape);
    if (shape in BuiltIn) kept.draft = { ...kept.draft, columns: BuiltIn[shape], headers: {} };
    else if (own) kept.draft = { columns: own.columns, headers: { ...own.headers }, format: own.format, header: own.header };
    else return;
    kept.chosen = shape;
    save();
    drawChoices();
    refresh();
  });
  formatPick.addEventListener("change", () => {
    kept.draft.format = formatPick.value;
    if (kept.chosen.startsWith("own:")) kept.chosen = "";
    save();
    drawChoices();
  });
  headerRow.addEventListener("change", () => {
    kept.draft.header = headerRow.checked;
    if (kept.chosen.startsWith("own:")) kept.chosen = "";
    save();
    drawChoices();
  });

  // --- Saved exports, shared as links ------------------------------------------
  const pageAddress = () => location.href.split("#")[0];
  const linkOf = (entry) => `${pageAddress()}${LinkPrefix}${encodeURIComponent(JSON.stringify({
    name: entry.name, columns: entry.columns, headers: entry.headers, format: entry.format, header: entry.header,
  }))}`;
  function freeId() {
    for (let number = kept.own.length + 1; ; ++number) {
      if (!kept.own.some((entry) => entry.id === `export-${number}`)) return `export-${number}`;
    }
  }
  // Saved under its name: an export of that name already here is replaced.
  function keepExport(entry) {
    const same = kept.own.find((other) => other.name === entry.name);
    const id = same?.id ?? freeId();
    kept.own = [...kept.own.filter((other) => other !== same), { ...entry, id }];
    kept.draft = { columns: entry.columns, headers: { ...entry.headers }, format: entry.format, header: entry.header };
    kept.chosen = `own:${id}`;
    save();
    drawChoices();
    refresh();
  }
  saveButton.addEventListener("click", () => {
    const entry = checkedExport({ ...kept.draft, columns: personHeaders.length > 0 ? draftColumns() : kept.draft.columns,
      name: nameBox.value || chosenName() });
    if (!entry) {
      savedStatus.textContent = text("captureExportNameBad", MaxNameCharacters);
      return;
    }
    keepExport(entry);
    savedStatus.textContent = text("captureExportSavedAs", entry.name);
  });
  deleteButton.addEventListener("click", () => {
    const own = kept.own.find((entry) => `own:${entry.id}` === kept.chosen);
    if (!own) return;
    kept.own = kept.own.filter((entry) => entry !== own);
    kept.chosen = "";
    save();
    drawChoices();
    savedStatus.textContent = text("captureExportDeleted", own.name);
  });
  copyLink.addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(shareLink.href);
      savedStatus.textContent = text("copied");
    } catch {
      getSelection().selectAllChildren(shareLink);
    }
  });
  let linked = null;
  function openLink() {
    const hash = location.hash;
    if (!hash.startsWith(LinkPrefix)) return;
    // Asked once: a reload does not ask again.
    history.replaceState(null, "", pageAddress());
    linked = null;
    try {
      if (hash.length <= MaxLinkCharacters) linked = checkedExport(JSON.parse(decodeURIComponent(hash.slice(LinkPrefix.length))));
    } catch {
      // Said below.
    }
    linkConfirm.hidden = linked === null;
    if (!linked) {
      savedStatus.textContent = text("captureExportLinkBad");
      return;
    }
    $("CaptureLinkQuestion").textContent = text("captureExportLinkAsk", linked.name,
      linked.columns.map((column) => column.people ? text("captureColumnEveryPerson") : headerName(column)).join(", "));
    panel.scrollIntoView?.({ block: "start" });
  }
  $("CaptureLinkAdd").addEventListener("click", () => {
    linkConfirm.hidden = true;
    if (!linked) return;
    keepExport(linked);
    savedStatus.textContent = text("captureExportSavedAs", linked.name);
    linked = null;
  });
  $("CaptureLinkCancel").addEventListener("click", () => {
    linkConfirm.hidden = true;
    linked = null;
  });
  addEventListener("hashchange", openLink);

  // --- The CLI's run -----------------------------------------------------
  // The stack's rows as lines the CLI reads: each read as typed, in the
  // reader's mode. Without a mode, each row's card as the core read it: the
  // WG34 number when every card carries its top byte, else the "3+5" number.
  function stackInput() {
    const { rows, mode } = stack();
    if (mode) return { mode, lines: rows.map((row) => row.input) };
    const whole = rows.every((row) => row.wg34 !== undefined || row.wg26 === undefined);
    const written = whole ? "wg34" : "wg26";
    return { mode: whole ? "dec10" : "dec8", lines: rows.map((row) => row[written] ?? row.input) };
  }
  // The export's columns as kavrino-cli's arguments. Person columns are
  // named only when they are not simply every column of the list in its own
  // order before the cards: the CLI writes those by itself. Without a person
  // column the cards are written alone.
  function exportPlan() {
    const chosen = people();
    const known = Boolean(chosen) && personHeaders.length > 0;
    const columns = known ? draftColumns() : kept.draft.columns;
    const cards = columns.filter((column) => column.card);
    const withPeople = Boolean(chosen) && columns.some((column) => !column.card);
    const persons = columns.filter((column) => column.person !== undefined);
    const inListOrder = columns.every((column, index) => index < personHeaders.length
      ? column.person === personHeaders[index] : column.card !== undefined);
    const everyFirst = !known && columns.every((column, index) => (index === 0 ? column.people === "all" : column.card !== undefined));
    const named = withPeople && !(known ? inListOrder : everyFirst) ? columns.filter((column) => !column.people) : cards;
    return {
      chosen: withPeople ? chosen : null,
      named,
      written: withPeople && known ? columns : named,
      missing: known ? persons.find((column) => !personHeaders.includes(column.person)) : undefined,
      unread: withPeople && !known && !everyFirst,
      noCard: cards.length === 0,
    };
  }
  const cliColumn = (column) => column.card ?? column.person;
  // Only the headers that differ from what the CLI writes by itself.
  function renamedHeaders(plan) {
    return [...plan.written, errorColumn].map((column) => [cliColumn(column), headerName(column)])
      .filter(([key, name]) => key !== name);
  }
  function argumentsFor(format, plan, { forPairing = false } = {}) {
    const list = ["--reader-mode", stackInput().mode, ...Formats[format].arguments];
    if (plan.named.length > 0) list.push("--columns", plan.named.map(cliColumn).join(","));
    if (!forPairing && !kept.draft.header) list.push("--no-header");
    const renamed = forPairing || !kept.draft.header ? [] : renamedHeaders(plan);
    if (renamed.length > 0) list.push("--header", renamed.map(([key, name]) => `${key}=${name}`).join(","));
    if (plan.chosen) list.push("--people", plan.chosen.name);
    return list;
  }
  function showCommand() {
    const list = argumentsFor(kept.draft.format, exportPlan());
    command.textContent = ["kavrino-cli", ...list.map(shellWord), "--output",
      `kavrino-cards.${Formats[kept.draft.format].ending}`, "<", "reads.txt"].join(" ");
  }
  // What keeps the export from being written, in words, or null. The CLI's
  // lists are split at commas and its headers at "=".
  function exportFault(plan) {
    if (plan.noCard) return text("captureColumnsNoCard");
    if (plan.unread) return text("capturePeopleNotYet");
    if (plan.missing) return text("captureColumnMissing", plan.missing.person);
    const separators = /[,=]/;
    const person = plan.named.find((column) => column.person !== undefined && separators.test(column.person));
    if (person) return text("captureHeaderBad", person.person);
    if (!kept.draft.header) return null;
    const bad = renamedHeaders(plan).find(([key, name]) => name === "" || separators.test(name) || separators.test(key));
    return bad === undefined ? null : text("captureHeaderBad", bad[1] === "" || separators.test(bad[1]) ? bad[1] : bad[0]);
  }
  async function run(format, plan, lines, options) {
    return runCli({
      arguments: argumentsFor(format, plan, options),
      input: new Blob([lines.map((line) => `${line}\n`).join("")], { type: "text/plain" }),
      files: plan.chosen ? { [plan.chosen.name]: plan.chosen.bytes } : {},
    });
  }

  // --- Pairing, side by side ---------------------------------------------
  // One line of kavrino-cli's tab-separated output: a cell holding a tab,
  // a quote or a line end is quoted as in CSV.
  function tsvCells(line) {
    const cells = [];
    let at = 0;
    while (at <= line.length) {
      if (line[at] === '"') {
        let cell = "";
        let end = at + 1;
        while (end < line.length) {
          if (line[end] === '"' && line[end + 1] === '"') { cell += '"'; end += 2; continue; }
          if (line[end] === '"') break;
          cell += line[end++];
        }
        cells.push(cell);
        at = end + 2;
      } else {
        const end = line.indexOf("\t", at);
        cells.push(line.slice(at, end < 0 ? line.length : end));
        at = end < 0 ? line.length + 1 : end + 1;
      }
    }
    return cells;
  }
  let refreshTimer = 0;
  function refresh() {
    clearTimeout(refreshTimer);
    refreshTimer = setTimeout(showPairing, 100);
  }
  let pairingRun = 0;
  async function showPairing() {
    const chosen = people();
    const runNumber = ++pairingRun;
    const { rows } = stack();
    if (!chosen) {
      pairs.replaceChildren();
      pairing.textContent = "";
      giveRow.hidden = true;
      delete panel.dataset.pairing;
      if (personHeaders.length > 0) {
        personHeaders = [];
        drawColumns();
        showCommand();
      }
      return;
    }
    // Every person column first, then the export's card columns: the run
    // that finds the list's headers and shows the pairs.
    const cardColumns = kept.draft.columns.filter((column) => column.card);
    const plan = { chosen, named: cardColumns.length > 0 ? cardColumns : [{ card: "wg34" }], written: [] };
    const { lines: reads } = stackInput();
    const answer = await run("tsv", plan, reads, { forPairing: true }).catch(() => null);
    if (runNumber !== pairingRun) return;
    const lines = answer ? (await answer.output.text()).split(/\r?\n/).filter((line) => line !== "") : [];
    const reports = answer ? (await answer.reports.text()).trim() : "";
    if (!answer || answer.status === 2 || lines.length === 0) {
      pairing.textContent = text("capturePeopleUnread", reports);
      panel.dataset.pairing = "unread";
      pairs.replaceChildren();
      giveRow.hidden = true;
      return;
    }
    const [head, ...body] = lines.map(tsvCells);
    const headers = head.slice(0, head.length - plan.named.length - 1);
    if (JSON.stringify(headers) !== JSON.stringify(personHeaders)) {
      personHeaders = headers;
      drawColumns();
      showCommand();
    }
    // kavrino-cli writes a row for each card that has a person, and says
    // which people or cards are left over.
    const counted = /--people has (\d+) people and the input (\d+) cards/.exec(reports);
    const peopleCount = counted ? Number(counted[1]) : body.length;
    const withoutCard = [...reports.matchAll(/--people: row (\d+) \((.*)\) has no card$/gm)]
      .slice(0, PeopleNamedWithoutCard).map((found) => text("captureRowWords", found[1], found[2]));
    if (peopleCount === rows.length) {
      pairing.textContent = text("capturePairsMatch", peopleCount);
      panel.dataset.pairing = "match";
    } else if (peopleCount > rows.length) {
      pairing.textContent = text("capturePairsFewerCards", peopleCount, rows.length, peopleCount - rows.length,
        withoutCard.join(text("captureListSeparator")));
      panel.dataset.pairing = "differ";
    } else {
      pairing.textContent = text("capturePairsFewerPeople", peopleCount, rows.length, peopleCount + 1, rows.length);
      panel.dataset.pairing = "differ";
    }
    const numbered = [[text("capturePairRow"), ...head], ...body.slice(0, PairsShown).map((cells, index) => [String(index + 1), ...cells])];
    pairs.replaceChildren(...numbered.map((cells, index) => {
      const tr = document.createElement("tr");
      for (const cell of cells) {
        const td = document.createElement(index === 0 ? "th" : "td");
        td.textContent = cell;
        tr.append(td);
      }
      return tr;
    }));
    // A card goes to another person by taking that person's place in the stack.
    giveRow.hidden = body.length < 2;
    giveCard.max = String(body.length);
    const personWords = (cells, index) => `${index + 1}. ${cells.slice(0, headers.length).join(" ")}`.trim();
    const keptPick = givePerson.value;
    givePerson.replaceChildren(...body.slice(0, PairsShown).map((cells, index) => new Option(personWords(cells, index), String(index + 1))));
    if (keptPick && Number(keptPick) <= body.length) givePerson.value = keptPick;
  }
  document.addEventListener("kavrino-capture-changed", refresh);
  $("CaptureGive").addEventListener("click", async () => {
    const from = Number(giveCard.value);
    const to = Number(givePerson.value);
    const count = stack().rows.length;
    if (!Number.isInteger(from) || from < 1 || from > count || !(to >= 1 && to <= count)) {
      pairing.textContent = text("captureGiveBad", count);
      return;
    }
    if (from !== to) await move(from, to);
  });

  // --- The export ----------------------------------------------------------
  exportButton.addEventListener("click", async () => {
    const plan = exportPlan();
    const fault = exportFault(plan);
    if (fault !== null) {
      exportStatus.textContent = fault;
      panel.dataset.export = "header";
      return;
    }
    const { rows } = stack();
    if (rows.length === 0) {
      exportStatus.textContent = text("captureExportEmpty");
      panel.dataset.export = "empty";
      return;
    }
    exportButton.disabled = true;
    exportStatus.textContent = text("captureExporting");
    try {
      const format = kept.draft.format;
      const answer = await run(format, plan, stackInput().lines);
      const reports = (await answer.reports.text()).trim();
      exportReports.textContent = reports;
      exportReports.hidden = reports === "";
      if (answer.status === 2) {
        exportStatus.textContent = text("captureExportFailed");
        panel.dataset.export = "failed";
        return;
      }
      const link = document.createElement("a");
      link.href = URL.createObjectURL(answer.output);
      link.download = `kavrino-cards.${Formats[format].ending}`;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      exportStatus.textContent = text(answer.status === 0 ? "captureExported" : "captureExportedWithErrors", rows.length);
      panel.dataset.export = String(answer.status);
    } catch {
      exportStatus.textContent = text("captureExportFailed");
      panel.dataset.export = "failed";
    } finally {
      exportButton.disabled = false;
    }
  });

  peopleText.value = kept.pasted ?? "";
  showPeople();
  drawChoices();
  document.addEventListener("kavrino-language", () => { drawChoices(); refresh(); });
  openLink();
  refresh();
}
