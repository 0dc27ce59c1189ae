/*
 * Turns a finished comparison of two program runs into a plain-text report. printReport writes the
 * verdict line, then warnings about unmodelled motion and block-delete pairs, then each run of
 * places where the paths part, and finally each program's notes. printDifference prints one such
 * run: it shows both sides through printSide, says how the two motions differ in kind, and gives a
 * reason. That reason is either a hazard found earlier in one run or the parting blocks
 * themselves. Differences come from the comparison's in-memory list or, when the comparison
 * spilled them, are read back from its spill file.
 */
#include "check/report/report.h"

#include <algorithm>
#include <string>

#include "check/run/hazards.h"
#include "check/run/notes.h"

namespace {

// Arcs carry their G word and plane word. Any plane other than XY or ZX is reported as G19. The
// final return covers a kind value outside the listed cases.
const char* kindText(const Motion& motion) {
    switch (motion.kind) {
        case MotionKind::Rapid:
            return "rapid";
        case MotionKind::Feed:
            return "feed";
        case MotionKind::ArcClockwise:
            return motion.plane == Plane::XY   ? "G2 arc in G17"
                   : motion.plane == Plane::ZX ? "G2 arc in G18"
                                               : "G2 arc in G19";
        case MotionKind::ArcCounterClockwise:
            return motion.plane == Plane::XY   ? "G3 arc in G17"
                   : motion.plane == Plane::ZX ? "G3 arc in G18"
                                               : "G3 arc in G19";
    }
    return "motion";
}

// "G40", "G41 D1", "G42 D12".
std::string compensationText(const Motion& motion) {
    if (motion.compensation == CutterCompensation::Off) return "G40";
    const char* side = motion.compensation == CutterCompensation::Left ? "G41" : "G42";
    return std::string(side) + " D" + std::to_string(motion.radiusRegister);
}

// Each coordinate is divided by unit before printing, so X25.4 with unit 25.4 prints as X1.0000.
void printPoint(std::FILE* out, const Vec3& point, double unit) {
    std::fprintf(out, "X%.4f Y%.4f Z%.4f", point[0] / unit, point[1] / unit, point[2] / unit);
}

// nameWidth pads the program name so that the second line, which starts with an empty field of the
// same width, lines up under the first.
void printSide(std::FILE* out, const ProgramRun& run, const MotionSide& side, int nameWidth) {
    // A side without motion still prints where the tool stays, taken from side.position.
    if (!side.present) {
        std::fprintf(out, "    %-*s  makes no motion\n", nameWidth, run.name.c_str());
        std::fprintf(out, "    %-*s  the tool stays at machine ", nameWidth, "");
    } else {
        std::fprintf(out, "    %-*s  line %ld: %s\n", nameWidth, run.name.c_str(), side.line,
                     side.text.data());
        // The place of parting may lie partway along the motion, so the word is "to" only when the
        // position is within kPointNoise of the motion's end, and "through" otherwise.
        const bool atEnd = distance(side.position, side.motion.end) <= kPointNoise;
        std::fprintf(out, "    %-*s  %s %s machine ", nameWidth, "", kindText(side.motion),
                     atEnd ? "to" : "through");
    }
    printPoint(out, side.position, side.unit);
    if (side.present && isArc(side.motion.kind)) {
        std::fputs(", centre ", out);
        printPoint(out, side.motion.centre, side.unit);
    }
    std::fputc('\n', out);
}

void printDifference(std::FILE* out, const Difference& difference, const ProgramRun& source,
                     const ProgramRun& converted) {
    // The field is as wide as the longer name: "part.nc" (7) and "part_inc.nc" (11) give 11.
    const int width = static_cast<int>(std::max(source.name.size(), converted.name.size()));
    std::fprintf(out, "\nmotion %ld is %.4f apart\n", difference.number, difference.deviation);
    printSide(out, source, difference.sides[0], width);
    printSide(out, converted, difference.sides[1], width);
    const Motion& sourceMotion = difference.sides[0].motion;
    const Motion& convertedMotion = difference.sides[1].motion;
    const bool sourceRapids = sourceMotion.kind == MotionKind::Rapid;
    // Kind differences are worded in a fixed order. Rapid versus feed comes first, then a G53 move
    // given in G91 on only one side. Any other kind difference prints both sides' compensation
    // words.
    if (difference.kindDiffers && sourceRapids != (convertedMotion.kind == MotionKind::Rapid)) {
        std::fprintf(out, "    %s rapids where %s feeds\n",
                     (sourceRapids ? source : converted).name.c_str(),
                     (sourceRapids ? converted : source).name.c_str());
    } else if (difference.kindDiffers &&
               sourceMotion.machineIncremental != convertedMotion.machineIncremental) {
        std::fprintf(out,
                     "    %s moves by a G53 given in G91, which a control ignores or refuses\n",
                     (sourceMotion.machineIncremental ? source : converted).name.c_str());
    } else if (difference.kindDiffers) {
        std::fprintf(out, "    %s cuts with %s where %s cuts with %s\n", source.name.c_str(),
                     compensationText(sourceMotion).c_str(), converted.name.c_str(),
                     compensationText(convertedMotion).c_str());
    }
    if (!difference.hasHazard) {
        // No block before explains it: the blocks that make the two motions here part themselves.
        const MotionSide& sourceSide = difference.sides[0];
        const MotionSide& convertedSide = difference.sides[1];
        // When one side made no motion, that side is named. A present source side picks the
        // conversion's name.
        if (!sourceSide.present || !convertedSide.present) {
            std::fprintf(out, "    why: %s makes no motion here\n",
                         (sourceSide.present ? converted : source).name.c_str());
        } else {
            // Whether the line says "increment" or "position" depends only on the conversion
            // side's mode.
            std::fprintf(out, "    why: the block's %s itself differs: %s line %ld, %s line %ld\n",
                         convertedSide.incremental ? "increment" : "position", source.name.c_str(),
                         sourceSide.line, converted.name.c_str(), convertedSide.line);
        }
    } else {
        // hazardSide 0 means the source run found the hazard; any other value names the
        // conversion.
        const ProgramRun& run = difference.hazardSide == 0 ? source : converted;
        const std::string text = hazardText(difference.hazard, run.firstIncrementalLine);
        std::fprintf(out, "    why: %s line %ld: %s\n", run.name.c_str(), difference.hazard.line,
                     text.c_str());
    }
    // "motion" takes an "s" unless the count is exactly 1.
    std::fprintf(out,
                 "    apart over %ld motion%s, up to %s line %ld and %s line %ld; largest "
                 "deviation %.4f\n",
                 difference.motions, difference.motions == 1 ? "" : "s", source.name.c_str(),
                 difference.lastLine[0], converted.name.c_str(), difference.lastLine[1],
                 difference.largest);
}

// Rewinding first makes reading start at the first record, whatever was read or written before.
// One raw Difference record is read per run, and a short read stops the report with false.
bool printSpilled(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                  const ProgramRun& converted) {
    std::rewind(comparison.spill);
    Difference difference;
    for (long i = 0; i < comparison.runs; ++i) {
        if (std::fread(&difference, sizeof difference, 1, comparison.spill) != 1) return false;
        printDifference(out, difference, source, converted);
    }
    return true;
}

// An empty table prints nothing, not even its heading. Entries grouping more than one block show
// the count, and unlisted counts blocks whose notes have no entry.
void printNotes(std::FILE* out, const ProgramRun& run) {
    const NoteTable& notes = run.notes;
    if (notes.size == 0) return;
    std::fprintf(out, "\nnotes on %s:\n", run.name.c_str());
    for (int i = 0; i < notes.size; ++i) {
        const NoteEntry& entry = notes.entries[i];
        std::fprintf(out, "  line %ld: %s", entry.firstLine, noteText(entry.event).c_str());
        if (entry.blocks > 1) std::fprintf(out, " (%ld blocks)", entry.blocks);
        std::fputc('\n', out);
    }
    if (notes.unlisted > 0) {
        std::fprintf(out, "  and %ld more blocks with other notes\n", notes.unlisted);
    }
}

// "cannot decide: part.nc line 12 may move the tool in a way not modelled (3 blocks)"; once the
// paths part anyway, "also not modelled: ...".
void printUnmodelled(std::FILE* out, const ProgramRun& run, bool parted) {
    const NoteTable& notes = run.notes;
    // With no unmodelled blocks nothing is printed. Otherwise the first such line is named and,
    // when there are several, the total count.
    if (notes.unmodelled == 0) return;
    std::fprintf(out, "%s: %s line %ld may move the tool in a way not modelled",
                 parted ? "also not modelled" : "cannot decide", run.name.c_str(),
                 notes.firstUnmodelled);
    if (notes.unmodelled > 1) std::fprintf(out, " (%ld blocks)", notes.unmodelled);
    std::fputc('\n', out);
}

// "block delete: with the switch on, b.nc line 7 skips an increment where a.nc line 7 skips a
// position; every later position shifts"
void printBlockDeletes(std::FILE* out, const ProgramRun& source, const ProgramRun& converted) {
    // The ledger is read through the source run only. Null means there is nothing to print.
    const BlockDeleteLedger* ledger = source.deletes;
    if (ledger == nullptr) return;
    for (const auto& [sourceLine, convertedLine] : ledger->listed) {
        std::fprintf(out,
                     "block delete: with the switch on, %s line %ld skips an increment where %s "
                     "line %ld skips a position; every later position shifts\n",
                     converted.name.c_str(), convertedLine, source.name.c_str(), sourceLine);
    }
    // Pairs found beyond those listed are summed into one closing line.
    const long more = ledger->hazards - static_cast<long>(ledger->listed.size());
    if (more > 0) std::fprintf(out, "block delete: and %ld more such blocks\n", more);
}

}  // namespace

