// Times the page's conversion of each input in headless Chromium against the native kovren, in
// alternating runs, and watches the page's own thread while it converts: the page must stay
// responsive (no task over 100 ms). The first page run of each input is compared byte for byte
// with the native output.
//
//   node pageBench.js --site DIR --kovren BIN --modules DIR --scratch DIR --runs N INPUT...
//
// Prints a Markdown table; exits 1 when the page's output differs or a task went over 100 ms.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {openPage, closePage} = require('./pageDriver');

const kLongestTask = 100;  // ms

function readArguments(argv) {
  const options = {runs: 5, chromium: '', inputs: []};
  for (let i = 0; i < argv.length; ++i) {
    if (!argv[i].startsWith('--')) {
      options.inputs.push(argv[i]);
      continue;
    }
    options[argv[i].slice(2)] = argv[++i];
  }
  options.runs = Number(options.runs);
  return options;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// One native conversion, as bench/run runs it, timed from its start to its exit.
function nativeSeconds(options, input, output) {
  fs.rmSync(output, {force: true});
  const started = process.hrtime.bigint();
  const run = spawnSync(options.kovren, [input, output, '-d', '-s', '0,0,100.']);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (run.status !== 0) throw new Error('kovren failed on ' + input + ': ' + run.stdout);
  return seconds;
}

async function main() {
  const options = readArguments(process.argv.slice(2));
  const page = await openPage(options);
  const start = {mode: 'given', x: '0', y: '0', z: '100.'};
  const rows = [];
  let failed = false;
  try {
    await page.version();
    for (const input of options.inputs) {
      const output = path.join(options.scratch, 'native-out.nc');
      const native = [];
      const onPage = [];
      const worker = [];
      const reading = [];
      const handing = [];
      let longest = 0;
      await page.pick(input);
      await page.answer('-d', start);
      for (let run = 0; run < options.runs; ++run) {
        native.push(nativeSeconds(options, input, output));
        const first = run === 0;
        const got = await page.convert({watchTasks: true, download: first});
        if (first && (!got.download || !got.download.bytes.equals(fs.readFileSync(output)))) {
          console.log('FAIL ' + input + ': the page\'s output differs from kovren\'s');
          failed = true;
        }
        onPage.push(got.seconds);
        worker.push(got.timing.convert / 1000);
        reading.push(got.timing.read / 1000);
        handing.push(got.timing.handOver / 1000);
        longest = Math.max(longest, got.longestTask);
      }
      if (longest > kLongestTask) {
        console.log('FAIL ' + input + ': a task of the page\'s thread took ' + longest + ' ms');
        failed = true;
      }
      rows.push({input: path.basename(input), size: fs.statSync(input).size,
                 native: median(native), page: median(onPage), worker: median(worker),
                 reading: median(reading), handing: median(handing), longest});
    }
  } finally {
    await closePage(page);
  }
  console.log('| input | size (bytes) | kovren (s) | page (s) | reading the file (s) | ' +
              'converting (s) | handing the output over (s) | page / kovren | longest task (ms) |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|');
  for (const row of rows) {
    console.log('| ' + [row.input, row.size, row.native.toFixed(3), row.page.toFixed(3),
                        row.reading.toFixed(3), row.worker.toFixed(3), row.handing.toFixed(3),
                        (row.page / row.native).toFixed(1), row.longest].join(' | ') + ' |');
  }
  console.log('\npage: from the click on Convert to the result shown; reading, converting and ' +
              'handing over are the worker\'s parts of it. Medians of ' + options.runs +
              ' alternating runs.');
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
