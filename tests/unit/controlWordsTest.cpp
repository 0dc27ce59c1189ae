/*
 * Tests readBlockWords, which reads one line of G-code into a BlockWords: the G and M codes, a
 * value and a count for each letter, problems that stop a control, and marks for lower-case,
 * spaced or odd characters. The read helper and summary reduce a line to text such as "G10 X10.5",
 * so that each table row is one string comparison. Other tests reuse one BlockWords and one
 * scratch string across many reads, and check exact values against parseDecimal and
 * std::from_chars. A last test checks that scanNumber's quick path matches scanNumberSlowly, field
 * for field, on fixed and random text.
 */
#include "gcode/controlWords.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "gcode/numberScan.h"
#include "gcode/valueText.h"

namespace {

// A fresh BlockWords and scratch string on every call give the reference read that later tests
// compare a reused object against.
BlockWords read(std::string_view line, bool decimalPoint = false, bool firstLine = false) {
    BlockWords words;
    std::string scratch;
    readBlockWords(line, decimalPoint, firstLine, words, scratch);
    return words;
}

// The block's words as "G10 X10.5 Y-2": G codes in tenths, the rest with their values.
std::string summary(const BlockWords& words) {
    std::string text;
    char word[48];
    // Each code is printed as stored, so the rows show G01 as G10, G54.1 as G541 and M30 as M300.
    for (int i = 0; i < words.gCount; ++i) {
        std::snprintf(word, sizeof word, "G%d ", words.gCodes[i]);
        text.append(word);
    }
    for (int i = 0; i < words.mCount; ++i) {
        std::snprintf(word, sizeof word, "M%d ", words.mCodes[i]);
        text.append(word);
    }
    // Walking the letters from A to Z prints the letters in alphabetical order, whatever order the
    // block wrote them in. For example, "X12500 Y.5 F100 Q2500 R5" becomes "F100 Q2.5 R0.005 X12.5
    // Y0.5".
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!words[letter].present) continue;
        // %g drops trailing zeros and a bare point, so Z+3. prints as Z3. Values that need more
        // than six significant digits are checked directly on .value further on.
        std::snprintf(word, sizeof word, "%c%g ", letter, words[letter].value);
        text.append(word);
    }
    // Removes the trailing blank; a block with no words gives "".
    if (!text.empty()) text.pop_back();
    return text;
}