bool printReport(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                 const ProgramRun& converted) {
    std::fprintf(out, "%ld motions compared, %ld differ, max deviation %.4f\n", comparison.compared,
                 comparison.differing, comparison.maxDeviation);
    // Any run of parting means the paths already differ, so unmodelled blocks are reported as
    // "also not modelled" rather than "cannot decide".
    printUnmodelled(out, source, comparison.runs > 0);
    printUnmodelled(out, converted, comparison.runs > 0);
    printBlockDeletes(out, source, converted);
    // A spilled comparison prints every run from the file. Otherwise only the listed ones are
    // printed, followed by a count of the rest.
    if (comparison.spill != nullptr) {
        if (!printSpilled(out, comparison, source, converted)) return false;
    } else {
        for (const Difference& difference : comparison.listed)
            printDifference(out, difference, source, converted);
        // runs counts every place where the paths part, and listed may hold fewer; e.g. 30 runs
        // with 20 listed prints "and 10 more".
        const long more = comparison.runs - static_cast<long>(comparison.listed.size());
        if (more > 0) {
            std::fprintf(out,
                         "\n... and %ld more places where the paths part (--all lists every "
                         "one)\n",
                         more);
        }
    }
    // Notes come last, after all the differences, first for the source and then for the
    // conversion.
    printNotes(out, source);
    printNotes(out, converted);
    return true;
}
