// The converter window's expected form, read from the hand-written
// expectations the window tests use (tests/ui/shared/ExpectedForm.h), so
// the page is held to the very same table.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const header = fs.readFileSync(path.join(__dirname, "..", "ui", "shared", "ExpectedForm.h"), "utf8");

function constant(name) {
  const match = header.match(new RegExp(`inline constexpr int ${name} = (\\d+);`));
  if (!match) throw new Error(`ExpectedForm.h: no ${name}`);
  return Number(match[1]);
}

function stringArray(name) {
  const match = header.match(new RegExp(`${name}\\{([^}]*)\\}`));
  if (!match) throw new Error(`ExpectedForm.h: no ${name}`);
  return [...match[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((found) => JSON.parse(`"${found[1]}"`));
}

const controlPattern =
  /\{"(\w+)", ExpectedKind::(Label|Edit|Button), (\d+), (\d+), (\d+), (\d+), (nullptr|"(?:[^"\\]|\\.)*")(?:, (nullptr|"(?:[^"\\]|\\.)*"))?\}/g;
const ExpectedControls = [...header.matchAll(controlPattern)].map((found) => ({
  name: found[1],
  kind: found[2],
  left: Number(found[3]),
  top: Number(found[4]),
  width: Number(found[5]),
  height: Number(found[6]),
  text: found[7] === "nullptr" ? null : JSON.parse(found[7]),
  accessibleName: found[8] === undefined || found[8] === "nullptr" ? null : JSON.parse(found[8]),
}));
if (ExpectedControls.length !== Number(header.match(/std::array<ExpectedControl, (\d+)>/)[1])) {
  throw new Error("ExpectedForm.h: could not read every control");
}

// The maker's texts this build was configured with, put together as the
// window tests put them together.
const setting = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};

module.exports = {
  ExpectedControls,
  ClientWidth: constant("ExpectedClientWidth"),
  ClientHeight: constant("ExpectedClientHeight"),
  EditNames: stringArray("EditNames"),
  InitialTexts: stringArray("InitialTexts"),
  TabOrder: stringArray("TabOrder"),
  WindowCaption: () => `Kavrino转换器${setting("KAVRINO_TEST_VERSION")}---${setting("KAVRINO_MAKER_EMAIL")}`,
  ApplicationTitle: () => `Kavrino转换器${setting("KAVRINO_TEST_VERSION")}___by:${setting("KAVRINO_WEB_DOMAIN")}`,
  ContactLine: () => `QQ：${setting("KAVRINO_MAKER_QQ")}`,
  UpdatePage: () => `https://${setting("KAVRINO_UPDATE_HOST")}/vip/Kavrino.html`,
};
