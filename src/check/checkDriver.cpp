#include "check/checkDriver.h"

#include <string>

#include "Version.h"
#include "check/commandLine.h"
#include "check/comparison.h"
#include "check/motionFeed.h"
#include "check/pathPicture.h"
#include "check/report.h"
#include "textio/textInput.h"

namespace {

constexpr char kUsage[] =
    "usage: kovren-check source.nc converted.nc [-d | -n] [-s x,y,z] [--tolerance T] [--all]\n"
    "                    [--svg FILE]\n";

constexpr char kHelp[] =
    "\n"
    "Runs both programs on a virtual 3-axis mill control and compares their paths in order.\n"
    "\n"
    "  -d             X, Y, Z, I, J, K, R and Q numbers without a decimal point count in\n"
    "                 thousandths\n"
    "  -n             numbers are taken as written (the default)\n"
    "  -s x,y,z       where the tool stands when both programs start (default 0,0,0)\n"
    "  --tolerance T  how far apart the paths may lie and still agree: a distance in space\n"
    "                 (not per axis), in program units (default 0.001)\n"
    "  --all          list every run of places where the paths part, not only the first 20\n"
    "  --svg FILE     draw both paths into FILE (SVG): top and side view, places marked\n"
    "  -h, --help     show this text\n"
    "  --version      show the program's name and version\n"
    "\n"
    "Give -d or -n and -s as they were given to the conversion.\n"
    "Exit status: 0 the paths agree, 1 they part somewhere, 2 usage error or unreadable "
    "file,\n"
    "3 cannot decide: the paths agree as far as they are modelled, but a block that may move\n"
    "the tool is not (a parameter, a subprogram or macro call, an unknown code).\n";

bool openProgram(ProgramRun& run, const std::string& name, std::FILE* err) {
    run.name = name;
    if (openTextInput(run.source, name)) return true;
    std::fprintf(err, "kovren-check: cannot open %s\n", name.c_str());
    return false;
}

void reportReadFailure(const CheckRun& run, std::FILE* err) {
    const ProgramRun& failed = run.source.readFailed ? run.source : run.converted;
    if (failed.readFailed) {
        std::fprintf(err, "kovren-check: cannot read %s\n", failed.name.c_str());
    } else {
        std::fputs(
            "kovren-check: cannot keep the list of differences or the paths in a temporary file\n",
            err);
    }
}

}  // namespace

int exitCodeOf(CheckStatus status) {
    switch (status) {
        case CheckStatus::Agree:
            return 0;
        case CheckStatus::Differ:
            return 1;
        case CheckStatus::Undecided:
            return 3;
        case CheckStatus::Failed:
            break;
    }
    return 2;
}

CheckStatus runCheck(int argc, const char* const* argv, CheckRun& run, std::FILE* out,
                     std::FILE* err) {
    std::string error;
    if (!scanCheckOptions(argc, argv, run.options, error)) {
        std::fprintf(err, "kovren-check: %s\n%s", error.c_str(), kUsage);
        return CheckStatus::Failed;
    }
    if (run.options.help) {
        std::fputs(kUsage, out);
        std::fputs(kHelp, out);
        return CheckStatus::Agree;
    }
    if (run.options.version) {
        std::fputs("kovren-check " KOVREN_VERSION "\n", out);
        return CheckStatus::Agree;
    }
    if (!openProgram(run.source, run.options.names[0], err)) return CheckStatus::Failed;
    if (!openProgram(run.converted, run.options.names[1], err)) return CheckStatus::Failed;
    const CheckOptions& options = run.options;
    startProgramRun(run.source, ProgramRole::Source, options.decimalPoint, options.start);
    startProgramRun(run.converted, ProgramRole::Converted, options.decimalPoint, options.start);
    run.source.deletes = run.converted.deletes = &run.deletes;
    if (!options.svg.empty()) run.comparison.trace = &run.trace;
    if (!compareRuns(run.source, run.converted, options, run.comparison)) {
        reportReadFailure(run, err);
        return CheckStatus::Failed;
    }
    if (!options.svg.empty() &&
        !writePathPicture(options.svg, run.comparison, run.source, run.converted)) {
        std::fprintf(err, "kovren-check: cannot write the picture %s\n", options.svg.c_str());
        return CheckStatus::Failed;
    }
    if (!printReport(out, run.comparison, run.source, run.converted)) {
        reportReadFailure(run, err);
        return CheckStatus::Failed;
    }
    if (run.comparison.runs > 0) return CheckStatus::Differ;
    const bool modelled = run.source.notes.unmodelled == 0 && run.converted.notes.unmodelled == 0;
    return modelled ? CheckStatus::Agree : CheckStatus::Undecided;
}

bool compareTexts(std::string_view sourceText, std::string_view convertedText, CheckRun& run) {
    const CheckOptions& options = run.options;
    run.source.name = "source";
    run.converted.name = "converted";
    openMemoryInput(run.source.source, sourceText);
    openMemoryInput(run.converted.source, convertedText);
    startProgramRun(run.source, ProgramRole::Source, options.decimalPoint, options.start);
    startProgramRun(run.converted, ProgramRole::Converted, options.decimalPoint, options.start);
    run.source.deletes = run.converted.deletes = &run.deletes;
    return compareRuns(run.source, run.converted, options, run.comparison);
}

void closeCheckRun(CheckRun& run) {
    closeTextInput(run.source.source);
    closeTextInput(run.converted.source);
    if (run.comparison.spill != nullptr) std::fclose(run.comparison.spill);
    run.comparison.spill = nullptr;
    for (std::FILE*& points : run.trace.points) {
        if (points != nullptr) std::fclose(points);
        points = nullptr;
    }
}
