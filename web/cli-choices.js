// kavrino-cli's choices (input forms, output formats, columns), read from
// its own --help, so the page offers exactly what the CLI it runs knows.
// Used by the batch worker and by the tests.
"use strict";

function parseCliHelp(help) {
  const members = (option) => {
    const match = help.match(new RegExp(`${option} TEXT:\\{([^}]*)\\}`));
    if (!match) throw new Error(`kavrino-cli --help: no choices for ${option}`);
    return match[1].split(",");
  };
  const columnsText = help.match(/--columns LIST\s+[^:]*: ([^(]*)\(/);
  if (!columnsText) throw new Error("kavrino-cli --help: no column list");
  const flags = [...help.matchAll(/^ {2}(--[a-z0-9-]+)(?= |$)/gm)].map((match) => match[1]);
  return {
    forms: members("--from"),
    formats: members("--format"),
    columns: columnsText[1].split(",").map((name) => name.trim()).filter(Boolean),
    flags,
  };
}

if (typeof module !== "undefined") {
  module.exports = { parseCliHelp };
}
