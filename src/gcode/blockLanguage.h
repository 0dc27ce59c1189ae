#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a block holds beyond words with literal numbers: parameters and expressions, and the words
// that steer a program's flow, in the two dialects a mill program is written in: LinuxCNC's
// O-words ("o100 sub", "o<pocket> call [2]", "o1 while [#1 lt 3]") and the Fanuc style's macro
// statements ("#1=0", "WHILE [#1 LT 3] DO1", "IF [#2 GT 5] GOTO 20", "M98 P2000 L3", "G65 P9010").
// Comments, in parentheses or after ";", never count.

// The part a block plays in the program's flow.
enum class FlowWord : std::uint8_t {
    None,
    ProgramNumber,  // "O1000" alone: the number of a program or subprogram (Fanuc style)
    SubStart,       // "o100 sub": a subprogram's body begins
    SubEnd,         // "o100 endsub"; "M99" without P: a body ends, the caller goes on
    Return,         // "o100 return": leaves a body before its end
    Call,           // "o100 call", "M98", "M97", "G65": runs a body and comes back
    ModalCall,      // "G66": every later motion block calls a body, up to G67
    ModalCallEnd,   // "G67"
    Open,           // "o1 if", "o1 while", "o1 do", "o1 repeat", "WHILE [...] DO1": opens a stretch
    Middle,         // "o1 elseif", "o1 else"
    Close,          // "o1 endif", "o1 endwhile", "o1 endrepeat", "END1"; "o1 while" that ends a do
    LoopExit,       // "o1 break", "o1 continue"
    Jump,           // "GOTO 20", "IF [...] GOTO 20", "M99 P20": goes on at another block
    Conditional,    // "IF [...] THEN #1=2": a statement that may or may not run
};

// The O-word keyword, for matching an opening word with its closing one.
enum class OKeyword : std::uint8_t {
    None,
    Sub,
    EndSub,
    Call,
    Return,
    If,
    ElseIf,
    Else,
    EndIf,
    While,
    EndWhile,
    Do,
    Repeat,
    EndRepeat,
    Break,
    Continue,
};

struct BlockLanguage {
    FlowWord flow = FlowWord::None;
    OKeyword keyword = OKeyword::None;  // of an O-word
    std::string name;         // an O-word's name ("100", "<pocket>", lower case), a Fanuc loop's
                              // number ("1" of DO1/END1), a program number ("2000" of O2000), or a
                              // call's or jump's target ("2000" of M98 P2000, "20" of GOTO 20);
                              // empty when it is computed ("GOTO #1")
    bool expression = false;  // a parameter or an expression outside comments ("#", "[")
    bool assignment = false;  // an "=" outside comments: a parameter is set
    bool computedCode = false;       // a G or M word whose number is not literal ("G#1")
    std::uint16_t computedAxes = 0;  // the axes (bits in the order of kAxisLetters) whose word is
                                     // not a literal number: "X#1", "Y[#2+1]", "Z-#3"
    bool computedOther = false;  // another word the conversion rewrites (I, J, K, R) is not literal
    bool distance = false;       // a G90 or G91 outside comments and expressions
    bool units = false;          // a G20 or G21
    bool programEnd = false;     // M2 or M30
    long label = -1;             // the block's N number, -1 without one
    long repeats = 1;            // a call's L (or the count in M98's P above four digits)
    int mCode = 0;               // the call's or return's M code (97, 98, 99); 0 for the others

    // Nothing but literal words: the conversion's own rules take the block.
    bool literal() const {
        return flow == FlowWord::None && !expression && !assignment && !computedCode;
    }
};

// Reads the block's code (the block before its ";" comment) for the above. `scratch` receives,
// when the block has parameters or expressions, the code with every expression and parameter
// blanked out, so that the conversion's word readers see only its literal words and codes:
//   "G1 X[#1+5] Y2. F#3" -> "G1 X       Y2. F  "
void readBlockLanguage(std::string_view code, BlockLanguage& language, std::string& scratch);

// A cheap look at the bytes before readBlockLanguage: true when the block can hold nothing it finds
// ("#", "[", "=", an O, M or E, a G20, G21, G65, G66 or G67), so that it is literal with no unit,
// end or flow word. `axisLetter` tells whether an axis letter stands in it, comments included.
bool isPlainLiteral(std::string_view code, bool& axisLetter);
