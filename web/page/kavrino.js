// The form's behaviour over the core (FormBinding.cpp, compiled to wasm):
// the windows' conversions, error box and keyboard, in a page.
"use strict";

(() => {
  const form = document.getElementById("Form1");
  // Set once every script of the page itself has run.
  let documentLoaded = false;
  document.addEventListener("DOMContentLoaded", () => { documentLoaded = true; }, { once: true });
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

  // --- Pastes past any card number ---------------------------------------
  // A paste of megabytes into a one-line box would keep the browser laying
  // out its text for seconds: such a paste is refused whole, with a word, and
  // the box keeps what it had. `refused(characters)` says so.
  self.KavrinoGuardPaste = (box, limit, refused) => {
    const guard = (event, transfer) => {
      const pasted = transfer?.getData("text") ?? "";
      const replaced = (box.selectionEnd ?? 0) - (box.selectionStart ?? 0);
      if (box.value.length - replaced + pasted.length > limit) {
        event.preventDefault();
        refused(pasted.length);
      }
    };
    box.addEventListener("paste", (event) => guard(event, event.clipboardData));
    box.addEventListener("drop", (event) => guard(event, event.dataTransfer));
  };
  // Far past any number the form reads, and quick to lay out.
  const FieldPasteLimit = 65536;
  const notice = document.getElementById("FormNotice");
  for (const field of form.querySelectorAll("input")) {
    self.KavrinoGuardPaste(field, FieldPasteLimit, (characters) => {
      notice.textContent = self.KavrinoText("pasteTooLong", characters, FieldPasteLimit);
      notice.lang = self.KavrinoLanguage() === "zh" ? "zh-CN" : "en";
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
    loadLaterScripts();
  }

  // The other panels' texts, styles and scripts, in their order, once the form and the
  // identify box work: the first load carries only what those need.
  // data-panels on the form says when they have run (or failed to load).
  function loadLaterScripts() {
    // The panels use texts.js, language.js and identify.js, deferred scripts after this
    // one: on a slow network the core can be ready before they have run.
    // (readyState is "interactive" before deferred scripts run, so the event tells.)
    if (!documentLoaded) {
      document.addEventListener("DOMContentLoaded", loadLaterScripts, { once: true });
      return;
    }
    const later = document.querySelector('meta[name="kavrino-later-scripts"]');
    const names = later ? later.content.split(" ") : [];
    let waiting = names.length;
    const loaded = () => { if (--waiting <= 0) form.dataset.panels = "loaded"; };
    if (waiting === 0) loaded();
    for (const name of names) {
      const style = name.endsWith(".css");
      const element = document.createElement(style ? "link" : "script");
      if (style) {
        Object.assign(element, { rel: "stylesheet", href: name });
      } else {
        Object.assign(element, { src: name, async: false });
      }
      element.addEventListener("load", loaded);
      element.addEventListener("error", loaded);
      document.head.append(element);
    }
  }

  // The focus starts in Edit1, its text selected.
  const first = tabOrder()[0];
  if (first) {
    first.focus();
  }
  // The one-file page carries its wasm inside (see make-one-file.py).
  const inlineWasm = document.getElementById("KavrinoCoreWasm");
  const coreOptions = inlineWasm
    ? { wasmBinary: Uint8Array.from(atob(inlineWasm.textContent.trim()), (character) => character.charCodeAt(0)) }
    : {};
  // One core for the page: the identify panel (identify.js) reads lines with it too.
  self.KavrinoCoreReady = KavrinoCore(coreOptions);
  self.KavrinoCoreReady.then(start);

  // Once opened, the page works offline (service-worker.js); a page opened
  // from a file has no service worker, and needs none.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("service-worker.js");
  }
})();
