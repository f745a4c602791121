// The wasm kavrino-cli under node: emscripten's NODERAWFS takes each of the
// standard streams for a terminal, and kavrino-cli asks, so as not to write
// an xlsx file to one. Each stream is a terminal as node finds it.
// Linked with --pre-js (cli/CMakeLists.txt).
Module["onRuntimeInitialized"] = () => {
  const tty = require("tty");
  for (const fd of [0, 1, 2]) {
    if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
  }
};
