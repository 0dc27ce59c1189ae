/*
 * Appends a G91 line, first ending an unterminated last block.
 */
#include "coordinates/modeLines.h"

#include "textio/textOutput.h"

void writeG91Line(const Block& block, TextOutput& out) {
    if (!block.hasLineFeed()) writeText(out, "\n");
    writeLineToTakeBack(out, "G91\n");
}
