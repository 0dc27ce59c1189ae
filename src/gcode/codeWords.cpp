/*
 * Reads a block's code text into a CodeWords record and then applies that record to the modal
 * state. readCodeWords walks the text once, jumping over "(...)" comments with findCommentClose.
 * For each G word it sets a bitset bit by tenths and keeps the last code of each modal group it
 * tracks; it also keeps the index of the last letter of each axis word and of L, and of the first
 * G90. ownDistanceMode and updateModalState read only that record, so words inside comments never
 * reach them.
 */
#include "gcode/codeWords.h"

#include "gcode/blockText.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters of the G number that starts at `at`: digits, then optionally "." and digits.
std::string_view gNumberAt(std::string_view code, std::size_t at) {
    std::size_t end = at;
    while (end < code.size() && isDigit(code[end]))
        ++end;
    if (end == at) return {};
    if (end < code.size() && code[end] == '.') {
        ++end;
        while (end < code.size() && isDigit(code[end]))
            ++end;
    }
    return code.substr(at, end - at);
}

// Where CodeWords keeps the last code of a code's group; none for the groups it does not keep.
std::optional<GCode> CodeWords::*groupOf(GCode code) {
    // A later code of the same group overwrites an earlier one: "G0 G1" leaves motion at G1.
    // Units, AxisUser and None get nullptr, so only the bitset notes them.
    switch (modalGroupOf(code)) {
        case ModalGroup::Distance:
            return &CodeWords::distance;
        case ModalGroup::Motion:
            return &CodeWords::motion;
        case ModalGroup::Plane:
            return &CodeWords::plane;
        case ModalGroup::Retract:
            return &CodeWords::retract;
        case ModalGroup::Compensation:
            return &CodeWords::compensation;
        case ModalGroup::ToolLength:
            return &CodeWords::toolLength;
        case ModalGroup::ArcCentres:
            return &CodeWords::arcCentres;
        case ModalGroup::WorkSystem:
            return &CodeWords::workSystem;
        case ModalGroup::None:
        case ModalGroup::Units:
        case ModalGroup::AxisUser:
            break;
    }
    return nullptr;
}

void noteGWord(GCode code, CodeWords& words) {
    // bitset::set throws std::out_of_range for an index of 1000 or more.
    words.gCodes.set(static_cast<std::size_t>(tenthsOf(code)));
    if (const auto group = groupOf(code)) words.*group = code;
}

}  // namespace

CodeWords readCodeWords(std::string_view code) {
    CodeWords words;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(') {
            // The loop's ++i then steps past the ")". With no ")" the rest of the line is comment,
            // so reading stops.
            i = findCommentClose(code, i);
            if (i == std::string_view::npos) break;
            continue;
        }
        // Digits, signs, points and blanks are passed one at a time. Only a letter can start a
        // word.
        if (!isLetter(c)) continue;
        words.anyLetter = true;
        switch (wordLetter(c)) {
            case 'G': {
                words.letterG = true;
                // At the end of the text, i + 1 equals code.size() and the number is empty.
                const std::string_view number = gNumberAt(code, i + 1);
                const std::optional<GCode> g = parseGCode(number);
                if (g) noteGWord(*g, words);
                // Only an exact G90 counts here, so a G90.1 does not, and the first one is kept.
                // Axis words keep the last instead.
                if (g == GCode::G90 && words.firstG90 == CodeWords::kNone) words.firstG90 = i;
                i += number.size();
                break;
            }
            case 'X':
            case 'Y':
            case 'Z':
            case 'A':
            case 'B':
            case 'C':
            case 'U':
            case 'V':
            case 'W':
                // A repeated axis overwrites the index: "X1 X2" keeps the second X.
                words.axes[static_cast<std::size_t>(axisIndexOf(wordLetter(c)))] = i;
                break;
            case 'L':
                words.lWord = i;
                break;
            default:
                break;
        }
    }
    return words;
}

DistanceMode ownDistanceMode(const CodeWords& words, DistanceMode inForce) {
    // G91 is tested first, so a block with both G90 and G91 runs incremental.
    if (words.has(GCode::G91)) return DistanceMode::Incremental;
    if (words.has(GCode::G90)) return DistanceMode::Absolute;
    return inForce;
}

void updateModalState(const CodeWords& words, ModalState& modal) {
    if (words.motion) {
        switch (*words.motion) {
            case GCode::G0:
                modal.motion = MotionMode::Rapid;
                break;
            case GCode::G1:
                modal.motion = MotionMode::Linear;
                break;
            case GCode::G2:
                modal.motion = MotionMode::ArcClockwise;
                break;
            case GCode::G3:
                modal.motion = MotionMode::ArcCounter;
                break;
            case GCode::G80:
                modal.motion = MotionMode::None;
                break;
            // Any other motion-group code counts as a canned cycle.
            default:
                modal.motion = MotionMode::Cycle;
                break;
        }
    }
    if (words.plane) {
        // Any plane code other than G17 or G18 is taken as G19. The same fall-through gives Right,
        // Off and Incremental in the groups below.
        modal.plane = *words.plane == GCode::G17   ? Plane::XY
                      : *words.plane == GCode::G18 ? Plane::ZX
                                                   : Plane::YZ;
    }
    if (words.retract) {
        modal.retract =
            *words.retract == GCode::G98 ? RetractMode::StartHeight : RetractMode::RPlane;
    }
    if (words.compensation) {
        modal.compensation = *words.compensation == GCode::G40   ? CutterCompensation::Off
                             : *words.compensation == GCode::G41 ? CutterCompensation::Left
                                                                 : CutterCompensation::Right;
    }
    if (words.toolLength) {
        modal.toolLength = *words.toolLength == GCode::G43   ? ToolLength::Plus
                           : *words.toolLength == GCode::G44 ? ToolLength::Minus
                                                             : ToolLength::Off;
    }
    if (words.arcCentres) {
        modal.arcCentres = *words.arcCentres == GCode::G90_1 ? ArcCentreMode::Absolute
                                                             : ArcCentreMode::Incremental;
    }
    if (words.workSystem) modal.workSystem = *words.workSystem;
}

std::size_t gUnitsDigitAt(std::string_view code, std::size_t letter) {
    std::size_t at = letter + 1;
    // This stops on the last digit before a point or the end: in "G090" at 0, `at` goes 1, 2, 3.
    // With no digit at all, it returns letter + 1.
    while (at + 1 < code.size() && isDigit(code[at + 1]))
        ++at;
    return at;
}
