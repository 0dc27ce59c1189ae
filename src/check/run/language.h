#pragma once

#include "check/run/ProgramRun.h"
#include "textio/textInput.h"

// Gets the language of a program run ready: its dialect by its control, its parameters, and the
// folders a called program's file is looked for in (the program's own first).
void startLanguage(ProgramRun& run, const std::vector<std::string>& folders, long maxBlocks);

// Reads the program's next line into run.block, from the file being read, and counts it. End:
// the program has no more lines (or a line limit ran out, with a note).
ReadResult readProgramLine(ProgramRun& run);

// Whether a block read by readBlockWords needs the language: a parameter or an expression, an
// o-word or a program number, a flow keyword, a call or a return (M98, M97, M99, G65).
bool needsLanguageSlowly(const BlockWords& words);
inline bool needsLanguage(const BlockWords& words) {
    return words.problem == ReadProblem::MacroText || words.oWord ||
           ((words.mCount != 0 || words.gCount != 0) && needsLanguageSlowly(words));
}

// Runs the block in run.block on the language. A flow statement (an o-word, GOTO, IF, WHILE,
// DO, END) moves where the program reads on, and false is returned; so does a block the control
// stops at (run.refusal) or cannot follow (a note). Otherwise run.words holds the block's words
// with every value worked out and its assignments made, without the codes of a call or return,
// which finishLanguageBlock makes once the machine has run the rest of the block.
bool runLanguage(ProgramRun& run);

// After the machine ran the block: the call (M98, M97, G65) or the return (M99) it holds.
void makePendingFlow(ProgramRun& run);
inline void finishLanguageBlock(ProgramRun& run) {
    if (run.language.pending.call || run.language.pending.ret) makePendingFlow(run);
}
