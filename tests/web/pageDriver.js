// Drives the page in the system's Chromium, headless, through playwright-core (which never
// downloads a browser of its own): drop or pick a program, answer the questions, convert, take the
// download, check. Shared by the browser test and the page's benchmark.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

// What Chromium needs to start as root in a container, and to leave the network alone.
const kChromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const kRunTimeout = 2 * 60 * 1000;  // ms a conversion or check may take on the page

// Counts, from the page's start, every task of its thread over 50 ms (the browser's "long
// tasks") and every change of the progress label.
function watchPage() {
  window.__longTasks = [];
  window.__progressChanges = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push(entry.duration);
  }).observe({type: 'longtask', buffered: true});
  document.addEventListener('DOMContentLoaded', () => {
    const label = document.getElementById('progress-label');
    new MutationObserver(() => ++window.__progressChanges)
        .observe(label, {childList: true, characterData: true, subtree: true});
  });
}

async function openPage(options) {
  const {chromium} = require(path.resolve(options.modules, 'playwright-core'));
  const profile = fs.mkdtempSync(path.join(options.scratch || os.tmpdir(), 'chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: options.chromium || '/usr/bin/chromium',
    headless: true,
    args: kChromiumFlags,
    acceptDownloads: true,
    viewport: {width: 1280, height: 900},
  });
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  // The page fetches nothing but its own files: it works offline.
  let home = 'file://' + path.resolve(options.site) + '/';
  context.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(home) && !url.startsWith('blob:') && !url.startsWith('data:')) {
      problems.push('the page fetched ' + url);
    }
  });
  await page.addInitScript(watchPage);
  await page.goto(home + 'index.html');

  const ended = () => page.evaluate(() => Number(document.body.dataset.ended || 0));
  const waitEnd = (before) => page.waitForFunction(
      (count) => Number(document.body.dataset.ended || 0) > count, before,
      {timeout: kRunTimeout, polling: 50});
  // Uses a control with the mouse, or from the keyboard: `key` pressed with `focused` in focus.
  const use = async (how, clicked, focused, key) => {
    if (how.keyboard) {
      await page.focus(focused);
      await page.keyboard.press(key);
    } else {
      await page.click(clicked);
    }
  };
  const visible = (selector) => page.evaluate((s) => !document.querySelector(s).hidden, selector);
  const text = (selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);

  const driver = {
    context,
    page,
    profile,
    problems,

    // Opens the page again, as a person coming to it anew finds it.
    async reload() {
      await page.reload();
      return driver.version();
    },

    // Opens the page from `url`, the folder a static host serves it from.
    async open(url) {
      home = url;
      await page.goto(url + 'index.html');
      return driver.version();
    },

    async version() {
      await page.waitForFunction(() => /^kovren /.test(document.getElementById('version').textContent),
                                 null, {timeout: 60000});
      return text('#version');
    },

    // Drops a file on the drop zone, as a person drags one from a file manager.
    async drop(name, bytes) {
      const transfer = await page.evaluateHandle(({name, data}) => {
        const raw = atob(data);
        const content = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) content[i] = raw.charCodeAt(i);
        const dataTransfer = new DataTransfer();
        dataTransfer.items.add(new File([content], name));
        return dataTransfer;
      }, {name, data: Buffer.from(bytes).toString('base64')});
      await page.dispatchEvent('#drop', 'drop', {dataTransfer: transfer});
      await transfer.dispose();
      await page.waitForFunction((n) => document.getElementById('picked').textContent.startsWith(n + ','),
                                 name);
    },

    // Chooses a file with the file field, as a person picks one.
    async pick(file) {
      await page.setInputFiles('#file', file);
    },

    async answer(numbers, start) {
      await page.check('input[name="numbers"][value="' + numbers + '"]');
      await page.check('input[name="start"][value="' + start.mode + '"]');
      await page.fill('#start-x', start.x);
      await page.fill('#start-y', start.y);
      await page.fill('#start-z', start.z);
    },

    // Converts; the download (its name and bytes) when the page offers one and `how.download` is
    // not false, else the message; with `how.watchTasks`, the longest task of the page's thread
    // and how often the progress changed meanwhile.
    async convert(how = {}) {
      const before = await ended();
      if (how.watchTasks) {
        await page.evaluate(() => {
          window.__longTasks = [];
          window.__progressChanges = 0;
        });
      }
      const started = Date.now();
      await use(how, '#convert', '#start-z', 'Enter');  // Enter in a field submits the form
      await waitEnd(before);
      const seconds = (Date.now() - started) / 1000;
      const result = {download: null, message: '', converterSays: '', seconds};
      if (await visible('#message')) result.message = await text('#message');
      if (await visible('#conversion')) {
        result.timing = await page.evaluate(() => JSON.parse(document.body.dataset.timing));
      }
      if (await visible('#conversion') && how.download !== false) {
        const waiting = page.waitForEvent('download');
        await use(how, '#download', '#download', 'Enter');
        const download = await waiting;
        result.download = {name: download.suggestedFilename(),
                           bytes: fs.readFileSync(await download.path())};
        await download.delete();
        if (await visible('#converter-says')) result.converterSays = await text('#converter-text');
      }
      if (how.watchTasks) {
        const watched = await page.evaluate(() => ({tasks: window.__longTasks,
                                                    changes: window.__progressChanges}));
        result.longestTask = Math.round(Math.max(0, ...watched.tasks));
        result.progressSeen = watched.changes;
      }
      return result;
    },

    // Checks the conversion shown: the exit status the verdict stands for, the report, the picture.
    async check(how = {}) {
      const before = await ended();
      const started = Date.now();
      await use(how, '#check', '#check', 'Space');
      await waitEnd(before);
      const seconds = (Date.now() - started) / 1000;
      if (!(await visible('#checking'))) {
        return {status: -1, verdict: await text('#message'), report: '', picture: '',
                pictureDrawn: false, seconds};
      }
      const status = await page.evaluate(() => {
        const match = /status-(\d+)/.exec(document.getElementById('verdict').className);
        return match ? Number(match[1]) : -1;
      });
      const picture = await page.evaluate(async () => {
        const image = document.getElementById('picture');
        if (document.getElementById('picture-figure').hidden) return {text: '', drawn: false};
        await image.decode().catch(() => {});
        const response = await fetch(image.src);
        return {text: await response.text(), drawn: image.complete && image.naturalWidth > 0};
      });
      return {status, verdict: await text('#verdict'), report: await text('#report-text'),
              picture: picture.text, pictureDrawn: picture.drawn, seconds};
    },

    async screenshot(file) {
      await page.evaluate(() => {
        document.getElementById('report-details').open = false;
        window.scrollTo(0, 0);
      });
      await page.screenshot({path: file, fullPage: true});
    },

    // The lines a text pane shows ('source-text' or 'converted-text'), after its button for the
    // next lines is pressed `presses` times.
    async paneLines(pane, presses) {
      const count = () => page.evaluate((id) => {
        const text = document.getElementById(id).textContent;
        return text === '' ? [] : text.replace(/\n$/, '').split('\n');
      }, pane);
      for (let i = 0; i < presses; ++i) {
        const before = (await count()).length;
        await page.click('#' + pane + ' + button.more');
        await page.waitForFunction(({id, n}) =>
            document.getElementById(id).textContent.split('\n').length > n + 1, {id: pane, n: before});
      }
      return count();
    },

    // The controls Tab reaches from the top of the page, in order: an element's id, or its name.
    async tabOrder(presses) {
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      const reached = [];
      for (let i = 0; i < presses; ++i) {
        await page.keyboard.press('Tab');
        reached.push(await page.evaluate(() => {
          const element = document.activeElement;
          return element ? element.id || element.name || element.tagName : '';
        }));
      }
      return reached;
    },

    // On a phone's width the page must fit: nothing wider than the screen but what scrolls itself.
    async narrowScreen() {
      await page.setViewportSize({width: 360, height: 740});
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      await page.setViewportSize({width: 1280, height: 900});
      if (width > 360) throw new Error('the page is ' + width + ' px wide on a 360 px screen');
    },
  };
  return driver;
}

async function closePage(driver) {
  await driver.context.close();
  fs.rmSync(driver.profile, {recursive: true, force: true});
  if (driver.problems.length > 0) {
    throw new Error('errors on the page: ' + driver.problems.join('; '));
  }
}

module.exports = {openPage, closePage, kChromiumFlags};
