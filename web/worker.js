// The page's worker: runs kovren and kovren-check on the programs the page hands it. Each run is a
// fresh instance of the program, as a process is: main() gets the command line the page built,
// the program reads and writes files in its own memory, and what it writes to standard output and
// standard error comes back to the page as it is. create_kovren and create_kovren_check, the two
// programs' factories, and kovrenBuild come before this script in engine.js.
'use strict';

const kFolder = '/programs';        // where the programs' files are, and the current folder
const kPicture = '/picture/paths.svg';  // apart, so that no program's name can be the picture's
const kProgressEvery = 100;         // ms between two reports of how far a run has read

// The program and its conversion, from the last conversion, for the check.
let held = null;

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

// The questions the converter asks on its console that the page's fields answer.
const kQuestions = [
  {prompt: 'INPUT START-X: ', field: 'x'},
  {prompt: 'INPUT START-Y: ', field: 'y'},
  {prompt: 'INPUT START-Z: ', field: 'z'},
];

// Standard input that answers the question the program shows last, once, from `answers`; no
// answer (an empty field, or a question the page has no field for) is the end of the input, as a
// console closed before the answer.
function consoleInput(shown, answers) {
  let pending = [];
  let answeredAt = -1;  // how much had been shown when the last answer was given
  return () => {
    if (pending.length > 0) return pending.shift();
    const text = shown.text();
    if (text.length === answeredAt) return null;  // ends this read; the answer is taken
    const question = kQuestions.find((q) => text.endsWith(q.prompt));
    const answer = question ? answers[question.field] : '';
    if (!answer) return null;
    answeredAt = text.length;
    answers.used[question.field] = answer;
    pending = Array.from(new TextEncoder().encode(answer + '\n'));
    return pending.shift();
  };
}

// The bytes a program writes to one of its standard streams, read back as UTF-8 text.
function byteSink() {
  const bytes = [];
  return {
    put(byte) {
      bytes.push(byte & 0xff);
    },
    text() {
      return new TextDecoder('utf-8').decode(Uint8Array.from(bytes));
    },
  };
}

// Puts `bytes` into the instance's folder as file `name` without copying them, and reports how
// far the program has read it through `onRead(position, opened)`.
function placeFile(FS, name, bytes, onRead) {
  FS.writeFile(name, bytes, {canOwn: true});
  if (!onRead) return;
  const node = FS.lookupPath(name).node;
  const plain = node.stream_ops;
  let last = 0;
  node.stream_ops = Object.assign({}, plain, {
    open(stream) {
      if (plain.open) plain.open(stream);
      onRead(0, true);
    },
    read(stream, buffer, offset, length, position) {
      const count = plain.read(stream, buffer, offset, length, position);
      const now = Date.now();
      if (now - last >= kProgressEvery) {
        last = now;
        onRead(position + count, false);
      }
      return count;
    },
  });
}

// The file system of an instance grows a file by an eighth at a time once it is past 1 MiB,
// copying it whole each time: a 100 MB output would be copied some 40 times over, which takes
// longer than the conversion itself. Its files grow to `sizeHint` bytes at their first growth
// instead, and by doubling after that.
function growFilesByDoubling(FS, sizeHint) {
  const probe = '/growth-probe';
  FS.writeFile(probe, new Uint8Array(0));
  const fileOps = FS.lookupPath(probe).node.stream_ops;  // shared by every file of the instance
  FS.unlink(probe);
  const write = fileOps.write;
  fileOps.write = function(stream, buffer, offset, length, position, canOwn) {
    const node = stream.node;
    const contents = node.contents;
    const end = position + length;
    if (contents && contents.subarray && end > contents.length) {
      const grown = new Uint8Array(Math.max(end, sizeHint, 2 * contents.length));
      grown.set(contents.subarray(0, node.usedBytes));
      node.contents = grown;
    }
    return write.call(this, stream, buffer, offset, length, position, canOwn);
  };
}

// The bytes of a file a program wrote, without copying them.
function fileBytes(FS, path) {
  const node = FS.lookupPath(path).node;
  const contents = node.contents || new Uint8Array(0);
  return contents.subarray(0, node.usedBytes);
}

