// Hostile input as a user gives it: a paste of megabytes into the form's
// fields and the identify box is refused at once with a word, the box keeps
// what it had, and the page goes on converting.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");

const { freshPageEachTest, withLastSeen } = require("./page-harness.cjs");

const pages = freshPageEachTest();
const TenMegabytes = 10 * 1024 * 1024;

// Puts `text` on the clipboard and pastes it into `selector` with the keys
// a user presses; gives how long the page took to answer.
async function paste(page, selector, text) {
  await pages.browser.context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.evaluate((content) => navigator.clipboard.writeText(content), text);
  await page.focus(selector);
  const started = Date.now();
  await page.keyboard.press("Control+V");
  await page.evaluate(() => new Promise(requestAnimationFrame));
  return Date.now() - started;
}

test("a 10 MB paste into a form field is refused with a word, and the form still converts", async () => {
  const page = await pages.open();
  await page.fill("#Edit1", "0012345678");
  await page.evaluate(() => document.getElementById("Edit1").setSelectionRange(10, 10));
  await paste(page, "#Edit1", "9".repeat(TenMegabytes));
  await withLastSeen(page, () => page.waitForSelector("#FormNotice:not([hidden])"),
    () => `Edit1 holds ${document.getElementById("Edit1").value.length} characters`);
  assert.match(await page.textContent("#FormNotice"), new RegExp(`${TenMegabytes}`));
  assert.equal(await page.inputValue("#Edit1"), "0012345678", "the field keeps what it had");

  // A paste of a card number goes in as ever, and the word goes.
  await page.fill("#Edit1", "");
  await paste(page, "#Edit1", "0012345678");
  assert.equal(await page.inputValue("#Edit1"), "0012345678");
  assert.equal(await page.isHidden("#FormNotice"), true);
  await page.click("#Button2");
  assert.notEqual(await page.inputValue("#Edit10"), "", "the bytes are written");
});

test("a 10 MB paste into the identify box says it is too long, and the box reads the next card", async () => {
  const page = await pages.open();
  await page.waitForSelector("#Identify[data-ready]");
  await page.fill("#IdentifyInput", "2F623AE");
  await paste(page, "#IdentifyInput", "A".repeat(TenMegabytes));
  await withLastSeen(page, () => page.waitForSelector("#Identify[data-error='too-long']"),
    () => document.getElementById("IdentifyStatus").textContent);
  assert.match(await page.textContent("#IdentifyStatus"), new RegExp(`${TenMegabytes}`));
  assert.equal(await page.inputValue("#IdentifyInput"), "2F623AE");
  await page.fill("#IdentifyInput", "2F623AF");
  await page.waitForSelector("#IdentifyResults .reading[data-format='H10301'][data-parity='fail']");
});
