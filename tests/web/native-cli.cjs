// The one way the page tests run a kavrino-cli (the native one, or the wasm
// one under node): its arguments, its input on standard input, the folder it
// runs in; back come its exit status and both of its outputs.
//
// A run may end before it has read all of its input: --help, a usage error,
// --learn refusing its samples at once. Writing the rest then meets a broken
// pipe (EPIPE). That is the program's right, not a fault, but only once the
// program has exited with a status of its own: a broken pipe from a program
// that was killed, and every other error of the run, fails the test.
"use strict";

const { spawn, spawnSync } = require("node:child_process");

const Native = process.env.KAVRINO_NATIVE_CLI;

// Enough for the largest output a page test compares whole.
const MaxBuffer = 1 << 28;

function described(command, args) {
  const line = [command, ...args].join(" ");
  return line.length > 160 ? `${line.slice(0, 160)}...` : line;
}

// The run's error, unless it is one the program's own early end explains.
function faultOf(error, status, signal, command, args) {
  if (signal !== null) {
    return new Error(`${described(command, args)}: ended by ${signal}${error ? ` (${error.message})` : ""}`);
  }
  if (error === undefined || error === null) return null;
  if (error.code === "EPIPE" && status !== null) return null;
  return new Error(`${described(command, args)}: ${error.message}`, { cause: error });
}

// Runs `command` with `args`; `input` (a string or bytes) on its standard
// input, in `folder` when given. { status, stdout, stderr }, both outputs as
// Buffers; throws where the run itself failed.
function runProgram(command, args, { input, folder, maxBuffer = MaxBuffer } = {}) {
  const result = spawnSync(command, args, { input: input ?? "", cwd: folder, maxBuffer });
  const fault = faultOf(result.error, result.status, result.signal, command, args);
  if (fault) {
    if (result.stderr?.length) fault.message += `\nits standard error:\n${result.stderr.toString().slice(0, 4000)}`;
    throw fault;
  }
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// The native kavrino-cli, as runProgram runs it.
function runNative(args, options = {}) {
  if (!Native) throw new Error("KAVRINO_NATIVE_CLI names no native kavrino-cli");
  return runProgram(Native, args, options);
}

// The native kavrino-cli with its standard output handed to `onOutput` chunk
// by chunk and never held (for outputs too large to keep), its standard
// error kept. Resolves to { status, stderr } once the program has ended, on
// the same terms as runProgram.
function streamNative(args, input, onOutput, { folder } = {}) {
  if (!Native) return Promise.reject(new Error("KAVRINO_NATIVE_CLI names no native kavrino-cli"));
  return new Promise((resolve, reject) => {
    const child = spawn(Native, args, { cwd: folder, stdio: ["pipe", "pipe", "pipe"] });
    const errors = [];
    let inputError = null;
    child.stdout.on("data", onOutput);
    child.stderr.on("data", (chunk) => errors.push(chunk));
    child.on("error", reject);
    child.stdin.on("error", (error) => { inputError ??= error; });
    child.on("close", (status, signal) => {
      const fault = faultOf(inputError, status, signal, Native, args);
      if (fault) reject(fault);
      else resolve({ status, stderr: Buffer.concat(errors) });
    });
    child.stdin.end(input);
  });
}

module.exports = { Native, runNative, runProgram, streamNative };
