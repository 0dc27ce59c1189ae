// The page in Chromium, against the command line: every program is converted on the page and by
// the kovren just built, with the same answers, and the file the page downloads must be the
// command line's output byte for byte; the check on the page must give the verdict, the report
// and the picture kovren-check gives. Programs: the corpus of real programs (when there is one)
// with -d and with -n, and generated ones with every set of answers the page offers. Then the
// errors the page must put in words, and a large program that must convert with the page
// responsive (no task of the page's own thread over 100 ms).
//
//   node pageTest.js --site DIR --kovren BIN --check BIN --modules DIR --scratch DIR
//                    [--corpus DIR] [--version TEXT] [--screenshot FILE] [--large MB]
//                    [--chromium BIN]
//
// Prints one line per case; exits 1 when any fails.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {openPage, closePage} = require('./pageDriver');

function readArguments(argv) {
  const options = {corpus: '', version: '', screenshot: '', large: 10, chromium: ''};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in options) && !['site', 'kovren', 'check', 'modules', 'scratch'].includes(key)) {
      throw new Error('unknown option ' + argv[i]);
    }
    options[key] = argv[i + 1];
  }
  for (const needed of ['site', 'kovren', 'check', 'modules', 'scratch']) {
    if (!options[needed]) throw new Error('--' + needed + ' is needed');
  }
  options.large = Number(options.large);
  return options;
}

const options = readArguments(process.argv.slice(2));
let failures = 0;
let scratchCount = 0;

function fail(name, why) {
  ++failures;
  console.log('FAIL ' + name + ': ' + why);
}

function pass(name, detail) {
  console.log('ok   ' + name + (detail ? ' (' + detail + ')' : ''));
}

// A fresh folder for one native run.
function scratchFolder() {
  const folder = path.join(options.scratch, 'case' + ++scratchCount);
  fs.mkdirSync(folder, {recursive: true});
  return folder;
}

// ---- generated programs

// A small deterministic generator (xorshift), so that every run drops the same programs.
function randomSource(seed) {
  let state = seed >>> 0 || 1;
  return (limit) => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state % limit;
  };
}

function coordinate(random, integer) {
  const thousandths = random(200000) - 100000;
  if (integer) return String(thousandths);
  const text = (thousandths / 1000).toFixed(3).replace(/0+$/, '');
  return text;
}

// Programs that exercise what the page passes on: the start point from G92 (whole, short of an
// axis, or absent), numbers with and without points, CR LF ends, a Ctrl-Z, a line longer than the
// converter's read chunk, a last line without its line feed, words in lower case. `missing` lists
// the axes the converter asks for when the start point is taken from the program.
function generatedPrograms() {
  const programs = [];
  const lines = (random, count, integer) => {
    const out = [];
    for (let i = 0; i < count; ++i) {
      const x = coordinate(random, integer);
      const y = coordinate(random, integer);
      switch (random(5)) {
        case 0:
          out.push('G01 X' + x + ' Y' + y + ' Z' + coordinate(random, integer) + ' F300');
          break;
        case 1:
          out.push('G02 X' + x + ' Y' + y + ' I' + coordinate(random, integer) + ' J0');
          break;
        case 2:
          out.push('N' + (i * 5) + ' G00 X' + x + ' (RAPID) Y' + y);
          break;
        case 3:
          out.push('x' + x + ' y' + y + ' ; lower case');
          break;
        default:
          out.push('X' + x + ' Y' + y);
      }
    }
    return out;
  };
  let random = randomSource(7);
  programs.push({
    name: 'surface.nc',
    text: ['%', 'O1000', '(SURFACE, G92 WHOLE)', 'G92 X0 Y0 Z100.', 'G90 G54 G00 X10. Y20.',
           ...lines(random, 400, false), 'G28 G91 Z0', 'M30', '%']
              .join('\r\n') + '\r\n',
    missing: [],
  });
  random = randomSource(11);
  programs.push({
    name: 'integer words.nc',
    text: ['(NO G92: THE START IS ASKED FOR)', 'G90 G00 X0 Y0 Z50000', ...lines(random, 300, true),
           'G81 X1000 Y1000 Z-3000 R2000 F100', 'X2000', 'G80', 'M30']
              .join('\n') + '\n',
    missing: ['x', 'y', 'z'],
  });
  random = randomSource(13);
  programs.push({
    name: '-short-g92.NC',
    text: ['G92 X1. Y2.', 'G90 G0 X5. Y5.', ...lines(random, 200, false), 'M30'].join('\n'),
    missing: ['z'],
  });
  random = randomSource(17);
  const long = 'G01 X1. Y1. (' + 'LONG COMMENT '.repeat(12000) + ')';
  programs.push({
    name: 'part',
    text: ['G92 X0 Y0 Z0', 'G90', long, ...lines(random, 100, false), 'M30', '\x1a',
           'G01 X999. (AFTER CTRL-Z)']
              .join('\n') + '\n',
    missing: [],
  });
  return programs;
}