TEST(ReadBlockWords, ReadsWordsAsAControlDoes) {
    struct Row {
        const char* line;
        bool decimalPoint;
        const char* words;
        const char* why;
    };
    const Row rows[] = {
        {"G01 X10.5 Y-2 Z+3.\n", false, "G10 X10.5 Y-2 Z3", "signs on numbers, leading zeros"},
        {"n3020 g0 x+0.0 y-0.25\n", false, "G0 X0 Y-0.25", "lower case is read; N is left aside"},
        {"G 0 1 X 1 0 . 5\n", false, "G10 X10.5", "blanks inside and between words"},
        {"G1X1Y2Z3\n", false, "G10 X1 Y2 Z3", "no blanks at all"},
        {"G0 X1. (MOVE X2.) Y3.\n", false, "G0 X1 Y3", "a comment in parentheses is no word"},
        {"G0 X1. ; Y5.\n", false, "G0 X1", "a semicolon comment runs to the line's end"},
        {"G0 X1. (OPEN Y5.\n", false, "G0 X1", "an open comment takes the rest of the line"},
        {"%\n", false, "", "a percent line holds no block"},
        {"/G0 X5.\n", false, "G0 X5", "block delete is off: the block runs"},
        {"/2 G0 X5.\n", false, "G0 X5", "a numbered block delete too"},
        {"O1000\n", false, "", "a program number is no word that moves anything"},
        {"G54.1 P7\n", false, "G541 P7", "a G code with a decimal, in tenths"},
        {"G92.1\n", false, "G921", "G92.1 is not G92"},
        {"M30\n", false, "M300", "M codes are kept"},
        {"X12500 Y.5 F100 Q2500 R5\n", true, "F100 Q2.5 R0.005 X12.5 Y0.5",
         "thousandths: X, Y, Z, I, J, K, R and Q without a point; never F"},
        {"X12500 F100\n", false, "F100 X12500", "as written without -d"},
        {"G0\tX1.\r\n", false, "G0 X1", "tabs and a carriage return are blanks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(summary(read(row.line, row.decimalPoint)), row.words) << row.line;
    }
}

TEST(ReadBlockWords, ZeroBytesAndByteOrderMarkAreBlanks) {
    // The length constructor keeps the zero byte inside the string; built from the bare literal,
    // the string would end before Y2.
    const std::string zero("G0 X1.\0Y2.\n", 11);
    EXPECT_EQ(summary(read(zero)), "G0 X1 Y2");
    // firstLine is true, so the three leading bytes are taken as a byte order mark and read as
    // blanks.
    EXPECT_EQ(summary(read("\xEF\xBB\xBFG0 X1.\n", false, true)), "G0 X1");
}

// One BlockWords is read into block after block: each read leaves what a fresh one would hold,
// whatever the block before held. The numbers are those parseDecimal reads from the digits.
TEST(ReadBlockWords, ReadingIntoUsedWordsGivesAFreshRead) {
    // The lines mix comments, block delete, codes, macro text, repeated letters, long runs of
    // digits, a lone letter and an empty line. Any field that one read left set would then show up
    // in the next comparison.
    const char* const lines[] = {
        "N10 G1 X1.5 Y-2.25 Z.5 F1200. ; cut\n",
        "/2 G0 G90 G54 M3 S1000 A30. X0000000000000000000012.5 (A COMMENT) Y7\n",
        "X1. X2. I1.2345678901234567890 J0.00000000000000000000001\n",
        "x 1 2 . 5 y-.5 r+3\n",
        "%\n",
        "G1 X\n",
        "G1 X1. #1=2\n",
        "(only a comment; with a semicolon) Y4.\n",
        "",
        "X1;Y2\n",
    };
    BlockWords used;
    std::string scratch;
    // All lines are read into the same object twice, once without -d and once with it, so
    // leftovers also carry across the switch.
    for (bool decimalPoint : {false, true}) {
        for (const char* line : lines) {
            readBlockWords(line, decimalPoint, false, used, scratch);
            // EXPECT_TRUE on operator== compares every field of the two reads at once.
            EXPECT_TRUE(used == read(line, decimalPoint)) << line;
        }
    }
    EXPECT_EQ(read("X0000000000000000000012.5\n")['X'].value, 12.5);
    // Twenty significant digits are more than a double holds, so the expected value is whatever
    // parseDecimal gives for the same digits.
    EXPECT_EQ(read("I1.2345678901234567890\n")['I'].value, parseDecimal("1.2345678901234567890"));
    EXPECT_EQ(read("J0.00000000000000000000001\n")['J'].value, 1e-23);
    // The semicolon ends the block, even with no blank before it.
    EXPECT_EQ(summary(read("X1;Y2\n")), "X1");
}

// Numbers read as their digits are scanned, with long runs of digits and of zeros before and
// after the point, are the correctly rounded values of their text.
TEST(ReadBlockWords, NumbersAreCorrectlyRounded) {
    // A fixed seed makes each run produce the same 20000 numbers.
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<int> pick(0, 99);
    BlockWords words;
    std::string scratch;
    for (int i = 0; i < 20000; ++i) {
        std::string digits(static_cast<std::size_t>(pick(rng) % 4), '0');
        // About one number in ten gets up to 24 digits; the others get 1 to 9. With up to three
        // leading zeros on top, long runs of zeros are common.
        const int count = 1 + pick(rng) % (pick(rng) < 10 ? 24 : 9);
        for (int d = 0; d < count; ++d)
            digits += static_cast<char>('0' + pick(rng) % 10);
        // The point can land anywhere, from before the first digit to after the last, for example
        // ".0123" or "0123.".
        digits.insert(static_cast<std::size_t>(pick(rng)) % (digits.size() + 1), 1, '.');
        readBlockWords("Y" + digits + "\n", false, false, words, scratch);
        double expected = 0.0;
        // from_chars gives the correctly rounded double for the text. The text has no sign or
        // exponent, so both readers see the same plain decimal.
        std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        if (expected > 1e9) continue;  // beyond any machine: the block cannot be read
        // Exact equality: a reader that is off by one unit in the last place fails here and prints
        // the digits.
        ASSERT_EQ(words['Y'].value, expected) << digits;
    }
}

TEST(ReadBlockWords, LaterWordOfALetterCounts) {
    const BlockWords words = read("G0 X1. X2.\n");
    EXPECT_EQ(words['X'].value, 2.0);
    // count records that X was written twice, while value keeps the second one.
    EXPECT_EQ(words['X'].count, 2);
}

TEST(ReadBlockWords, BlocksTheControlCannotReadAreMarked) {
    struct Row {
        const char* line;
        ReadProblem problem;
        char letter;
    };
    const Row rows[] = {
        {"G0 X\n", ReadProblem::LetterAlone, 'X'},
        {"G0 X-\n", ReadProblem::LetterAlone, 'X'},
        {"#1=2.5\n", ReadProblem::MacroText, 0},
        {"G0 X[#1+2]\n", ReadProblem::MacroText, 'X'},
        {"IF [#1 GT 2] GOTO 10\n", ReadProblem::MacroText, 'I'},
        {"o100 sub\n", ReadProblem::MacroText, 'S'},
        {"G0 X12345678901\n", ReadProblem::NumberTooLarge, 'X'},
    };
    // A letter of 0 in a row means only the kind of problem is checked. For "#1=2.5", no letter
    // comes before the macro text.
    for (const Row& row : rows) {
        const BlockWords words = read(row.line);
        EXPECT_EQ(words.problem, row.problem) << row.line;
        if (row.letter != 0) {
            EXPECT_EQ(words.problemLetter, row.letter) << row.line;
        }
    }
}

TEST(ReadBlockWords, MarksWordsAConverterMisreads) {
    struct Row {
        const char* line;
        const char* lowerCase;  // the quoted text of the first lower-case word, "" for none
        const char* spaced;
    };
    const Row rows[] = {
        {"G3 X0 Y0 z 20 I20\n", "z 20", ""},
        {"g90 G0 X1.\n", "g90", ""},
        {"g0 f100 m3 i5 X1.\n", "", ""},  // g0, f, m and i mean the same to a converter or not
        {"G0 X1 0\n", "", "X1 0"},
        {"G 90 X1.\n", "", "G 90"},
        {"G0 X 10.\n", "", ""},  // a blank before the number is read alike
        {"G 1 X1.\n", "", ""},   // G1 is no code a converter looks for
    };
    for (const Row& row : rows) {
        const std::string_view line = row.line;
        const BlockWords words = read(line);
        const WordSpot lower = words.lowerCaseWord;
        const WordSpot spaced = words.spacedWord;
        // A spot is a begin and end offset into the line. An unmarked spot must give an empty
        // span, so the expected text is "".
        EXPECT_EQ(line.substr(lower.begin, lower.end - lower.begin), row.lowerCase) << line;
        EXPECT_EQ(line.substr(spaced.begin, spaced.end - spaced.begin), row.spaced) << line;
    }
}

TEST(ReadBlockWords, StrangeCharacterIsKeptForANote) {
    EXPECT_EQ(read("G0 X1. $ Y2.\n").strangeChar, '$');
    // The odd character is noted but skipped, and the words on either side are still read.
    EXPECT_EQ(summary(read("G0 X1. $ Y2.\n")), "G0 X1 Y2");
}

}  // namespace

