#pragma once

#include <cstdio>
#include <string_view>

#include "check/CheckOptions.h"
#include "check/compare/Differences.h"
#include "check/run/ProgramRun.h"

// How a check ended. Only the entry point turns it into an exit status.
enum class CheckStatus {
    Agree,      // the paths agree within the tolerance (or the help or version was shown): 0
    Differ,     // the paths part somewhere: 1
    Failed,     // the command line cannot be used, a file cannot be read or written: 2
    Undecided,  // the paths agree as far as they are modelled, but a block that may move the tool
                // is not; or no control model runs the programs as they are meant: 3
    NotApplicable,  // of one control model: its control does not run the source as meant (it
                    // stops at a block, or misreads a number); the verdict is the other models'
};

// Why one control model does not apply to a check.
struct NotApplying {
    int side = 0;  // 0: the source, 1: the conversion
    Refusal refusal;
};

int exitCodeOf(CheckStatus status);

// Everything a check holds from start to end.
struct CheckRun {
    CheckOptions options;
    ProgramRun source;
    ProgramRun converted;
    Comparison comparison;
    PathTrace trace;  // the points of both paths, with --svg
    BlockDeleteLedger deletes;
    Control shown = Control::Fanuc;  // the control model the results above are of
    bool shownSkipping = false;      // ... and whether the block delete switch was on
    // The runs made, by Control and block delete switch (0 off, 1 on), and their verdicts.
    bool ran[kControls][2] = {};
    CheckStatus outcome[kControls][2] = {};
    NotApplying notApplying[kControls];  // of each model that does not apply, the first reason
};

// The phases of a check: the command line, then for each control model asked for both files and
// the comparison with the block delete switch off, and again with it on when either program has
// a "/" block; then the report on `out` of the run with the worst verdict (differ, then cannot
// decide, then agree; on a tie the first). Messages about the command line and the files go to
// `err`. Failed when the report (or the help or version) cannot be written to `out`.
CheckStatus runCheck(int argc, const char* const* argv, CheckRun& run, std::FILE* out,
                     std::FILE* err);

// Compares two programs held in memory, with `run.options`, on the first control model they ask
// for: no file is opened. False when the list of differences could not be kept.
bool compareTexts(std::string_view sourceText, std::string_view convertedText, CheckRun& run);

// Closes both files and the temporary file; safe after any phase.
void closeCheckRun(CheckRun& run);