// ---- the command line

function runNative(binary, args, cwd, input) {
  const run = spawnSync(binary, args, {cwd, input: input || '', maxBuffer: 1 << 28});
  if (run.error) throw run.error;
  return {status: run.status, stdout: run.stdout.toString('utf8'),
          stderr: run.stderr.toString('utf8')};
}

// The start answers of a case: `given` is passed as -s; otherwise the fields answer the axes the
// converter asks for, in its order.
function startArguments(start) {
  return start.mode === 'given' ? ['-s', [start.x, start.y, start.z].join(',')] : [];
}

function consoleAnswers(start, missing) {
  if (start.mode === 'given') return '';
  return missing.map((axis) => start[axis] + '\n').join('');
}

// The check's start: the -s of the conversion, or the answers given, 0 for the axes not asked.
function checkStartArguments(start, missing) {
  if (start.mode === 'given') return startArguments(start);
  if (missing.length === 0) return [];
  return ['-s', ['x', 'y', 'z'].map((axis) => missing.includes(axis) ? start[axis] : '0').join(',')];
}

function argumentName(name) {
  return name.startsWith('-') ? './' + name : name;
}

// Converts and checks one program with the command line, in a scratch folder.
function nativeRun(program, numbers, start) {
  const folder = scratchFolder();
  fs.writeFileSync(path.join(folder, program.name), program.bytes);
  const conversion = runNative(options.kovren,
                               [argumentName(program.name), '-o', numbers, ...startArguments(start)],
                               folder, consoleAnswers(start, program.missing));
  const written = fs.readdirSync(folder).filter((entry) => entry !== program.name);
  const result = {conversion, outputName: written[0] || '', output: null, check: null,
                  picture: ''};
  if (conversion.status !== 0 || written.length !== 1) return result;
  result.output = fs.readFileSync(path.join(folder, result.outputName));
  const picture = path.join(folder, 'paths.svg');
  result.check = runNative(options.check, [argumentName(program.name),
                                           argumentName(result.outputName), numbers,
                                           ...checkStartArguments(start, program.missing),
                                           '--svg', picture],
                           folder);
  if (fs.existsSync(picture)) result.picture = fs.readFileSync(picture, 'utf8');
  return result;
}

// ---- one case on the page against the command line

async function compareCase(page, label, program, numbers, start, withCheck) {
  const expected = nativeRun(program, numbers, start);
  await page.drop(program.name, program.bytes);
  await page.answer(numbers, start);
  const got = await page.convert();
  if (expected.conversion.status !== 0) {
    if (got.download) return fail(label, 'the page converted what the command line refuses');
    if (!got.message) return fail(label, 'the page said nothing of the failure');
    return pass(label, 'refused: ' + got.message.slice(0, 60));
  }
  if (!got.download) return fail(label, 'no download: ' + got.message);
  if (got.download.name !== expected.outputName) {
    return fail(label, 'downloaded as ' + got.download.name + ', not ' + expected.outputName);
  }
  if (!got.download.bytes.equals(expected.output)) {
    return fail(label, 'the downloaded bytes differ from the command line\'s (' +
                           got.download.bytes.length + ' against ' + expected.output.length + ')');
  }
  const says = (expected.conversion.stderr + expected.conversion.stdout).trim();
  if (got.converterSays !== says) {
    return fail(label, 'the page shows "' + got.converterSays + '" where the converter says "' +
                           says + '"');
  }
  if (!withCheck) return pass(label, got.download.bytes.length + ' bytes');
  const check = await page.check();
  const want = expected.check;
  if (check.status !== want.status) {
    return fail(label, 'check status ' + check.status + ', command line ' + want.status);
  }
  if (check.report !== want.stdout + want.stderr) {
    return fail(label, 'the report differs:\n' + check.report + '\n-- command line --\n' +
                           want.stdout + want.stderr);
  }
  if (!check.pictureDrawn) return fail(label, 'the picture is not drawn');
  if (check.picture !== expected.picture) return fail(label, 'the picture differs');
  pass(label, got.download.bytes.length + ' bytes, check status ' + check.status);
}

// ---- errors put in words

