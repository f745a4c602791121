// The form's behaviour over the core (FormBinding.cpp, compiled to wasm):
// the windows' conversions, error box and keyboard, in a page. Once the
// form works it loads the panels below the identify box (later-panels.js).
import { coreReady, guardPaste } from "./core.js";
import { currentLanguage, text } from "./language.js";

const form = document.getElementById("Form1");
const errorBox = document.getElementById("ErrorBox");
const errorText = document.getElementById("ErrorBoxText");
const errorDetails = document.getElementById("ErrorBoxDetails");
const errorDetailsText = document.getElementById("ErrorBoxDetailsText");
const errorOk = document.getElementById("ErrorBoxOk");
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The form's focus order, as the page lists its fields and buttons.
const tabOrder = () => Array.from(form.querySelectorAll("input, button"));

// --- Select-all on keyboard focus -------------------------------------
// A field reached by the keyboard offers its whole text for retyping; a
// click or tap puts the caret where the user pointed.
let pointerFocus = false;
form.addEventListener("pointerdown", () => { pointerFocus = true; }, true);
document.addEventListener("pointerup", () => { setTimeout(() => { pointerFocus = false; }); }, true);
form.addEventListener("focusin", (event) => {
  if (event.target instanceof HTMLInputElement && !pointerFocus) {
    event.target.select();
  }
});

// Far past any number the form reads, and quick to lay out.
const FieldPasteLimit = 65536;
const notice = document.getElementById("FormNotice");
for (const field of form.querySelectorAll("input")) {
  guardPaste(field, FieldPasteLimit, (characters) => {
    notice.textContent = text("pasteTooLong", characters, FieldPasteLimit);
    notice.lang = currentLanguage() === "zh" ? "zh-CN" : "en";
    notice.hidden = false;
  });
  field.addEventListener("input", () => { notice.hidden = true; });
}

// --- Keys on a button ---------------------------------------------------
form.addEventListener("keydown", (event) => {
  const button = event.target;
  if (!(button instanceof HTMLButtonElement)) {
    return;
  }
  const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
  if (event.key === "Enter") {
    // Return and keypad Enter click once, however long the key is held;
    // with a modifier they click nothing.
    event.preventDefault();
    if (plain && !event.repeat) {
      button.click();
    }
    return;
  }
  const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
  if (step !== undefined && plain) {
    // On a button the arrows move along the focus order, as in the window.
    event.preventDefault();
    const order = tabOrder();
    const at = order.indexOf(button);
    order[(at + step + order.length) % order.length].focus();
  }
});

// --- The error box ------------------------------------------------------
let focusBeforeBox = null;

function showError(text, details) {
  focusBeforeBox = document.activeElement;
  errorText.textContent = text;
  errorDetails.hidden = details === null;
  errorDetails.open = false;
  errorDetailsText.value = details ?? "";
  errorBox.showModal();
  errorOk.focus();
}

errorOk.addEventListener("click", () => errorBox.close());
errorBox.addEventListener("keydown", (event) => {
  // Return closes the box wherever its focus is, as the window's OK does.
  if (event.key === "Enter" && event.target !== errorDetailsText) {
    event.preventDefault();
    if (!event.repeat) {
      errorBox.close();
    }
  }
});
errorBox.addEventListener("close", () => {
  if (focusBeforeBox && document.contains(focusBeforeBox)) {
    focusBeforeBox.focus({ preventScroll: true });
  }
  focusBeforeBox = null;
});

// --- The conversions ----------------------------------------------------
function start(core) {
  const bytes = (pointer, size) => decoder.decode(core.HEAPU8.subarray(pointer, pointer + size));
  const fields = [];
  for (let index = 0; index < core._kavrino_field_count(); ++index) {
    fields.push(document.getElementById(core.UTF8ToString(core._kavrino_field_name(index))));
  }

  function click(buttonIndex) {
    fields.forEach((field, index) => {
      const utf8 = encoder.encode(field.value);
      const pointer = core._kavrino_field_input(index, utf8.length);
      core.HEAPU8.set(utf8, pointer);
    });
    if (core._kavrino_click(buttonIndex)) {
      // Only the changed fields are written: the others keep their caret.
      fields.forEach((field, index) => {
        if (core._kavrino_field_changed(index)) {
          field.value = bytes(core._kavrino_field_written(index), core._kavrino_field_written_size(index));
        }
      });
      return;
    }
    const details = core._kavrino_error_shortened()
      ? bytes(core._kavrino_error_details(), core._kavrino_error_details_size())
      : null;
    showError(bytes(core._kavrino_error_text(), core._kavrino_error_text_size()), details);
  }

  for (let index = 0; index < core._kavrino_button_count(); ++index) {
    const button = document.getElementById(core.UTF8ToString(core._kavrino_button_name(index)));
    button.addEventListener("click", () => click(index));
  }
  form.dataset.ready = "true";
  performance.mark("kavrino-ready");
  loadLaterPanels();
}

// The other panels' styles and modules (later-panels.js), once the form
// and the identify box work: the first load carries only what those need.
// Each panel imports what it uses, so on a slow network it waits for a
// module of the first load that arrives after the core. data-panels on the
// form says when they have run (or failed to load).
function loadLaterPanels() {
  const styles = document.querySelector('meta[name="kavrino-later-styles"]')?.content.split(" ") ?? [];
  const styled = styles.map((name) => new Promise((resolve) => {
    const link = Object.assign(document.createElement("link"), { rel: "stylesheet", href: name });
    link.addEventListener("load", resolve);
    link.addEventListener("error", resolve);
    document.head.append(link);
  }));
  Promise.allSettled([...styled, import("./later-panels.js")]).then((results) => {
    form.dataset.panels = "loaded";
    for (const result of results) if (result.status === "rejected") reportError(result.reason);
  });
}

// The focus starts in Edit1, its text selected.
const first = tabOrder()[0];
if (first) {
  first.focus();
}
coreReady.then(start);

// Once opened, the page works offline (service-worker.js); a page opened
// from a file has no service worker, and needs none.
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("service-worker.js");
}
