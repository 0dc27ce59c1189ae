#!/usr/bin/env python3
"""Runs two kovren builds on the same programs, arguments and console answers, and compares the
files each run leaves, the console text and the exit status. Driven by scripts/compare-builds."""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import threading

NUMBERS = ["0", "0.", "-0.", ".5", "-.5", "5.", "+5.", "1e3", "1D2", "1.2.3", "-", "", " 10.",
           "12.3456", "0.0004", "-0.0005", "0.9999", "2.999995", "99999999999", "12345", "-50",
           "100", "45.1235", "10.3125", "1e400", "\t7."]
LETTERS = "XXXYYYZZZIJKRFSTMPQHDLAB"
G_CODES = ["G0", "G00", "G1", "G01", "G2", "G02", "G3", "G4", "G04", "G10 L2 P1", "G10", "G17",
           "G18", "G19", "G20", "G21", "G28", "G30", "G40", "G41", "G43 H1", "G49", "G52", "G53",
           "G54", "G55", "G54.1 P1", "G59", "G59.1", "G80", "G81", "G83", "G90", "G90", "G91",
           "G91", "G90.1", "G91.1", "G92", "G92.1", "G98", "G99", "G9", "g90", "G"]
COMMENTS = ["(X AXIS G90)", "(OPEN", "(a;b)", "((a) ;", "(G54 X1)", "()", ")", "(G91)",
            "(TOOL 1 D=6.)"]
TAILS = ["; clear", "; G90 X1.", ";", " ;(x)"]
LINES = ["%", "O1000", "", "M30", "M3 S1000", "N10", "(HEADER)", "T1 M6", "G28 X0 Y0 Z0",
         "G53 Z0", "x10.", "G10 L2 P1 X0 Y0"]


def number(rnd):
    if rnd.random() < 0.6:
        v = rnd.uniform(-500, 500)
        return rnd.choice(["%.3f", "%.1f", "%.0f.", "%.4f", "%.0f"]) % v
    return rnd.choice(NUMBERS)


LITERAL_LETTERS = LETTERS.replace("A", "").replace("B", "")
LITERAL_G_CODES = [g for g in G_CODES if g not in ("G20", "G21")]


def word(rnd):
    letter = rnd.choice(LETTERS)
    if rnd.random() < 0.05:
        letter = letter.lower()
    return letter + number(rnd)


def block(rnd):
    if rnd.random() < 0.08:
        return rnd.choice(LINES)
    parts = []
    if rnd.random() < 0.3:
        parts.append("N%d" % rnd.randrange(1, 9999))
    if rnd.random() < 0.08:
        parts.insert(0, rnd.choice(COMMENTS))
    for _ in range(rnd.choice([0, 0, 1, 1, 1, 2])):
        parts.append(rnd.choice(G_CODES))
    for _ in range(rnd.choice([0, 1, 2, 3, 3, 4])):
        parts.append(word(rnd))
        if rnd.random() < 0.05:
            parts.append(rnd.choice(COMMENTS))
    if rnd.random() < 0.08:
        parts.append(rnd.choice(COMMENTS))
    separator = rnd.choice([" ", " ", " ", "", "  ", "\t"])
    text = separator.join(parts)
    if rnd.random() < 0.07:
        text += rnd.choice(TAILS)
    return text


def header(rnd):
    lines = []
    for _ in range(rnd.choice([0, 0, 1, 2, 3])):
        lines.append(rnd.choice(["%", "O1000", "(MAIN)", "", "T1 M6", "G54 G90", "G28 Z0",
                                 "X10. Y10.", "(G92 X1 Y1 Z1)", "G21"]))
    mode = rnd.random()
    if mode < 0.3:
        axes = [a + number(rnd) for a in "XYZ" if rnd.random() < 0.85]
        lines.append(" ".join(["G92"] + axes + (["G90"] if rnd.random() < 0.3 else [])))
    elif mode < 0.85:
        lines.append(rnd.choice(["G90", "G91", "G90 G0"]) + " " + " ".join(
            word(rnd) for _ in range(rnd.randrange(0, 3))))
    return lines


def program(rnd):
    lines = header(rnd) + [block(rnd) for _ in range(rnd.randrange(1, 30))]
    ends = [rnd.choice(["\n"] * 12 + ["\r\n"] * 3 + ["\r"]) for _ in lines]
    if rnd.random() < 0.5:
        ends = ["\r\n" if rnd.random() < 0.9 else "\n" for _ in lines]
    text = "".join(line + end for line, end in zip(lines, ends))
    if rnd.random() < 0.2:
        text = text.rstrip("\r\n")
    if rnd.random() < 0.02:
        text += "\x1aG90 X1.\n"
    return text.encode("latin-1")


