// kavrino-cli's choices as its option table gives them: from the
// kavrino-cli-choices beside a kavrino-cli (native, or the wasm one under
// node), or from the site's cli-choices-data.js, the module whose one export
// (JSON) the page offers.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

// The table, with the values of the three lists the tests most use.
function withLists(table) {
  const find = (name) => table.options.find((option) => option.name === name);
  const names = (name) => (find(name)?.values ?? []).map((value) => value.name);
  return { ...table, find, forms: names("--from"), formats: names("--format"), columns: names("--columns") };
}

function cliChoices(program) {
  const wasm = program.endsWith(".js");
  const exporter = path.join(path.dirname(program), `kavrino-cli-choices${wasm ? ".js" : ""}`);
  const [command, args] = wasm ? [process.execPath, ["--no-experimental-fetch", exporter]] : [exporter, []];
  return withLists(JSON.parse(execFileSync(command, args, { encoding: "utf8" })));
}

function siteChoices(siteFolder) {
  const source = fs.readFileSync(path.join(siteFolder, "cli-choices-data.js"), "utf8");
  const table = source.match(/^export const cliChoices = (.*);$/m);
  if (!table) throw new Error("cli-choices-data.js exports no cliChoices");
  return withLists(JSON.parse(table[1]));
}

module.exports = { cliChoices, siteChoices };
