// The README's pictures of the page's panels, each taken as a user sees the
// panel at work: a layout of one's own with its strip, a layout learned from
// four cards on a phone, and a preset's list converted. Each picture is
// taken only once its panel shows what the picture is of.
"use strict";

const path = require("node:path");
const { after, before, test } = require("node:test");

const { batchEnded, formReady, launch, serveSite, withLastSeen } = require("./page-harness.cjs");

const ScreenshotFolder = process.env.KAVRINO_WEB_SCREENSHOTS;
const Phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

let site;
before(async () => {
  site = await serveSite();
});
after(() => site?.close());

async function onPage(options, body) {
  const browser = await launch(options);
  try {
    const page = await browser.page();
    await page.goto(`${site.origin}/`);
    await formReady(page);
    await body(page);
  } finally {
    await browser.close();
  }
}

test("own layouts: a saved layout and its strip over a frame", { skip: !ScreenshotFolder }, async () => {
  await onPage({ viewport: { width: 1280, height: 900 } }, async (page) => {
    await page.waitForSelector("#Layouts[data-ready]");
    await page.fill("#LayoutText", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
    await page.fill("#LayoutName", "大门读卡器");
    await page.click("#LayoutSave");
    await page.fill("#LayoutFrame", "2F623AE");
    await page.waitForSelector("#LayoutPreview .bit[data-bit='26']");
    await page.locator("#Layouts").screenshot({ path: path.join(ScreenshotFolder, "web-layouts-desktop.png") });
  });
});

test("learn: four cards on a phone", { skip: !ScreenshotFolder }, async () => {
  await onPage(Phone, async (page) => {
    await page.fill("#LearnSamples", "2F623AE 123/4567\n2F623B0 123/4568\n2D30301 105/33152\n3C1FFFF 224/65535\n");
    await page.click("#LearnRun");
    await withLastSeen(page, () => page.waitForSelector("#LearnResults > li .strip"),
      () => document.getElementById("LearnStatus").textContent);
    // The panel down to the first layout's strip and its save button: the rest is more of the same.
    const clip = await page.evaluate(() => {
      const panel = document.getElementById("Learn").getBoundingClientRect();
      const first = document.querySelector("#LearnResults > li").getBoundingClientRect();
      return { x: panel.left + scrollX, y: panel.top + scrollY, width: panel.width, height: first.bottom - panel.top + 8 };
    });
    await page.screenshot({ path: path.join(ScreenshotFolder, "web-learn-phone.png"), fullPage: true, clip });
  });
});

test("lists: a preset, its list converted", { skip: !ScreenshotFolder }, async () => {
  await onPage({ viewport: { width: 1280, height: 900 } }, async (page) => {
    await page.click("#BatchPresets [data-preset='wg34ToWg26']");
    await page.fill("#BatchPaste", "0012345678\n0001193046\n4294967295\n");
    await page.click("#BatchRun");
    await batchEnded(page);
    await page.locator("#Batch").screenshot({ path: path.join(ScreenshotFolder, "web-batch-desktop.png") });
  });
});
