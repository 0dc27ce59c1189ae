#include "gcode/controlWords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "gcode/blockText.h"
#include "gcode/gCode.h"
#include "gcode/numberScan.h"
#include "gcode/valueText.h"

namespace {

// Beyond any machine's reach; keeps every sum and product of positions finite.
constexpr double kLargestNumber = 1e9;

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// Parameters, expressions and named values: text a control evaluates and this reader does not.
bool isMacroChar(char c) {
    return c == '#' || c == '[' || c == ']' || c == '=' || c == '<' || c == '>';
}

bool takesThousandths(char letter) {
    switch (letter) {
        case 'X':
        case 'Y':
        case 'Z':
        case 'I':
        case 'J':
        case 'K':
        case 'R':
        case 'Q':
        case 'A':  // the other axes, rotary in thousandths of a degree
        case 'B':
        case 'C':
        case 'U':
        case 'V':
        case 'W':
            return true;
        default:
            return false;
    }
}

bool isCoordinateLetter(char letter) {
    return letter == 'X' || letter == 'Y' || letter == 'Z';
}

std::size_t skipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && isBlockBlank(line[i]))
        ++i;
    return i;
}

// Scans into `scan`, which the caller reads in place: a scan handed back by value is copied
// through memory, and the copy waits on the stores that built it.
inline void scanQuickly(std::string_view line, std::size_t from, std::string& scratch,
                        NumberScan& scan) {
    // Nearly every number is digits, a point and digits in one run, then a blank or the next
    // letter: read that run in tight loops, and leave every other case to the general rule.
    scan = NumberScan{};
    std::size_t i = skipBlanks(line, from);
    scan.blankBefore = i > from;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        scan.negative = line[i] == '-';
        ++i;
    }
    const std::size_t first = i;
    std::uint64_t mantissa = 0;  // wraps past 19 digits, and is then not used
    for (; i < line.size() && isDecimalDigit(line[i]); ++i)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(line[i] - '0');
    std::size_t digits = i - first;
    int decimals = 0;
    if (i < line.size() && line[i] == '.') {
        scan.point = true;
        const std::size_t fraction = ++i;
        for (; i < line.size() && isDecimalDigit(line[i]); ++i)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(line[i] - '0');
        decimals = static_cast<int>(i - fraction);
        digits += static_cast<std::size_t>(decimals);
    }
    scan.hasDigit = digits > 0;
    // No digit or point at all, or blanks with more of the number after them.
    const std::size_t next = skipBlanks(line, i);
    if (i == first || (next > i && next < line.size() &&
                       (isDecimalDigit(line[next]) || (line[next] == '.' && !scan.point)))) {
        scan = scanNumberSlowly(line, from, scratch);
        return;
    }
    scan.end = i;
    scan.digits = line.substr(first, i - first);
    // Leading zeros add nothing to the mantissa: up to 19 digits in all it is exact. Beyond, the
    // text is read instead; either way the number is the correctly rounded value of the digits.
    if (digits > 19 || !exactDecimal(mantissa, decimals, scan.value))
        scan.value = parseDecimal(scan.digits);
}

}  // namespace

NumberScan scanNumberSlowly(std::string_view line, std::size_t from, std::string& scratch) {
    NumberScan scan;
    std::size_t i = skipBlanks(line, from);
    scan.blankBefore = i > from;
    bool started = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        scan.negative = line[i] == '-';
        started = true;
        ++i;
    }
    std::size_t first = line.size();  // the first digit or point
    std::size_t last = 0;             // one past the last digit or point
    bool blankSeen = false;
    // The digits' number as exactDecimal takes it, read on the way.
    std::uint64_t mantissa = 0;
    int significant = 0;
    int decimals = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (isDecimalDigit(c) || (c == '.' && !scan.point)) {
            if (blankSeen && started) scan.spaced = true;
            blankSeen = false;
            if (first == line.size()) first = i;
            last = i + 1;
            started = true;
            if (isDecimalDigit(c)) {
                scan.hasDigit = true;
                if ((mantissa != 0 || c != '0') && ++significant <= 19)
                    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                if (scan.point) ++decimals;
            } else {
                scan.point = true;
            }
        } else if (isBlockBlank(c)) {
            blankSeen = true;
        } else {
            break;
        }
    }
    scan.end = last > 0 ? last : i;
    if (first == line.size()) return scan;
    scan.digits = line.substr(first, last - first);
    if (scan.spaced) {
        scratch.clear();
        for (char c : scan.digits) {
            if (!isBlockBlank(c)) scratch.push_back(c);
        }
        scan.digits = scratch;
    }
    if (significant > 19 || !exactDecimal(mantissa, decimals, scan.value))
        scan.value = parseDecimal(scan.digits);
    return scan;
}

NumberScan scanNumber(std::string_view line, std::size_t from, std::string& scratch) {
    NumberScan scan;
    scanQuickly(line, from, scratch, scan);
    return scan;
}

