// The captured stack into the access system: a person list paired with the
// cards in stack order, and the file the access system imports, both made by
// kavrino-cli's own code (KavrinoRunCli, in the batch module's worker), so
// that the page writes byte for byte what the command line writes. The
// command shown under "advanced" is the one run.
"use strict";

(() => {
  const text = (key, ...values) => self.KavrinoText(key, ...values);
  const $ = (id) => document.getElementById(id);
  const panel = $("Capture");
  const peopleText = $("CapturePeopleText");
  const peopleFile = $("CapturePeopleFile");
  const peopleName = $("CapturePeopleName");
  const peopleForget = $("CapturePeopleForget");
  const pairing = $("CapturePairing");
  const pairs = $("CapturePairs");
  const shapePick = $("CaptureExportShape");
  const formatPick = $("CaptureExportFormat");
  const headerRow = $("CaptureExportHeader");
  const headersBox = $("CaptureExportHeaders");
  const command = $("CaptureCommand");
  const exportButton = $("CaptureExport");
  const exportStatus = $("CaptureExportStatus");
  const exportReports = $("CaptureExportReports");

  const StorageKey = "kavrino-capture-export";
  const PairsShown = 200;
  const MaxPeopleBytes = 16 << 20;
  // The common shapes of an access system's import template: the card's
  // columns after the person list's own.
  const Shapes = {
    wg34: ["wg34"],
    wg26: ["wg26"],
    facilityCard: ["facility", "card"],
  };
  // Each output the CLI writes, as its arguments, and the file's ending.
  const Formats = {
    xlsx: { arguments: ["--format", "xlsx"], ending: "xlsx" },
    csvBom: { arguments: ["--format", "csv", "--encoding", "utf-8-bom"], ending: "csv" },
    csv: { arguments: ["--format", "csv", "--encoding", "utf-8"], ending: "csv" },
    csvGbk: { arguments: ["--format", "csv", "--encoding", "gbk"], ending: "csv" },
    tsv: { arguments: ["--format", "tsv", "--encoding", "utf-8"], ending: "txt" },
  };
  const kept = { shape: "wg34", format: "xlsx", header: true, headers: {}, people: null, pasted: "" };
  try {
    Object.assign(kept, JSON.parse(localStorage.getItem(StorageKey) ?? "{}"));
  } catch {
    // A new export.
  }
  function save() {
    try {
      localStorage.setItem(StorageKey, JSON.stringify(kept));
    } catch {
      panel.dataset.storage = "full";
    }
  }

  // --- The person list: kept as its bytes, so that GBK and xlsx reach the CLI as they are.
  const base64 = (bytes) => btoa(Array.from(bytes, (byte) => String.fromCharCode(byte)).join(""));
  const fromBase64 = (textIn) => Uint8Array.from(atob(textIn), (character) => character.charCodeAt(0));
  function peopleEnding(bytes, name) {
    if (bytes[0] === 0x50 && bytes[1] === 0x4b) return "xlsx";
    return /\.tsv$|\.txt$/i.test(name ?? "") ? "txt" : "csv";
  }
  function people() {
    if (kept.people) return { name: `people.${kept.people.ending}`, bytes: fromBase64(kept.people.bytes), shown: kept.people.name };
    if (peopleText.value.trim() === "") return null;
    // Pasted from a spreadsheet: tab-separated.
    return { name: "people.txt", bytes: new TextEncoder().encode(peopleText.value), shown: "" };
  }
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

  // --- The choices -------------------------------------------------------
  function headerName(column) {
    return kept.headers[column] ?? text(`captureHeader_${column}`);
  }
  function drawHeaders() {
    headersBox.replaceChildren();
    for (const column of [...Shapes[kept.shape], "error"]) {
      const label = document.createElement("label");
      const words = document.createElement("span");
      words.textContent = text("captureHeaderFor", text(`captureColumn_${column}`));
      const box = document.createElement("input");
      box.type = "text";
      box.id = `CaptureHeader_${column}`;
      box.value = headerName(column);
      box.dataset.column = column;
      box.disabled = !kept.header;
      box.addEventListener("input", () => {
        kept.headers[column] = box.value;
        save();
        showCommand();
      });
      const id = document.createElement("small");
      id.lang = "en";
      id.textContent = column;
      label.append(words, " ", box, " ", id);
      headersBox.append(label);
    }
  }
  function drawChoices() {
    shapePick.replaceChildren(...Object.keys(Shapes).map((shape) => new Option(text(`captureShape_${shape}`), shape)));
    formatPick.replaceChildren(...Object.keys(Formats).map((format) => new Option(text(`captureFormat_${format}`), format)));
    shapePick.value = kept.shape in Shapes ? kept.shape : "wg34";
    formatPick.value = kept.format in Formats ? kept.format : "xlsx";
    headerRow.checked = kept.header;
    drawHeaders();
    showCommand();
  }
  shapePick.addEventListener("change", () => { kept.shape = shapePick.value; save(); drawHeaders(); showCommand(); refresh(); });
  formatPick.addEventListener("change", () => { kept.format = formatPick.value; save(); showCommand(); });
  headerRow.addEventListener("change", () => { kept.header = headerRow.checked; save(); drawHeaders(); showCommand(); });

  // --- The CLI's run -----------------------------------------------------
  // The stack's rows as lines the CLI reads: each read as typed, in the
  // reader's mode. Without a mode, each row's card as the core read it: the
  // WG34 number when every card carries its top byte, else the "3+5" number.
  function stackInput() {
    const { rows, mode } = self.KavrinoCaptureStack();
    if (mode) return { mode, lines: rows.map((row) => row.input) };
    const whole = rows.every((row) => row.wg34 !== undefined || row.wg26 === undefined);
    const written = whole ? "wg34" : "wg26";
    return { mode: whole ? "dec10" : "dec8", lines: rows.map((row) => row[written] ?? row.input) };
  }
  function headerArguments(columns) {
    if (!kept.header) return ["--no-header"];
    const names = [...columns, "error"].map((column) => `${column}=${headerName(column)}`);
    return ["--header", names.join(",")];
  }
  function argumentsFor(format, columns) {
    const list = ["--reader-mode", stackInput().mode, ...Formats[format].arguments, "--columns", columns.join(","),
      ...headerArguments(columns)];
    const chosen = people();
    if (chosen) list.push("--people", chosen.name);
    return list;
  }
  function showCommand() {
    const list = argumentsFor(kept.format, Shapes[kept.shape]);
    command.textContent = ["kavrino-cli", ...list.map(self.KavrinoShellWord), "--output", `kavrino-cards.${Formats[kept.format].ending}`,
      "<", "reads.txt"].join(" ");
  }
  // A header the CLI's list cannot carry: empty, or with its separators in it.
  function badHeader() {
    if (!kept.header) return null;
    return [...Shapes[kept.shape], "error"].map(headerName).find((name) => name === "" || /[,=]/.test(name)) ?? null;
  }
  async function run(format, columns) {
    const chosen = people();
    const { lines } = stackInput();
    return self.KavrinoRunCli({
      arguments: argumentsFor(format, columns),
      input: new Blob([lines.map((line) => `${line}\n`).join("")], { type: "text/plain" }),
      files: chosen ? { [chosen.name]: chosen.bytes } : {},
    });
  }

  // --- Pairing, side by side ---------------------------------------------
  let refreshTimer = 0;
  function refresh() {
    clearTimeout(refreshTimer);
    refreshTimer = setTimeout(showPairing, 100);
  }
  async function showPairing() {
    const chosen = people();
    const { rows } = self.KavrinoCaptureStack();
    // Nothing to pair before the first read; the batch module waits till then.
    if (!chosen || rows.length === 0) {
      pairs.replaceChildren();
      pairing.textContent = "";
      delete panel.dataset.pairing;
      return;
    }
    const columns = Shapes[kept.shape];
    const answer = await run("tsv", columns);
    const lines = (await answer.output.text()).split(/\r?\n/).filter((line) => line !== "");
    if (answer.status === 2 || lines.length === 0) {
      pairing.textContent = text("capturePeopleUnread", (await answer.reports.text()).trim());
      panel.dataset.pairing = "unread";
      pairs.replaceChildren();
      return;
    }
    const [head, ...body] = lines.map((line) => line.split("\t"));
    const cardAt = head.length - columns.length - 1;  // the card's columns after the person's, the error last
    const noCard = body.filter((cells) => cells.slice(cardAt).every((cell) => cell === "")).length;
    const personCount = body.length - body.filter((cells) => cells.slice(0, cardAt).every((cell) => cell === "")).length;
    const noPerson = body.length - personCount;
    pairing.textContent = noCard === 0 && noPerson === 0
      ? text("capturePairsMatch", personCount)
      : text("capturePairsDiffer", personCount, rows.length, noCard, noPerson);
    panel.dataset.pairing = noCard === 0 && noPerson === 0 ? "match" : "differ";
    const table = [head, ...body.slice(0, PairsShown)].map((cells, index) => {
      const tr = document.createElement("tr");
      for (const cell of cells) {
        const td = document.createElement(index === 0 ? "th" : "td");
        td.textContent = cell;
        tr.append(td);
      }
      return tr;
    });
    pairs.replaceChildren(...table);
  }
  document.addEventListener("kavrino-capture-changed", refresh);

  // --- The export ----------------------------------------------------------
  exportButton.addEventListener("click", async () => {
    const bad = badHeader();
    if (bad !== null) {
      exportStatus.textContent = text("captureHeaderBad", bad);
      panel.dataset.export = "header";
      return;
    }
    const { rows } = self.KavrinoCaptureStack();
    if (rows.length === 0) {
      exportStatus.textContent = text("captureExportEmpty");
      panel.dataset.export = "empty";
      return;
    }
    exportButton.disabled = true;
    exportStatus.textContent = text("captureExporting");
    try {
      const answer = await run(kept.format, Shapes[kept.shape]);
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
      link.download = `kavrino-cards.${Formats[kept.format].ending}`;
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
  refresh();
})();
