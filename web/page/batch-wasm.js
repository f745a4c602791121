// The batch module's wasm, compiled once by the page and handed to each
// worker (and to the capture panel's card stack): a compiled module is
// shared, not copied, so a new run neither fetches nor compiles it again,
// and runs the code the browser has optimised during the runs before.

// Emscripten's hook for a module whose wasm is compiled already.
export const instantiateFrom = (wasmModule) => (imports, receive) => {
  WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
  return {};
};
