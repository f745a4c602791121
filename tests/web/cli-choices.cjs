// kavrino-cli's choices from a program's own --help, by the page's reader.
"use strict";

const { execFileSync } = require("node:child_process");
const path = require("node:path");

const { parseCliHelp } = require(path.join(__dirname, "..", "..", "web", "cli-choices.js"));

function cliChoices(program) {
  return parseCliHelp(execFileSync(program, ["--help"], { encoding: "utf8" }));
}

module.exports = { cliChoices, parseCliHelp };
