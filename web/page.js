// The page: takes a program, hands it to the worker with the answers to the converter's
// questions, and shows what the converter and the checker say. All the work on the program is
// done by the worker (engine.js), so this thread only ever sets text and attributes.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  // Lines of a text shown when a result comes in (few, so that laying them out never holds up the
  // page), and shown more at each request.
  const kFirstLines = 500;
  const kMoreLines = 2000;
  const kPreviewBytes = 256 * 1024;  // bytes read for them at most

  // The worker is started from the text of kovrenEngine (engine.js), so that the page fetches
  // nothing: a page opened from disk may not fetch a worker's script.
  const engineUrl = URL.createObjectURL(
      new Blob(['(' + kovrenEngine.toString() + ')();'], {type: 'text/javascript'}));
  const worker = new Worker(engineUrl);

  let program = null;       // the File chosen or dropped
  let converting = false;   // a run is on: the buttons wait
  let converted = false;    // the conversion shown is of `program` as it is now
  let ready = false;        // the worker has answered
  const urls = [];          // object URLs to free when a new result replaces them

  function freeUrls() {
    while (urls.length) URL.revokeObjectURL(urls.pop());
  }

  function objectUrl(blob) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    return url;
  }

  function show(id, visible) {
    $(id).hidden = !visible;
  }

  // While a run is on, the program cannot change under it.
  function setButtons() {
    $('convert').disabled = !ready || !program || converting;
    $('check').disabled = !ready || !converted || converting;
    $('file').disabled = converting;
  }

  function say(text, kind) {
    const box = $('message');
    box.textContent = text;
    box.className = 'message ' + (kind || 'error');
    box.hidden = !text;
  }

  function formatSize(bytes) {
    if (bytes < 1024) return bytes + ' bytes';
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + ' KB';
    return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  }

  // ---- the program

  function takeProgram(file) {
    if (!file || converting) return;
    program = file;
    converted = false;
    $('picked').textContent = file.name + ', ' + formatSize(file.size);
    say('');
    show('conversion', false);
    show('checking', false);
    setButtons();
  }

  $('file').addEventListener('change', () => takeProgram($('file').files[0]));

  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length > 0) takeProgram(files[0]);
  });
  // A file dropped beside the drop zone must not replace the page with the file.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  // A new question answered makes the conversion shown stale.
  $('job').addEventListener('change', (event) => {
    if (event.target.id === 'file') return;
    converted = false;
    setButtons();
  });

  // ---- progress

  function startProgress(text) {
    $('progress-bar').removeAttribute('value');
    $('progress-label').textContent = text;
    show('progress', true);
  }

  function setProgress(message) {
    const fraction = message.total > 0 ? Math.min(1, message.done / message.total) : 1;
    $('progress-bar').value = fraction;
    const what = message.job === 'convert' ? 'Converting' : 'Checking, run ' + message.pass;
    $('progress-label').textContent =
        what + ': ' + Math.floor(fraction * 100) + ' % of ' + formatSize(message.total) + ' read';
  }

  // Ends a run: the progress goes, and the count of runs ended moves on (it tells a script driving
  // the page that the run's results are all shown).
  function endProgress() {
    show('progress', false);
    document.body.dataset.ended = String(Number(document.body.dataset.ended || 0) + 1);
  }

  // ---- texts shown a part at a time

  // Shows a text blob with line numbers, a part at a time; a button shows the next lines.
  class TextPane {
    constructor(pre) {
      this.pre = pre;
      this.button = document.createElement('button');
      this.button.type = 'button';
      this.button.className = 'more';
      this.button.addEventListener('click', () => this.more(kMoreLines));
      pre.after(this.button);
      this.reset(null);
    }

    reset(blob) {
      this.blob = blob;
      this.offset = 0;
      this.line = 0;
      this.pre.textContent = '';
      this.button.hidden = true;
      if (blob) this.more(kFirstLines);
    }

    async more(count) {
      const blob = this.blob;
      const bytes = new Uint8Array(
          await blob.slice(this.offset, this.offset + kPreviewBytes).arrayBuffer());
      if (blob !== this.blob) return;
      // Whole lines only, unless one line is longer than the part read.
      let end = bytes.length;
      let lines = 0;
      for (let i = 0; i < bytes.length; ++i) {
        if (bytes[i] === 10 && ++lines === count) {
          end = i + 1;
          break;
        }
      }
      if (lines > 0 && end === bytes.length && this.offset + end < blob.size) {
        end = bytes.lastIndexOf(10) + 1;
      }
      const text = new TextDecoder('utf-8').decode(bytes.subarray(0, end));
      const numbered = [];
      const split = text.split('\n');
      if (split[split.length - 1] === '') split.pop();
      for (const line of split) {
        ++this.line;
        numbered.push(String(this.line).padStart(6) + '  ' + line.replace(/\r$/, ''));
      }
      this.pre.append(document.createTextNode(numbered.join('\n') + '\n'));
      this.offset += end;
      const left = blob.size - this.offset;
      this.button.hidden = left <= 0;
      this.button.textContent = 'Show the next lines (' + formatSize(left) + ' more)';
    }
  }

  const sourcePane = new TextPane($('source-text'));
  const convertedPane = new TextPane($('converted-text'));

  // ---- conversion

  function startValues() {
    return {
      mode: document.querySelector('input[name="start"]:checked').value,
      x: $('start-x').value.trim(),
      y: $('start-y').value.trim(),
      z: $('start-z').value.trim(),
    };
  }

  // Answers the page cannot pass on end the run before it starts, with the field to mend in focus.
  function refuse(text, field) {
    say(text);
    $(field).focus();
    endProgress();
  }

  $('job').addEventListener('submit', (event) => {
    event.preventDefault();
    if ($('convert').disabled) return;
    const start = startValues();
    // Each field is one value: the command line would take the rest of a spaced answer for the
    // next question, and a comma in -s for the next axis.
    const spaced = ['x', 'y', 'z'].find((axis) => /[\s,]/.test(start[axis]));
    if (spaced) {
      refuse('A start value is one number, without spaces or commas: see ' +
                 spaced.toUpperCase() + '.',
             'start-' + spaced);
      return;
    }
    if (start.mode === 'given' && (!start.x || !start.y || !start.z)) {
      refuse('Give all three start values, X, Y and Z, or take the start point from the program.',
             !start.x ? 'start-x' : !start.y ? 'start-y' : 'start-z');
      return;
    }
    converting = true;
    converted = false;
    setButtons();
    say('');
    freeUrls();
    show('conversion', false);
    show('checking', false);
    startProgress('Converting ' + program.name);
    worker.postMessage({
      type: 'convert',
      file: program,
      name: program.name,
      numbers: document.querySelector('input[name="numbers"]:checked').value,
      start,
    });
  });

  // Why the converter stopped, in words, from its exit status and what it wrote.
  function conversionFailure(message) {
    const said = (message.console + message.errors).trim();
    if (message.status === -1) {
      return 'The converter stopped: ' + message.failure +
             '. The browser may not give it the memory this program needs.';
    }
    if (message.status === 255) return 'The converted program could not be written: ' + said;
    if (said.includes('ERROR: no start point given')) {
      const axis = /INPUT START-([XYZ]): [^]*$/.exec(said);
      return 'The program\'s G92 block does not give the start ' +
             (axis ? axis[1] : '') + ': enter it in the start point fields, or give all three ' +
             'values.';
    }
    if (said.includes('location of G92/G90/G91 maybe wrong')) {
      return 'The converter refuses this file: a block before the first G90, G91 or G92 block ' +
             'has coordinates, so the start of the program is not where the converter can ' +
             'find it (it says: ' + said + ').';
    }
    if (said === '') {
      return program.size === 0 ?
          'The file is empty: there is no program to convert.' :
          'This is not a program the converter can take: it has no block with G90, G91 or ' +
              'G92 to start from.';
    }
    return 'The converter stopped: ' + said;
  }

  function showConversion(message) {
    converting = false;
    endProgress();
    if (message.status !== 0 || !message.outputName) {
      say(conversionFailure(message));
      setButtons();
      return;
    }
    converted = true;
    setButtons();
    const link = $('download');
    link.href = objectUrl(message.output);
    link.download = message.outputName;
    link.textContent = 'Download ' + message.outputName;
    const seconds = (message.timing.read + message.timing.convert + message.timing.handOver) / 1000;
    $('output-size').textContent = formatSize(message.output.size) + ', line ends CR LF; ' +
                                   'converted in ' + seconds.toFixed(seconds < 10 ? 2 : 1) + ' s';
    document.body.dataset.timing = JSON.stringify(message.timing);
    const says = (message.errors + message.console).trim();
    $('converter-text').textContent = says;
    show('converter-says', says !== '');
    $('source-caption').textContent = program.name + ' (source)';
    $('converted-caption').textContent = message.outputName + ' (conversion)';
    sourcePane.reset(program);
    convertedPane.reset(message.output);
    show('conversion', true);
    $('conversion-title').focus();
  }

  // ---- check

  $('check').addEventListener('click', () => {
    if ($('check').disabled) return;
    converting = true;
    setButtons();
    say('');
    show('checking', false);
    startProgress('Checking');
    worker.postMessage({type: 'check'});
  });

  // The report cut into its paragraphs: the verdict, the places where the paths part, notes, and
  // the line on the control models.
  function readReport(report) {
    const paragraphs = report.split(/\n\s*\n/).map((p) => p.replace(/^\n+|\n+$/g, ''))
                           .filter((p) => p !== '');
    const verdict = paragraphs.length > 0 ? paragraphs.shift().split('\n') : [];
    const places = [];
    const others = [];
    for (const paragraph of paragraphs) {
      if (paragraph.startsWith('motion ')) {
        const why = /^\s*why: (.*)$/m.exec(paragraph);
        places.push({text: paragraph, why: why ? why[1] : 'no cause named'});
      } else {
        others.push(paragraph);
      }
    }
    return {verdict, places, others};
  }

  // The places grouped under their cause, each numbered as in the report and the picture.
  function showPlaces(places) {
    const box = $('places');
    box.textContent = '';
    if (places.length === 0) return;
    const heading = document.createElement('h3');
    heading.textContent = 'Where the paths part, by cause';
    box.append(heading);
    const causes = new Map();
    places.forEach((place, index) => {
      if (!causes.has(place.why)) causes.set(place.why, []);
      causes.get(place.why).push({number: index + 1, text: place.text});
    });
    for (const [why, list] of causes) {
      const group = document.createElement('section');
      group.className = 'cause';
      const title = document.createElement('h4');
      title.textContent = why;
      group.append(title);
      for (const place of list) {
        const details = document.createElement('details');
        const summary = document.createElement('summary');
        summary.textContent = place.number + '. ' + place.text.split('\n')[0];
        const body = document.createElement('pre');
        body.textContent = place.text;
        details.append(summary, body);
        group.append(details);
      }
      box.append(group);
    }
  }

  function showCheck(message) {
    converting = false;
    endProgress();
    setButtons();
    if (message.status === -1 || message.status === 2) {
      say('The check could not be made: ' +
          (message.errors.trim() || message.failure || 'no reason given'));
      return;
    }
    const report = readReport(message.report);
    const verdict = $('verdict');
    const words = {
      0: 'The paths agree: the conversion moves the tool as the source does.',
      1: 'The paths part: the conversion does not move the tool as the source does.',
      3: 'Cannot decide: the paths agree as far as they are modelled, but a block that may ' +
         'move the tool is not.',
    };
    verdict.textContent = words[message.status] || 'The checker ended with status ' +
                                                       message.status + '.';
    verdict.className = 'verdict status-' + message.status;
    $('verdict-detail').textContent = report.verdict.join('\n') +
                                      (report.others.length ? '\n\n' + report.others.join('\n\n') :
                                                              '');
    showPlaces(report.places);
    if (message.picture) {
      const url = objectUrl(new Blob([message.picture], {type: 'image/svg+xml'}));
      $('picture').src = url;
      $('picture-link').href = url;
      show('picture-figure', true);
    } else {
      show('picture-figure', false);
    }
    $('check-command').textContent = message.command;
    $('report-text').textContent = message.report + message.errors;
    show('checking', true);
    $('check-title').focus();
  }

  // ---- the worker's messages

  worker.addEventListener('message', (event) => {
    const message = event.data;
    switch (message.type) {
      case 'ready':
        ready = true;
        $('version').textContent = message.version +
            (message.commit ? ', built from commit ' + message.commit : '');
        setButtons();
        break;
      case 'progress':
        setProgress(message);
        break;
      case 'converted':
        showConversion(message);
        break;
      case 'checked':
        showCheck(message);
        break;
      case 'failed':
        converting = false;
        endProgress();
        setButtons();
        say(message.job === 'start' ?
                'The converter could not be started in this browser: ' + message.message :
                'The ' + (message.job === 'check' ? 'check' : 'conversion') +
                    ' stopped: ' + message.message);
        break;
    }
  });
  worker.addEventListener('error', (event) => {
    converting = false;
    endProgress();
    setButtons();
    say('The converter could not be started in this browser: ' + (event.message || 'no reason given'));
  });
})();
