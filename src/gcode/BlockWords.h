#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kMaxCodesPerBlock = 16;

// Where a word stands in its line, so that a report can quote it.
struct WordSpot {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past its last character; equal to `begin` when there is none
    bool found() const { return end > begin; }
    bool operator==(const WordSpot&) const = default;
};

// One address letter of a block as the control reads it.
struct LetterWord {
    double value = 0.0;  // signed; X .. Z, I .. K, R, Q, A .. C and U .. W already through the
                         // thousandths rule
    bool present = false;
    bool point = false;      // the number was written with a decimal point
    std::uint8_t count = 0;  // how many words of this letter the block holds (the last one counts)
    WordSpot spot;           // where the last of them stands in the line

    bool operator==(const LetterWord&) const = default;
};

// Why the control could not read a block; such a block is passed over as a whole.
enum class ReadProblem : std::uint8_t {
    None,
    MacroText,       // "#1=2", "[...]", "IF", "GOTO": parameters and expressions are not evaluated
    LetterAlone,     // a letter with no number after it, such as "X" at the end of a block
    NumberTooLarge,  // a number beyond a billion, which no mill can reach
};

// What a block read holds besides the words of its address letters.
struct BlockFacts {
    std::uint32_t letterMask = 0;  // bit i: the block has a word of letter 'A' + i
    int gCount = 0;                // of BlockWords::gCodes
    int mCount = 0;                // of BlockWords::mCodes
    bool codesDropped = false;     // more G or M words than kept
    bool hasWords = false;
    bool blockDelete = false;  // the block begins with "/": a control skips it with the switch on
    bool percentLine = false;  // a line that begins with "%": the start or the end of the tape
    bool oWord = false;        // an O word: a program number, or an o-word's label
    ReadProblem problem = ReadProblem::None;
    char problemLetter = 0;         // the letter of the word that made the block unreadable
    unsigned char strangeChar = 0;  // the first character that is neither a word nor a comment
    WordSpot lowerCaseWord;         // the first lower-case word a converter would have had to read
    WordSpot spacedWord;            // the first such word with a blank inside its number

    bool operator==(const BlockFacts&) const = default;
};

// A block read as a control reads it: letters of either case, blanks anywhere, comments and
// "%" lines left out. G codes are kept in tenths (G1 -> 10, G54.1 -> 541).
struct BlockWords : BlockFacts {
    std::array<LetterWord, 26> letters{};  // 'A' .. 'Z'; only those in letterMask are not empty
    std::array<int, kMaxCodesPerBlock> gCodes{};  // the first gCount; the rest are 0
    std::array<int, kMaxCodesPerBlock> mCodes{};  // the first mCount; the rest are 0

    const LetterWord& operator[](char letter) const { return letters[letter - 'A']; }
    LetterWord& operator[](char letter) { return letters[letter - 'A']; }
    bool operator==(const BlockWords&) const = default;
};

// The bit of letterMask for an upper-case letter.
constexpr std::uint32_t letterBit(char letter) {
    return std::uint32_t{1} << (letter - 'A');
}

// G codes that take a decimal ("G54.1") are held in tenths; a number that is not whole tenths
// is kept as this value.
constexpr int kOddCode = -1;
