// The page's one core (FormBinding.cpp and IdentifyBinding.cpp compiled to
// wasm), which the form and every panel share, and what their boxes share.
import KavrinoCore from "./kavrino-core.js";

// The one-file page holds each wasm module as base64 in a script element of
// its own (make-one-file.py); a served page has none, and its glue fetches
// the wasm beside it.
export function inlineWasm(elementId) {
  const element = document.getElementById(elementId);
  return element ? bytesFromBase64(element.textContent.trim()) : undefined;
}

export const bytesFromBase64 = (text) => Uint8Array.from(atob(text), (character) => character.charCodeAt(0));

const coreWasm = inlineWasm("KavrinoCoreWasm");
export const coreReady = KavrinoCore(coreWasm ? { wasmBinary: coreWasm } : {});

// --- Pastes past any card number ---------------------------------------
// A paste of megabytes into a one-line box would keep the browser laying
// out its text for seconds: such a paste is refused whole, with a word, and
// the box keeps what it had. `refused(characters)` says so.
export function guardPaste(box, limit, refused) {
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
}
