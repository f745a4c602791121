// The batch panel: the user's choices become kavrino-cli's own argument
// list, run by batch-worker.js over the pasted or opened list. The choices
// offered are the CLI's (cli-choices-data.js, read from its --help).
"use strict";

(() => {
  const choices = self.KavrinoCliChoices;
  const $ = (id) => document.getElementById(id);
  const panel = $("Batch");
  const paste = $("BatchPaste");
  const fileInput = $("BatchFile");
  const fileName = $("BatchFileName");
  const forgetFile = $("BatchForgetFile");
  const from = $("BatchFrom");
  const format = $("BatchFormat");
  const optionsBox = from.closest(".choices");
  const columnsBox = $("BatchColumns");
  const command = $("BatchCommand");
  const runButton = $("BatchRun");
  const cancelButton = $("BatchCancel");
  const progress = $("BatchProgress");
  const status = $("BatchStatus");
  const preview = $("BatchPreview");
  const reports = $("BatchReports");
  const download = $("BatchDownload");

  const PreviewRows = 20;
  const Extensions = { csv: "csv", jsonl: "jsonl" };

  function fillSelect(select, names, chosen) {
    for (const name of names) {
      select.add(new Option(name, name, name === chosen, name === chosen));
    }
  }
  fillSelect(from, choices.forms, choices.forms[0]);
  fillSelect(format, choices.formats, choices.formats.includes("csv") ? "csv" : choices.formats[0]);
  const columnBoxes = choices.columns.map((name) => {
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "checkbox";
    box.value = name;
    label.append(box, ` ${name}`);
    columnsBox.append(label);
    return box;
  });
  let columnOrder = [];  // the columns in the order the user ticked them

  // Every other option of the CLI: a flag as a check box, a value with a
  // fixed set as a list, any other value as a text field; the CLI's own
  // words as the tooltip.
  const optionControls = choices.options.map((option) => {
    const label = document.createElement("label");
    label.title = option.description;
    let control;
    if (option.value === null) {
      control = document.createElement("input");
      control.type = "checkbox";
      label.append(control, ` ${option.name}`);
    } else {
      if (option.members) {
        control = document.createElement("select");
        control.add(new Option("", ""));
        option.members.forEach((member) => control.add(new Option(member, member)));
      } else {
        control = document.createElement("input");
        control.size = 6;
        control.autocomplete = "off";
        control.spellcheck = false;
      }
      label.append(`${option.name} `, control);
    }
    control.id = `Batch-${option.name.slice(2)}`;
    optionsBox.append(label);
    return { option, control };
  });

  let chosenFile = null;

  // kavrino-cli's argument list for the choices as they stand.
  function argumentList() {
    const list = ["--from", from.value, "--format", format.value];
    for (const { option, control } of optionControls) {
      if (option.value === null) {
        if (control.checked) list.push(option.name);
      } else if (control.value.trim() !== "") {
        list.push(option.name, control.value.trim());
      }
    }
    if (columnOrder.length > 0) list.push("--columns", columnOrder.join(","));
    return list;
  }

  const shellQuote = (text) => (/^[A-Za-z0-9_.,:=+-]+$/.test(text) ? text : `'${text.replace(/'/g, "'\\''")}'`);
  function showCommand() {
    const source = chosenFile ? ` < ${shellQuote(chosenFile.name)}` : "";
    command.textContent = `kavrino-cli ${argumentList().map(shellQuote).join(" ")}${source}`;
  }

  panel.addEventListener("change", (event) => {
    // A flag that the CLI refuses together with another clears that one.
    const changed = optionControls.find(({ control }) => control === event.target);
    if (changed && changed.control.checked) {
      for (const { option, control } of optionControls) {
        if (changed.option.excludes.includes(option.name)) control.checked = false;
      }
    }
    if (columnBoxes.includes(event.target)) {
      columnOrder = columnOrder.filter((name) => name !== event.target.value);
      if (event.target.checked) columnOrder.push(event.target.value);
    }
    showCommand();
  });
  panel.addEventListener("input", showCommand);

  function chooseFile(file) {
    chosenFile = file;
    fileName.textContent = file ? `${file.name} (${file.size.toLocaleString()} 字节)` : "";
    forgetFile.hidden = !file;
    showCommand();
  }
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
  let worker = null;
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
  function splitCsv(text) {
    const rows = [];
    let row = [];
    let cell = "";
    let quoted = false;
    for (let at = 0; at < text.length; ++at) {
      const character = text[at];
      if (quoted) {
        if (character === '"' && text[at + 1] === '"') { cell += '"'; ++at; }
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

  function previewRows(text, chosenFormat) {
    const complete = text.slice(0, text.lastIndexOf("\n") + 1);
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
        const element = document.createElement(index === 0 && chosenFormat !== "table" ? "th" : "td");
        element.textContent = cell;
        row.append(element);
      }
      return row;
    }));
    preview.classList.toggle("plain", chosenFormat === "table");
  }

  function finish(message) {
    worker = null;
    setRunning(false);
    status.textContent = message;
  }

  runButton.addEventListener("click", () => {
    clearResult();
    const chosenFormat = format.value;
    const input = chosenFile ?? new Blob([paste.value], { type: "text/plain" });
    const list = argumentList();
    worker = new Worker(self.KavrinoBatchWorkerUrl ?? "batch-worker.js");
    setRunning(true);
    progress.value = 0;
    status.textContent = "转换中…";
    worker.onmessage = async ({ data }) => {
      if (data.type === "progress") {
        progress.value = data.total > 0 ? data.read / data.total : 1;
      } else if (data.type === "preview") {
        await showPreview(data.bytes, chosenFormat);
      } else if (data.type === "done") {
        worker.terminate();
        const reportText = await data.reports.text();
        reports.textContent = reportText;
        reports.hidden = reportText === "";
        downloadUrl = URL.createObjectURL(data.output);
        download.href = downloadUrl;
        download.download = `kavrino.${Extensions[chosenFormat] ?? "txt"}`;
        download.hidden = false;
        finish(`完成：退出状态 ${data.status}，${data.outputBytes.toLocaleString()} 字节`);
        panel.dataset.status = String(data.status);
        panel.dataset.memoryBytes = String(data.memoryBytes);
        panel.dataset.runMilliseconds = String(data.runMilliseconds);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      finish(`失败：${event.message}`);
      panel.dataset.status = "failed";
    };
    delete panel.dataset.status;
    worker.postMessage({ arguments: list, input });
  });

  cancelButton.addEventListener("click", () => {
    if (!worker) return;
    // The worker is stopped where it stands; nothing of its run is kept.
    worker.terminate();
    clearResult();
    finish("已取消");
    panel.dataset.status = "cancelled";
  });

  showCommand();
})();
