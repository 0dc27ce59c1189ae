#!/usr/bin/env python3
"""Runs two kovren-check builds on the same pairs of programs and compares what they say: the
report, the messages, the exit status and the picture. The pairs are each corpus program with its
conversion and with a conversion that has one digit changed, and generated programs with theirs.
Driven by scripts/compare-builds --check."""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import threading

import compareBuilds

# The option sets each pair is checked with, beside its -d or -n.
CHECK_OPTIONS = [[], ["--all"], ["--control", "linuxcnc"], ["--tolerance", "0.01"],
                 ["--all", "--svg", "picture.svg"]]


def convert(kovren, folder, source, mode):
    """The conversion kovren writes for `source`, or None when it writes none."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "in.nc"), "wb") as f:
        f.write(source)
    subprocess.run([kovren, "in.nc", "out.nc", mode, "-s", "0,0,0"], cwd=folder,
                   capture_output=True, timeout=120, stdin=subprocess.DEVNULL)
    try:
        with open(os.path.join(folder, "out.nc"), "rb") as f:
            return f.read()
    except OSError:
        return None


def change_digit(text, rnd):
    """`text` with one digit of an axis word changed: a conversion that goes elsewhere."""
    places = [i for i in range(1, len(text))
              if chr(text[i]) in "0123456789" and chr(text[i - 1]) in "XYZ.0123456789"]
    if not places:
        return text
    at = rnd.choice(places)
    digit = (text[at] - 48 + 1 + rnd.randrange(8)) % 10
    return text[:at] + bytes([48 + digit]) + text[at + 1:]


def check(binary, folder, source, converted, args):
    """What one check leaves: its report, its messages, its status and its picture."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, text in (("a.nc", source), ("b.nc", converted)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text)
    done = subprocess.run([binary, "a.nc", "b.nc"] + args, cwd=folder, capture_output=True,
                          timeout=600, stdin=subprocess.DEVNULL)
    picture = b""
    if os.path.exists(os.path.join(folder, "picture.svg")):
        with open(os.path.join(folder, "picture.svg"), "rb") as f:
            picture = f.read()
    return done.stdout, done.stderr, done.returncode, picture


def compare(old, new, scratch, case):
    slot = os.path.join(scratch, "t%d" % threading.get_ident())
    name, source, converted, args = case
    first = check(old, slot + "-old", source, converted, args)
    second = check(new, slot + "-new", source, converted, args)
    return None if first == second else (case, first, second)


def pairs(kovren, scratch, corpus_folder, programs, seed):
    """(name, source, conversion, arguments) for every check to compare."""
    rnd = random.Random(seed)
    slot = os.path.join(scratch, "convert")
    sources = []
    if corpus_folder and os.path.isdir(corpus_folder):
        for name in sorted(os.listdir(corpus_folder)):
            path = os.path.join(corpus_folder, name)
            if name == "SOURCES.md" or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                text = f.read()
            for mode in ("-d", "-n"):
                sources.append(("%s %s" % (name, mode), text, mode, CHECK_OPTIONS))
    for i in range(programs):
        mode = rnd.choice(["-d", "-n"])
        sources.append(("generated #%d %s" % (i, mode), compareBuilds.program(rnd), mode,
                        [rnd.choice(CHECK_OPTIONS)]))
    for name, text, mode, option_sets in sources:
        converted = convert(kovren, slot, text, mode)
        if converted is None:
            continue
        changed = change_digit(converted, rnd)
        for options in option_sets:
            args = [mode, "-s", "0,0,0"] + options
            yield ("%s %s" % (name, " ".join(options)), text, converted, args)
            yield ("%s %s, one digit changed" % (name, " ".join(options)), text, changed, args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("kovren")
    parser.add_argument("--programs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--differences", default="",
                        help="a folder to keep every differing pair's two reports in")
    options = parser.parse_args()
    os.makedirs(options.scratch, exist_ok=True)

    differences = []
    count = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        pending = []
        for case in pairs(options.kovren, options.scratch, options.corpus, options.programs,
                          options.seed):
            pending.append(pool.submit(compare, options.old, options.new, options.scratch, case))
            if len(pending) >= 32:
                for future in pending:
                    found = future.result()
                    if found:
                        differences.append(found)
                count += len(pending)
                pending = []
        for future in pending:
            found = future.result()
            if found:
                differences.append(found)
        count += len(pending)

    if options.differences:
        os.makedirs(options.differences, exist_ok=True)
        for i, (case, first, second) in enumerate(differences):
            for tag, result in (("old", first), ("new", second)):
                with open(os.path.join(options.differences, "%04d.%s" % (i, tag)), "wb") as f:
                    f.write(("%s %r status %d\n" % (case[0], case[3], result[2])).encode())
                    f.write(result[0] + result[1])
    for case, first, second in differences[:10]:
        name, source, converted, args = case
        print("DIFFERENT: %s  args %r" % (name, args))
        print("  old  status %d\n%s%s" % (first[2], first[0].decode("latin-1")[:3000],
                                            first[1].decode("latin-1")))
        print("  new  status %d\n%s%s" % (second[2], second[0].decode("latin-1")[:3000],
                                            second[1].decode("latin-1")))
        if first[3] != second[3]:
            print("  the pictures differ")
    print("compared %d checks: %d differ" % (count, len(differences)))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
