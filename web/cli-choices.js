// kavrino-cli's choices (input forms, output formats, columns and every other
// option), read from its own --help, so the page offers exactly what the CLI
// it runs knows. Used by the batch panel (through cli-choices-data.js,
// written at build time) and by the tests.
"use strict";

function parseCliHelp(help) {
  const start = help.indexOf("\nOptions:\n");
  if (start < 0) throw new Error("kavrino-cli --help: no Options section");
  const section = help.slice(start + "\nOptions:\n".length).split("\n\n")[0];
  const options = [];
  for (const line of section.split("\n")) {
    const option = line.match(/^ {2}(?:-\w,)?(--[a-z0-9-]+)(?: ([A-Z]+)(?::\{([^}]*)\})?)?(?: Excludes: ([^ ]+(?: --[a-z0-9-]+)*))?(?: {2,}(.*))?$/);
    if (option) {
      options.push({
        name: option[1],
        value: option[2] ?? null,  // null: a flag
        members: option[3] ? option[3].split(",") : null,
        excludes: option[4] ? option[4].split(" ") : [],
        description: option[5] ?? "",
      });
    } else if (/^ {6,}\S/.test(line) && options.length > 0) {
      const last = options[options.length - 1];
      last.description = `${last.description} ${line.trim()}`.trim();
    } else if (line.trim() !== "") {
      throw new Error(`kavrino-cli --help: cannot read the option line ${JSON.stringify(line)}`);
    }
  }
  const find = (name) => {
    const option = options.find((candidate) => candidate.name === name);
    if (!option) throw new Error(`kavrino-cli --help: no ${name}`);
    return option;
  };
  // The card columns ("...: input, reading, ... (default: ..."), then those
  // that come with some input forms ("... also format, bits, ... (default: ...").
  const columns = [];
  for (const list of find("--columns").description.matchAll(/(?:: |also )([a-z0-9_]+(?:, [a-z0-9_]+)*) \(default/g)) {
    for (const name of list[1].split(", ")) if (!columns.includes(name)) columns.push(name);
  }
  if (columns.length === 0 || !find("--from").members || !find("--format").members) {
    throw new Error("kavrino-cli --help: no forms, formats or columns");
  }
  return {
    forms: find("--from").members,
    formats: find("--format").members,
    columns,
    // Everything else the batch can be given; --help and --version are not batches.
    options: options.filter((option) => !["--help", "--version", "--from", "--format", "--columns"].includes(option.name)),
  };
}

if (typeof module !== "undefined") {
  module.exports = { parseCliHelp };
}