// Runs one program: `factory` makes the instance, `files` go into its folder before main() is
// called with `args`; the files it writes grow to `sizeHint` bytes at once. Returns the exit
// status, standard output and error as text, and the instance's file system, to read what the
// program wrote.
async function runProgram(factory, args, files, answers, sizeHint) {
  const output = byteSink();
  const errors = byteSink();
  const instance = await factory({
    noInitialRun: true,
    stdin: consoleInput(output, answers || {used: {}}),
    stdout: (byte) => output.put(byte),
    stderr: (byte) => errors.put(byte),
    print: () => {},
    printErr: () => {},
  });
  const FS = instance.FS;
  growFilesByDoubling(FS, Math.max(sizeHint || 0, 1 << 20));
  FS.mkdir(kFolder);
  FS.mkdir('/picture');
  FS.chdir(kFolder);
  for (const file of files) placeFile(FS, file.name, file.bytes, file.onRead);
  let status;
  try {
    status = instance.callMain(args);
  } catch (error) {
    // Not an exit: the instance itself failed (memory beyond what the browser gives, say).
    return {status: -1, console: output.text(), errors: errors.text(), FS, failure: String(error)};
  }
  return {status, console: output.text(), errors: errors.text(), FS};
}

// A name as the command line takes it: one that starts with "-" would be read as an option.
function argumentName(name) {
  return name.startsWith('-') ? './' + name : name;
}

function progressReporter(job, total) {
  let pass = 0;
  return (position, opened) => {
    if (opened) ++pass;
    post({type: 'progress', job, done: position, total, pass});
  };
}

// The start options of a run: "-s x,y,z" when the start point is given; with the program's own,
// nothing (the check then starts where the console answers, if any, put the tool).
function startArguments(start, used) {
  if (start.mode === 'given') return ['-s', [start.x, start.y, start.z].join(',')];
  if (!used || Object.keys(used).length === 0) return [];
  return ['-s', ['x', 'y', 'z'].map((axis) => used[axis] || '0').join(',')];
}

async function convert(request) {
  held = null;
  const name = request.name;
  const started = performance.now();
  const source = new Uint8Array(await request.file.arrayBuffer());
  const read = performance.now();
  const answers = {x: request.start.x, y: request.start.y, z: request.start.z, used: {}};
  const start = request.start.mode === 'given' ? startArguments(request.start) : [];
  const args = [argumentName(name), '-o', request.numbers, ...start];
  const before = new Set([name]);
  const run = await runProgram(create_kovren, args, [
    {name, bytes: source, onRead: progressReporter('convert', source.length)},
  ], request.start.mode === 'given' ? null : answers, source.length);
  const ran = performance.now();
  const written = run.FS.readdir(kFolder).filter((entry) => !before.has(entry) &&
                                                              entry !== '.' && entry !== '..');
  const outputName = written.length === 1 ? written[0] : '';
  const output = outputName ? fileBytes(run.FS, outputName) : new Uint8Array(0);
  if (run.status === 0 && outputName) {
    held = {
      name,
      source,
      outputName,
      output,
      numbers: request.numbers,
      start: startArguments(request.start, answers.used),
    };
  }
  const blob = new Blob([output], {type: 'application/octet-stream'});
  post({
    type: 'converted',
    status: run.status,
    console: run.console,
    errors: run.errors,
    failure: run.failure || '',
    outputName,
    output: blob,
    // ms spent reading the file, converting, and making the output a Blob for the page
    timing: {read: read - started, convert: ran - read, handOver: performance.now() - ran},
  });
}

async function check() {
  if (!held) {
    post({type: 'failed', job: 'check', message: 'Convert a program first.'});
    return;
  }
  const {name, source, outputName, output} = held;
  const args = [argumentName(name), argumentName(outputName), held.numbers, ...held.start,
                '--svg', kPicture];
  const run = await runProgram(create_kovren_check, args, [
    {name, bytes: source, onRead: progressReporter('check', source.length)},
    {name: outputName, bytes: output},
  ]);
  let picture = '';
  try {
    picture = run.FS.readFile(kPicture, {encoding: 'utf8'});
  } catch (error) {
    picture = '';
  }
  post({
    type: 'checked',
    status: run.status,
    report: run.console,
    errors: run.errors,
    failure: run.failure || '',
    picture,
    command: ['kovren-check', ...args.slice(0, -2)].join(' '),
  });
}

async function version() {
  const run = await runProgram(create_kovren, ['--version'], []);
  post({type: 'ready', version: run.console.trim(), commit: kovrenBuild.commit});
}

self.onmessage = async (event) => {
  const request = event.data;
  try {
    if (request.type === 'convert') await convert(request);
    else if (request.type === 'check') await check(request);
  } catch (error) {
    post({type: 'failed', job: request.type, message: String(error && error.message || error)});
  }
};

version().catch((error) => post({type: 'failed', job: 'start', message: String(error)}));