// Numbers in one run of digits take a quicker way than numbers with blanks inside; on any text
// both ways give the same scan, character for character and bit for bit.
TEST(ScanNumber, QuickWayScansAsTheGeneralRule) {
    // Each side gets its own scratch string, so neither path can see what the other left behind.
    const auto same = [](std::string_view line, std::size_t from) {
        std::string quickScratch;
        std::string slowScratch;
        const NumberScan quick = scanNumber(line, from, quickScratch);
        const NumberScan slow = scanNumberSlowly(line, from, slowScratch);
        // memcmp compares the double's bits, so it tells +0 from -0, which == counts as equal.
        return quick.end == slow.end && quick.digits == slow.digits &&
               std::memcmp(&quick.value, &slow.value, sizeof(double)) == 0 &&
               quick.negative == slow.negative && quick.hasDigit == slow.hasDigit &&
               quick.point == slow.point && quick.blankBefore == slow.blankBefore &&
               quick.spaced == slow.spaced;
    };
    // The rows cover a sign or a point alone, blanks inside a number, two points, runs longer than
    // a double holds, a bare letter and empty text.
    const char* const lines[] = {
        "12.5 Y",
        "-0.25\n",
        "+3.",
        ".5",
        "-.",
        "1 0.5",
        "1. 5",
        "1.5 .",
        "1.5.3",
        "- 5",
        " 7 Y",
        "1\t2",
        "0000000000000000000012.5",
        "1.2345678901234567890123",
        "0.00000000000000000000001",
        "99999999999999999999",
        "X",
        "",
        "-",
        "5 Y 6",
    };
    for (const char* line : lines)
        EXPECT_TRUE(same(line, 0)) << '"' << line << '"';

    std::mt19937_64 rng(11);
    // The repeated zeros and points in the alphabet make such characters more likely. Blanks, a
    // tab, signs, letters and a carriage return mix in the cases that end or split a number.
    const std::string_view alphabet = "0123456789000.. \t+-XY\r";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 28);
    std::string line;
    for (int i = 0; i < 200000; ++i) {
        line.clear();
        for (int n = length(rng); n > 0; --n)
            line += alphabet[letter(rng)];
        // Every start is scanned, including line.size(), where nothing is left to read.
        for (std::size_t from = 0; from <= line.size(); ++from)
            ASSERT_TRUE(same(line, from)) << '"' << line << "\" from " << from;
    }
}