async function expectMessage(page, label, name, text, numbers, start, pattern) {
  await page.drop(name, Buffer.from(text, 'latin1'));
  await page.answer(numbers, start);
  const got = await page.convert();
  if (got.download) return fail(label, 'the page offers a download');
  if (!pattern.test(got.message)) return fail(label, 'the page says: ' + got.message);
  pass(label, got.message.slice(0, 70));
}

async function errorCases(page) {
  const fromProgram = {mode: 'program', x: '', y: '', z: ''};
  const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489',
                          'hex');
  await page.drop('photo.png', png);
  await page.answer('-d', fromProgram);
  const got = await page.convert();
  if (!/not a program/.test(got.message)) fail('not a program', 'the page says: ' + got.message);
  else pass('not a program', got.message.slice(0, 70));
  await expectMessage(page, 'empty file', 'empty.nc', '', '-d', fromProgram, /empty/);
  await expectMessage(page, 'a header block with coordinates', 'header.nc',
                      'X10. Y10.\nG90 G0 X0\nM30\n', '-d', fromProgram,
                      /refuses .*location of G92\/G90\/G91 maybe wrong/);
  await expectMessage(page, 'G92 short of Z, no Z given', 'noz.nc', 'G92 X0 Y0\nG90 X1.\n', '-d',
                      {mode: 'program', x: '1.', y: '2.', z: ''},
                      /G92 block does not give the start Z/);
  await expectMessage(page, 'a start value with a space', 'spaced.nc', 'G90 X1.\n', '-d',
                      {mode: 'given', x: '1 2', y: '0', z: '0'}, /one number/);
  // A tool length set by G10 L1: the converter copies it, the checker cannot decide.
  const toolLength = {name: 'tool-length.nc', bytes: Buffer.from(
                          'G90 G0 X0 Y0 Z10.\nG1 X5. F100\nG10 L1 P1 Z5.\nX6.\nM30\n'), missing: []};
  await page.drop(toolLength.name, toolLength.bytes);
  await page.answer('-d', {mode: 'given', x: '0', y: '0', z: '0'});
  const conversion = await page.convert();
  if (!conversion.download) return fail('cannot decide', 'no conversion: ' + conversion.message);
  const check = await page.check();
  if (check.status !== 3 || !/^Cannot decide/.test(check.verdict)) {
    return fail('cannot decide', 'status ' + check.status + ': ' + check.verdict);
  }
  pass('cannot decide', check.verdict.slice(0, 70));
}

// ---- keyboard use

// Every control is reached with Tab, in the order of the page, and a program is converted,
// downloaded and checked from the keyboard alone.
async function keyboardCase(page) {
  await page.reload();
  const sample = fs.readFileSync(path.join(__dirname, '..', '..', 'examples', 'sample.nc'));
  await page.drop('sample.nc', sample);
  const order = await page.tabOrder(8);
  const expected = ['file', 'numbers', 'start', 'start-x', 'start-y', 'start-z', 'convert'];
  if (order.slice(0, expected.length).join(' ') !== expected.join(' ')) {
    return fail('keyboard', 'Tab reaches ' + order.join(', '));
  }
  await page.answer('-d', {mode: 'program', x: '', y: '', z: ''});
  const got = await page.convert({keyboard: true});
  if (!got.download) return fail('keyboard', 'no conversion from the keyboard: ' + got.message);
  const check = await page.check({keyboard: true});
  if (check.status !== 0) return fail('keyboard', 'no check from the keyboard: ' + check.verdict);
  pass('keyboard', 'Tab reaches ' + expected.join(', ') + '; converted, downloaded and checked');
}

// ---- from a static host