namespace {

// G and M numbers in tenths: "1" -> 10, "54.1" -> 541; anything else -> kOddCode.
int toTenths(double value) {
    const double tenths = value * 10.0;
    if (!(tenths >= 0.0 && tenths < 1e7)) return kOddCode;
    const double whole = std::round(tenths);
    return std::fabs(tenths - whole) < 1e-6 ? static_cast<int>(whole) : kOddCode;
}

void addCode(std::array<int, kMaxCodesPerBlock>& codes, int& count, int code, BlockWords& words) {
    if (count < kMaxCodesPerBlock) {
        codes[count++] = code;
    } else {
        words.codesDropped = true;
    }
}

// Marks a word a converter reading upper-case, unbroken words would have missed or misread.
void noteMisreadableWord(char written, int gCode, const NumberScan& number, WordSpot spot,
                         BlockWords& words) {
    const char letter = toUpper(written);
    const bool converterLetter =
        isCoordinateLetter(letter) || (letter == 'G' && isConverterCode(gCode));
    if (isLower(written) && converterLetter && !words.lowerCaseWord.found()) {
        words.lowerCaseWord = spot;
        return;
    }
    const bool arcLetter = letter == 'I' || letter == 'J' || letter == 'K' || letter == 'R';
    // "G 90" escapes a search for "G90"; "X1 0" is read as X1 by a converter, as X10 by a control.
    const bool spaced = number.spaced || (letter == 'G' && number.blankBefore);
    if (isUpper(written) && spaced && (converterLetter || arcLetter) && !words.spacedWord.found()) {
        words.spacedWord = spot;
    }
}

// Reads the word whose letter is line[at]; returns the index after it, or the line's size when
// the word leaves the block unreadable.
std::size_t readWord(std::string_view line, std::size_t at, bool decimalPoint, BlockWords& words,
                     std::string& scratch) {
    const char letter = toUpper(line[at]);
    NumberScan number;
    scanQuickly(line, at + 1, scratch, number);
    if (!number.hasDigit) {
        const std::size_t next = skipBlanks(line, number.end);
        // "X#1", "X[#1+2]", "XSIN[30]", "o<pocket> call": a value a control works out
        const bool macro = next < line.size() &&
                           (isUpper(line[next]) || isLower(line[next]) || isMacroChar(line[next]));
        words.problem = macro || letter == 'O' ? ReadProblem::MacroText : ReadProblem::LetterAlone;
        words.problemLetter = letter;
        return line.size();
    }
    const double value = number.negative ? -number.value : number.value;
    if (!(std::fabs(value) <= kLargestNumber)) {
        words.problem = ReadProblem::NumberTooLarge;
        words.problemLetter = letter;
        return line.size();
    }
    int gCode = kOddCode;
    switch (letter) {
        case 'G':
            gCode = number.negative ? kOddCode : toTenths(value);
            addCode(words.gCodes, words.gCount, gCode, words);
            break;
        case 'M':
            addCode(words.mCodes, words.mCount, number.negative ? kOddCode : toTenths(value),
                    words);
            break;
        case 'N':  // block numbers and program numbers play no part in the path
            break;
        case 'O':
            words.oWord = true;
            break;
        default: {
            LetterWord& word = words[letter];
            words.letterMask |= letterBit(letter);
            const bool thousandths = decimalPoint && !number.point && takesThousandths(letter);
            word.value = thousandths ? value / 1000.0 : value;
            word.present = true;
            word.point = number.point;
            if (word.count < 255) ++word.count;
            word.spot = {at, number.end};
            break;
        }
    }
    words.hasWords = true;
    noteMisreadableWord(line[at], gCode, number, {at, number.end}, words);
    return number.end;
}

}  // namespace

bool isConverterCode(int tenths) {
    // By the whole number, as the converter's search finds them: "G90.1" holds "G90".
    static constexpr GCode kSeen[] = {
        GCode::G10, GCode::G28, GCode::G30, GCode::G52, GCode::G53, GCode::G54, GCode::G55,
        GCode::G56, GCode::G57, GCode::G58, GCode::G59, GCode::G90, GCode::G91, GCode::G92,
    };
    if (tenths == kOddCode) return false;
    const int whole = tenths / 10 * 10;
    return std::any_of(std::begin(kSeen), std::end(kSeen),
                       [whole](GCode code) { return tenthsOf(code) == whole; });
}

void readBlockWords(std::string_view line, bool decimalPoint, bool firstLine, BlockWords& words,
                    std::string& scratch) {
    // Only the letters and codes the last block used are cleared: most blocks use three or four
    // letters of 26 and a code or two.
    for (std::uint32_t used = words.letterMask; used != 0; used &= used - 1)
        words.letters[static_cast<std::size_t>(std::countr_zero(used))] = LetterWord{};
    std::fill_n(words.gCodes.begin(), words.gCount, 0);
    std::fill_n(words.mCodes.begin(), words.mCount, 0);
    static_cast<BlockFacts&>(words) = BlockFacts{};
    std::size_t i = 0;
    if (firstLine && line.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    i = skipBlanks(line, i);
    if (i < line.size() && line[i] == '%') {
        words.percentLine = true;
        return;
    }
    if (i < line.size() && line[i] == '/') {  // block delete ("/" or "/2") is off: the block runs
        words.blockDelete = true;
        ++i;
        while (i < line.size() && isDecimalDigit(line[i]))
            ++i;
    }
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\n' || c == ';') break;  // ";" outside a comment starts one that ends the line
        if (isBlockBlank(c)) {
            ++i;
        } else if (c == '(') {
            const std::size_t close = findCommentClose(line, i);
            if (close == std::string_view::npos) break;  // an open comment takes the rest
            i = close + 1;
        } else if (isUpper(c) || isLower(c)) {
            i = readWord(line, i, decimalPoint, words, scratch);
        } else if (isMacroChar(c)) {
            words.problem = ReadProblem::MacroText;
            break;
        } else {
            if (words.strangeChar == 0) words.strangeChar = static_cast<unsigned char>(c);
            ++i;
        }
    }
}