START_TEXTS = ["0", "0.", "10", "-20.5", "1e3", "100.", "0.0004", "abc", "5,"]


def settings(rnd):
    """The arguments and the console answers of one run."""
    args, answers = [], []
    names = rnd.random()
    if names < 0.9:
        args += ["in.nc", "out.nc"]
    elif names < 0.95:
        args += ["in.nc", "-o"]
    else:
        answers += ["in.nc", "out.nc"]
    decimal = rnd.random()
    if decimal < 0.4:
        args.append("-d")
    elif decimal < 0.7:
        args.append("-n")
    else:
        answers.append(rnd.choice(["y", "n", "Y", "yes", "no"]))
    if rnd.random() < 0.4:
        value = ",".join(rnd.choice(START_TEXTS) for _ in range(3))
        if rnd.random() < 0.05:
            value = rnd.choice(["1,2", "", "1,2,3,4"])
        args += ["-s", value]
    answers += [rnd.choice(START_TEXTS) for _ in range(3)]
    if rnd.random() < 0.05:
        answers = answers[:rnd.randrange(0, len(answers) + 1)]
    if rnd.random() < 0.01:
        args = ["-h"]
    return args, ("\n".join(answers) + ("\n" if answers else "")).encode()


def run(binary, folder, source, args, console):
    """What one run leaves: every file in its folder but the input, console text, exit status."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "in.nc"), "wb") as f:
        f.write(source)
    done = subprocess.run([binary] + args, cwd=folder, input=console, capture_output=True,
                          timeout=60)
    files = {}
    for name in sorted(os.listdir(folder)):
        if name != "in.nc":
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files, done.stdout, done.stderr, done.returncode


def compare(old, new, scratch, case):
    name, source, args, console = case
    slot = os.path.join(scratch, "t%d" % threading.get_ident())  # one folder per worker
    first = run(old, slot + "-old", source, args, console)
    second = run(new, slot + "-new", source, args, console)
    return (None if first == second else (case, first, second)), first[3]


def corpus_cases(folder):
    if not folder or not os.path.isdir(folder):
        return []
    cases = []
    option_sets = [["-d", "-s", "0,0,0"], ["-n", "-s", "0,0,0"], ["-d"], ["-n"],
                   ["-d", "-s", "10.5,-3,100."]]
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name == "SOURCES.md" or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            source = f.read()
        for options in option_sets:
            cases.append(("%s %s" % (name, " ".join(options)), source,
                          ["in.nc", "out.nc"] + options, b"0\n0\n0\n"))
    return cases


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--programs", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--literal", action="store_true",
                        help="generate programs without other axes and unit codes")
    options = parser.parse_args()
    if options.literal:
        global LETTERS, G_CODES
        LETTERS, G_CODES = LITERAL_LETTERS, LITERAL_G_CODES

    corpus = corpus_cases(options.corpus)
    rnd = random.Random(options.seed)

    def generated():
        for i in range(options.programs):
            args, console = settings(rnd)
            yield ("generated #%d" % i, program(rnd), args, console)

    differences = []
    counts = {"corpus": 0, "generated": 0}
    statuses = {}

    def collect(future):
        found, status = future.result()
        statuses[status] = statuses.get(status, 0) + 1
        if found:
            differences.append(found)

    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for kind, cases in (("corpus", iter(corpus)), ("generated", generated())):
            pending = []
            for case in cases:
                pending.append(
                    pool.submit(compare, options.old, options.new, options.scratch, case))
                if len(pending) >= 64:
                    for future in pending:
                        collect(future)
                    counts[kind] += len(pending)
                    pending = []
                    if counts[kind] % 10000 < 64:
                        print("%s: %d runs compared, %d differ so far" % (
                            kind, counts[kind], len(differences)), flush=True)
            for future in pending:
                collect(future)
            counts[kind] += len(pending)
            print("%s: %d runs compared, %d differ so far" % (kind, counts[kind], len(differences)),
                  flush=True)

    for case, first, second in differences[:10]:
        name, source, args, console = case
        print("DIFFERENT: %s  args %r  console %r" % (name, args, console))
        print("  input   %r" % source[:400])
        print("  old     %r" % (first,))
        print("  new     %r" % (second,))
    print("compared %d corpus runs (%d programs) and %d generated programs: %d differ" % (
        counts["corpus"], len({c[0].split()[0] for c in corpus}), counts["generated"],
        len(differences)))
    print("exit statuses: %s" % ", ".join("%d: %d runs" % kv for kv in sorted(statuses.items())))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