// The page's folder served as files over HTTP, as any static host serves them, on a port of the
// loopback interface.
function serveFolder(folder) {
  const http = require('http');
  const types = {'.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript'};
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://host').pathname) || 'index.html';
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'text/plain'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function staticHostCase(page) {
  const server = await serveFolder(options.site);
  try {
    await page.open('http://127.0.0.1:' + server.address().port + '/');
    const program = {name: 'sample.nc', missing: [],
                     bytes: fs.readFileSync(path.join(__dirname, '..', '..', 'examples', 'sample.nc'))};
    await compareCase(page, 'from a static host: sample.nc -d', program, '-d',
                      {mode: 'program', x: '', y: '', z: ''}, true);
  } finally {
    server.close();
  }
}

// ---- a large program, converted with the page responsive

function largeProgram(megabytes) {
  const random = randomSource(99);
  const parts = ['G92 X0 Y0 Z100.\n', 'G90 G00 X0 Y0\n'];
  let size = 0;
  while (size < megabytes * 1024 * 1024) {
    const line = 'G01 X' + coordinate(random, false) + ' Y' + coordinate(random, false) + ' Z' +
                 coordinate(random, false) + '\n';
    parts.push(line);
    size += line.length;
  }
  parts.push('M30\n');
  return Buffer.from(parts.join(''));
}

async function largeCase(page) {
  const label = 'large program, ' + options.large + ' MB';
  const program = {name: 'large.nc', bytes: largeProgram(options.large), missing: []};
  const file = path.join(options.scratch, program.name);
  fs.writeFileSync(file, program.bytes);
  const start = {mode: 'program', x: '', y: '', z: ''};
  const expected = nativeRun(program, '-d', start);
  await page.pick(file);
  await page.answer('-d', start);
  const got = await page.convert({watchTasks: true});
  if (!got.download || !got.download.bytes.equals(expected.output)) {
    return fail(label, 'the downloaded bytes differ from the command line\'s');
  }
  if (got.progressSeen < 2) return fail(label, 'the progress bar moved ' + got.progressSeen + ' times');
  if (got.longestTask > 100) {
    return fail(label, 'a task of the page\'s thread took ' + got.longestTask + ' ms');
  }
  pass(label, 'progress shown ' + got.progressSeen + ' times, longest task ' + got.longestTask +
                  ' ms, ' + got.seconds.toFixed(2) + ' s');
  // The text beside the source shows its first lines, and the next ones on request, numbered on.
  const lines = await page.paneLines('converted-text', 1);
  const expectedText = expected.output.toString('latin1').split('\r\n');
  const mismatch = lines.findIndex(
      (line, i) => line !== String(i + 1).padStart(6) + '  ' + expectedText[i]);
  if (lines.length !== 2500 || mismatch >= 0) {
    return fail('the converted text', lines.length + ' lines shown, line ' + (mismatch + 1) +
                                          ' is "' + lines[mismatch] + '"');
  }
  pass('the converted text', 'its first 500 lines, then 2000 more, numbered as in the file');
}

// ---- the run

function corpusPrograms() {
  if (!options.corpus || !fs.existsSync(options.corpus)) {
    console.log('skip the corpus of real programs: none at ' + (options.corpus || '(not given)'));
    return [];
  }
  return fs.readdirSync(options.corpus)
      .filter((name) => /\.(nc|ngc|gcode|tap)$/i.test(name))
      .sort()
      .map((name) => ({name, bytes: fs.readFileSync(path.join(options.corpus, name)), missing: []}));
}

async function main() {
  fs.mkdirSync(options.scratch, {recursive: true});
  const page = await openPage(options);
  try {
    const version = await page.version();
    if (options.version && !version.startsWith('kovren ' + options.version)) {
      fail('version', 'the page says "' + version + '"');
    } else {
      pass('version', version);
    }
    const zero = {mode: 'given', x: '0', y: '0', z: '0'};
    for (const program of corpusPrograms()) {
      for (const numbers of ['-d', '-n']) {
        await compareCase(page, program.name + ' ' + numbers, program, numbers, zero, true);
      }
    }
    const starts = [
      {mode: 'given', x: '0', y: '0', z: '100.'},
      {mode: 'program', x: '5.', y: '-6', z: '70.25'},
    ];
    for (const generated of generatedPrograms()) {
      const program = {name: generated.name, bytes: Buffer.from(generated.text, 'latin1'),
                       missing: generated.missing};
      for (const numbers of ['-d', '-n']) {
        for (const start of starts) {
          await compareCase(page, program.name + ' ' + numbers + ' start ' + start.mode, program,
                            numbers, start, true);
        }
      }
    }
    await errorCases(page);
    await keyboardCase(page);
    if (options.large > 0) await largeCase(page);
    if (options.screenshot) {
      await page.reload();
      const example = path.join(__dirname, '..', '..', 'examples', 'sample.nc');
      await page.drop('sample.nc', fs.readFileSync(example));
      await page.answer('-d', {mode: 'program', x: '', y: '', z: ''});
      const conversion = await page.convert();
      const check = conversion.download ? await page.check() : {pictureDrawn: false};
      if (!check.pictureDrawn) {
        fail('screenshot', 'no picture to show: ' + (conversion.message || check.verdict));
      } else {
        await page.screenshot(options.screenshot);
        pass('screenshot', options.screenshot);
      }
    }
    await page.narrowScreen();
    pass('narrow screen', 'no part of the page is wider than the screen');
    await staticHostCase(page);
  } catch (error) {
    fail('page', error.stack || String(error));
  }
  try {
    await closePage(page);
  } catch (error) {
    fail('page', error.message);
  }
  console.log(failures === 0 ? 'all cases passed' : failures + ' case(s) failed');
  process.exit(failures === 0 ? 0 : 1);
}

main();
