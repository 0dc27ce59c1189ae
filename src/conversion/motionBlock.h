#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Block.h"
#include "ConversionState.h"
#include "TextOutput.h"
#include "coordinates/wordRules.h"
#include "gcode/blockText.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"

// Rewrites a motion block: its first "G90" becomes "G91" (in place), X, Y and Z words become
// increments, I, J, K and R words take the word format, comments and every other character are
// copied. At the line feed, a block that wrote no word and has no "G" gets "G91" so that the line
// is not left empty of meaning:
//   at (0, 0, 100), Absolute: "N10 G90 G00 X10. Y20.\n" -> "N10 G91 G00 X10. Y20.\n"
//   at (10, 25.5, 100):       "N30 X10. Y25.5\n"        -> "N30  G91\n"
// A ";" comment after the code is copied unchanged, after the "G91" when one is added:
//   at x = 5: "X5. ; stay\n" -> " G91; stay\n"
// `record` is the block's scanBlock record.
// When the output is not in G91 and the block as written does not select it, "G91\n" comes first
// if the block writes an X, Y or Z word: at x = 0, output in G90, "X4.\n" -> "G91\n" "X4.\n".
// `words` are the block's words outside comments (readCodeWords).
void rewriteMotionBlock(Block& block, const BlockRecord& record, const CodeWords& words,
                        ConversionState& state, TextOutput& out);

// Does convertBlock's work in one pass for the kind of block nearly every line of a program is:
// no "(", no lower-case word, no "#", "[", "=", M or O, no axis but X, Y and Z, and a plain motion
// block (isPlainMotionBlock: an X, Y or Z, and
// no G code but G0 to G3) in a control already in G91: "G01 X12.25 Y3.1 Z-1.234\n",
// "N65 G3 X83.1306 Y50.3162 I0. J2.5\n", "X12.5 Y3.1 ; entry\n". The block's words are read first
// (readQuickBlock), then converted straight into the output buffer (writeQuickBlock), through the
// same word and end-of-block rules as rewriteMotionBlock; a ";" comment after the code is copied
// as that does. An arc none of whose plane words moves the machine may fall under the arc rule
// (findTinyArcEnd) and is left to the general path. A line that is a comment alone without a "G"
// ("(RING 1.0)\n") is copied as the general path copies it. For any other block it returns false
// with the state and the output as they were, and the block takes the general path.
bool convertBlockQuick(const Block& block, ConversionState& state, TextOutput& out);

// Longest block the one-pass conversion takes on; its output room is reserved up front.
inline constexpr std::size_t kCommonBlockLimit = 100;

// Room for the written texts of one block's I, J, K and R words: every one that writes anything
// takes at least two of the block's characters.
inline constexpr std::size_t kArcTextRoom = kCommonBlockLimit / 2 * kWordTextSize;

// Where an I, J, K or R word's written text (formatArcWord) stands among a block's texts.
struct ArcText {
    std::uint32_t at;
    std::uint32_t length;
};

// One word of a block the one-pass conversion takes, as read before the block is converted.
// Left without initial values: the conversion keeps room for many and fills each it uses.
struct QuickWord {
    union {
        double value;  // an X, Y or Z word's number (readWordValue)
        ArcText text;  // an I, J, K or R word's written text: it does not depend on the position
    };
    std::uint8_t letter;    // index of the word's letter in the block
    std::uint8_t last;      // index of the word's last character
    std::uint8_t decimals;  // an X, Y or Z word's decimals (readWordValue)
    MotionMode motion;      // a G word's motion (G0 to G3); None for the others

    WordValue read() const { return {value, last, decimals}; }
};

// What readQuickBlock found in a block. Nothing in it depends on the conversion's state, so the
// words of the next blocks can be read while the ones before them are converted.
struct QuickBlock {
    enum class Kind : std::uint8_t {
        Other,        // not a block the one-pass conversion takes
        Motion,       // a plain motion block: its words follow
        CommentLine,  // a comment alone, copied as it stands
    };
    Kind kind = Kind::Other;
    bool letterG = false;         // a G word: the end-of-block mark is never needed
    std::uint16_t axes = 0;       // the axes it names, as AxisKnown's bits
    std::uint8_t codeEnd = 0;     // where a ";" comment begins; the block's size without one
    std::uint8_t wordCount = 0;   // the block's words, in order
    std::uint32_t firstWord = 0;  // where they start in the list they were read into
};

// Reads a block of at most kCommonBlockLimit bytes ending in a line feed or another byte that
// ends a number, with `decimalPoint` the run's decimal-point mode, into `block`, its words into
// words[0..] (room for kCommonBlockLimit of them) and the written texts of its I, J, K and R words
// into texts[at..] (room for kArcTextRoom bytes from `at`). Returns the bytes of text written.
std::size_t readQuickBlock(std::string_view text, bool decimalPoint, QuickBlock& block,
                           QuickWord* words, char* texts, std::uint32_t at);

// Converts a block readQuickBlock read (`words` are its words, `texts` what its texts were written
// into) when it is one the one-pass conversion takes in `state`; false, with the state and the
// output as they were, otherwise.
bool writeQuickBlock(std::string_view text, const QuickBlock& block, const QuickWord* words,
                     const char* texts, ConversionState& state, TextOutput& out);
