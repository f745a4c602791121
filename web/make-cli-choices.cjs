// Writes kavrino-cli's choices, read from the CLI's own --help, as a script
// for the batch panel: make-cli-choices.cjs NODE... KAVRINO-CLI.js OUTPUT.js
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const { parseCliHelp } = require("./cli-choices.js");

const args = process.argv.slice(2);
const output = args.pop();
const [node, ...nodeArgs] = args;
const help = execFileSync(node, nodeArgs.concat("--help"), { encoding: "utf8" });
const choices = parseCliHelp(help);
fs.writeFileSync(output,
  "// Written by make-cli-choices.cjs from kavrino-cli --help.\n" +
  `"use strict";\nself.KavrinoCliChoices = ${JSON.stringify(choices)};\n`);
