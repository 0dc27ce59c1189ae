#include "check/machine/machineModel.h"

#include <algorithm>
#include <cmath>

#include "check/machine/controlCodes.h"
#include "check/machine/controlState.h"
#include "check/path/arcGeometry.h"

namespace {

constexpr char kAxisLetters[3] = {'X', 'Y', 'Z'};

int wholeNumber(double value) {
    return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

constexpr std::uint32_t kExtraMask = letterBit('A') | letterBit('B') | letterBit('C') |
                                     letterBit('U') | letterBit('V') | letterBit('W');
constexpr std::uint32_t kAxisMask = letterBit('X') | letterBit('Y') | letterBit('Z') | kExtraMask;

bool hasExtraWords(const BlockWords& words) {
    return (words.letterMask & kExtraMask) != 0;
}

bool hasAxisWords(const BlockWords& words) {
    return (words.letterMask & kAxisMask) != 0;
}

// Where the block's A, B, C (degrees) and U, V, W (in the program's unit) words send the other
// axes; an axis without a word stays. They have no offsets: a position is the word's value.
Extra extraTargetOf(const BlockWords& words, MachineState& state) {
    Extra target = state.extra;
    if (!hasExtraWords(words)) return target;
    state.extraUsed = true;
    for (int i = 0; i < 6; ++i) {
        const LetterWord& word = words[kExtraLetters[i]];
        if (!word.present) continue;
        const double value = word.value * (i < kRotaryAxes ? 1.0 : unitFactor(state));
        target[static_cast<std::size_t>(i)] =
            state.incremental ? state.extra[static_cast<std::size_t>(i)] + value : value;
    }
    return target;
}

double axisValue(const BlockWords& words, int axis, const MachineState& state) {
    return words[kAxisLetters[axis]].value * unitFactor(state);
}

// The tool's program position: where it stands, seen in the turned work system.
Vec3 programPosition(const MachineState& state) {
    const Vec3 origin = programOrigin(state);
    Vec3 fromOrigin;
    for (int axis = 0; axis < 3; ++axis)
        fromOrigin[axis] = state.machine[axis] - origin[axis];
    return turnedAboutZ(fromOrigin, -activeRotation(state));
}

// The machine position of a program position in the turned work system.
Vec3 machinePosition(const Vec3& program, const MachineState& state) {
    const Vec3 origin = programOrigin(state);
    const Vec3 turned = turnedAboutZ(program, activeRotation(state));
    Vec3 machine;
    for (int axis = 0; axis < 3; ++axis)
        machine[axis] = origin[axis] + turned[axis];
    return machine;
}

// Where the block's axis words send the tool; an axis without a word stays. A tool length that
// G43, G44 or G49 changed since Z last moved is taken up by this Z move, in G90 and G91 alike.
// In a turned work system (LinuxCNC), X and Y are read along its turned axes.
//   G90, G54 Z = -83.219, tool length 0:  "Z5." -> -78.219      G91 from there:  "Z-1." -> -79.219
Vec3 targetOf(const BlockWords& words, const MachineState& state) {
    if (activeRotation(state) != 0.0) {
        Vec3 program = programPosition(state);
        for (int axis = 0; axis < 3; ++axis) {
            if (!words[kAxisLetters[axis]].present) continue;
            const double value = axisValue(words, axis, state);
            program[axis] = state.incremental ? program[axis] + value : value;
        }
        Vec3 target = machinePosition(program, state);
        for (int axis = 0; axis < 3; ++axis) {
            if (!words[kAxisLetters[axis]].present && axis == 2) target[axis] = state.machine[axis];
        }
        if (words['Z'].present) target[2] += state.activeLength - state.appliedLength;
        return target;
    }
    const Vec3 origin = programOrigin(state);
    Vec3 target = state.machine;
    for (int axis = 0; axis < 3; ++axis) {
        if (!words[kAxisLetters[axis]].present) continue;
        const double base = state.incremental ? state.machine[axis] : origin[axis];
        target[axis] = base + axisValue(words, axis, state);
        if (axis == 2) target[axis] += state.activeLength - state.appliedLength;
    }
    return target;
}

// The machine coordinate of a program position on `axis`, as an absolute axis word would reach it.
//   G54 X = -211.417:  X10. -> -201.417
double machineCoordinate(double value, int axis, const MachineState& state) {
    double machine = programOrigin(state)[axis] + value * unitFactor(state);
    if (axis == 2) machine += state.activeLength - state.appliedLength;
    return machine;
}

void takeUpToolLength(const BlockWords& words, MachineState& state) {
    if (words['Z'].present) state.appliedLength = state.activeLength;
}

void addMotion(MotionQueue& queue, const Motion& motion) {
    queue.motions.push_back(motion);
    ++queue.made;
}

void addMove(MotionKind kind, const Vec3& target, const Extra& extraTarget, MachineState& state,
             MotionQueue& queue) {
    Motion& motion = queue.motions.emplace_back();
    ++queue.made;
    motion.kind = kind;
    motion.start = state.machine;
    motion.end = target;
    state.machine = target;
    if (state.extraUsed) {
        motion.extraStart = state.extra;
        motion.extraEnd = extraTarget;
        motion.others = true;
        state.extra = extraTarget;
    }
}

void addMove(MotionKind kind, const Vec3& target, MachineState& state, MotionQueue& queue) {
    addMove(kind, target, state.extra, state, queue);
}

// G43, G44 take the length of register H; without H, a Fanuc-style control takes the last H
// and LinuxCNC the tool in the spindle (not a T selected since the last M6). G49 cancels. A
// Fanuc-style control takes the change up with the next Z move, in G91 too; LinuxCNC shifts the
// coordinates at once, so that a G91 move then goes exactly its distance.
//   T1 M6, T2, G43:  Fanuc H0 (none given)    LinuxCNC the length of tool 1
void applyToolLength(GCode code, const BlockWords& words, MachineState& state,
                     BlockEvents& events) {
    if (code == GCode::G49) {
        state.activeLength = 0.0;
    } else {
        const bool hasH = words['H'].present;
        const int reg = hasH                              ? wholeNumber(words['H'].value)
                        : state.control == Control::Fanuc ? state.lengthRegister
                                                          : state.spindleTool;
        if (reg == 0 && !hasH) addNote(events, NoteKind::ToolLengthUnknown);
        const double length = toolLength(reg);
        state.activeLength = code == GCode::G44 ? -length : length;
    }
    if (state.control == Control::LinuxCnc) state.appliedLength = state.activeLength;
}

void selectWorkOffset(GCode code, const BlockWords& words, MachineState& state,
                      BlockEvents& events) {
    int index = (tenthsOf(code) - tenthsOf(GCode::G54)) / 10;  // G54 -> 0 .. G59 -> 5
    if (code >= GCode::G59_1 && code <= GCode::G59_3) {  // LinuxCNC only: the others refuse them
        index = kFanucWorkOffsets + tenthsOf(code) - tenthsOf(GCode::G59_1);  // G59.1 -> 6
    } else if (code == GCode::G54_1) {
        const int p = words['P'].present ? wholeNumber(words['P'].value) : 0;
        if (p < 1 || p > kExtendedOffsets) {
            addNote(events, NoteKind::ExtendedOffsetUnknown);
            return;
        }
        index = kWorkOffsets + p - 1;
    }
    if (index != state.workOffset) events.newWorkOffset = code;
    state.workOffset = index;
}

void selectCompensation(GCode code, MachineState& state, BlockEvents& events) {
    state.compensation = code == GCode::G41   ? CutterCompensation::Left
                         : code == GCode::G42 ? CutterCompensation::Right
                                              : CutterCompensation::Off;
    if (code != GCode::G40) addNote(events, NoteKind::CutterCompensation, tenthsOf(code));
}

void applyModalCodes(const ControlCodes& codes, const BlockWords& words, MachineState& state,
                     BlockEvents& events) {
    if (codes.plane) {
        state.plane = codes.plane == GCode::G17   ? Plane::XY
                      : codes.plane == GCode::G18 ? Plane::ZX
                                                  : Plane::YZ;
    }
    if (codes.units) state.inch = codes.units == GCode::G20;
    if (words['T'].present) state.toolNumber = wholeNumber(words['T'].value);
    if (codes.toolChange) state.spindleTool = state.toolNumber;
    if (words['H'].present) state.lengthRegister = wholeNumber(words['H'].value);
    if (codes.length) {
        applyToolLength(*codes.length, words, state, events);
        events.lengthChange = codes.length;
    }
    if (codes.workSystem) selectWorkOffset(*codes.workSystem, words, state, events);
    if (codes.distance) {
        state.incremental = codes.distance == GCode::G91;
        state.chosenIncremental |= state.incremental;
        state.chosenDistance = true;
    }
    if (codes.retract) state.retractToR = codes.retract == GCode::G99;
    if (codes.arcCentres) state.absoluteArcCentres = codes.arcCentres == GCode::G90_1;
    if (words['D'].present) {
        state.radiusRegister = wholeNumber(words['D'].value);
        state.radiusGiven = true;
    }
    if (codes.compensation) selectCompensation(*codes.compensation, state, events);
}

// Whether the block reads or moves the tool's position. G10 L2 and G52 set their values as
// written, and the modal codes only change how later positions are meant.
bool needsPosition(const BlockWords& words, const ControlCodes& codes, Control control) {
    // G10 L20 reads where the tool stands on LinuxCNC; on a Fanuc-style control it sets G54.1 Pn
    // as written, as L2 sets a work offset.
    const bool offsetFromTool =
        codes.axisUser == GCode::G10 && words['L'].value == 20.0 && control == Control::LinuxCnc;
    constexpr std::uint32_t kPositionWords =
        kAxisMask | letterBit('I') | letterBit('J') | letterBit('K') | letterBit('R');
    if ((words.letterMask & kPositionWords) != 0) {
        const double l = words['L'].value;
        const bool setsValues = codes.axisUser == GCode::G52 ||
                                (codes.axisUser == GCode::G10 && l == 2.0) ||
                                (codes.axisUser == GCode::G10 && l == 20.0 && !offsetFromTool);
        if (!setsValues) return true;
    }
    const bool readsPosition = codes.axisUser == GCode::G28 || codes.axisUser == GCode::G30 ||
                               codes.axisUser == GCode::G92 || offsetFromTool;
    return readsPosition || (codes.motion && isDrillingCycle(*codes.motion));
}

// Puts the tool at the start point when the program first needs a position. The tool stands
// there from power-on, so the start point lies in the initial frame: G54 (as at power-on: a G10
// that changes it places the tool first), no G52 or G92 shift, no tool length; only its numbers
// are read in the program's units by then. A G52, G92, work offset or tool length the program
// sets before it moves changes where later positions lie, not where the tool stands.
void placeTool(MachineState& state) {
    if (state.placed) return;
    state.machine = toolPosition(state);
    state.placed = true;
}

// G28, G30: at rapid through the intermediate point the axis words give (G90 or G91 as in force),
// then to the reference point on those axes; without axis words, every axis straight there.
void returnToReference(GCode code, const BlockWords& words, MachineState& state, MotionQueue& queue,
                       BlockEvents& events) {
    const int which = code == GCode::G30 ? 1 : 0;
    events.referenceReturn = code;
    if (which == 1 && words['P'].present && wholeNumber(words['P'].value) != 2) {
        addNote(events, NoteKind::OtherReference, wholeNumber(words['P'].value));
    }
    const Vec3 reference = referencePoint(which);
    if (!hasAxisWords(words)) {
        // LinuxCNC sends every axis home; a Fanuc-style control moves only the axes named.
        if (state.control == Control::LinuxCnc)
            addMove(MotionKind::Rapid, reference, Extra{}, state, queue);
        return;
    }
    addMove(MotionKind::Rapid, targetOf(words, state), extraTargetOf(words, state), state, queue);
    takeUpToolLength(words, state);
    Vec3 target = state.machine;
    for (int axis = 0; axis < 3; ++axis) {
        if (words[kAxisLetters[axis]].present) target[axis] = reference[axis];
    }
    Extra home = state.extra;  // the other axes' reference points lie at 0
    for (int i = 0; i < 6; ++i) {
        if (words[kExtraLetters[i]].present) home[static_cast<std::size_t>(i)] = 0.0;
    }
    addMove(MotionKind::Rapid, target, home, state, queue);
}

// G92: the G92 shift makes the tool's program position read as the axis words say.
void shiftToCurrent(const BlockWords& words, MachineState& state, BlockEvents& events) {
    events.shift = GCode::G92;
    if (!hasAxisWords(words)) addNote(events, NoteKind::ShiftWithoutAxes);
    const Vec3 program = programPosition(state);
    for (int axis = 0; axis < 3; ++axis) {
        if (!words[kAxisLetters[axis]].present) continue;
        state.g92Shift[axis] += program[axis] - axisValue(words, axis, state);
    }
    state.g92Stored = state.g92Shift;
}

// G52 shifts the coordinates by the axis words' values. LinuxCNC keeps it in the G92 shift, which
// it sets on the axes named (so that a G92 after it adds to it, and a G52 after a G92 replaces it).
//   LinuxCNC, G92 shift X3: "G52 Y2" -> X3 Y2;  "G52 X5" -> X5
void setLocalShift(const BlockWords& words, MachineState& state, BlockEvents& events) {
    events.shift = GCode::G52;
    Vec3& shift = state.control == Control::LinuxCnc ? state.g92Shift : state.localShift;
    for (int axis = 0; axis < 3; ++axis) {
        if (words[kAxisLetters[axis]].present) shift[axis] = axisValue(words, axis, state);
    }
    if (state.control == Control::LinuxCnc) state.g92Stored = state.g92Shift;
}

// A work offset's value on one axis as G10 L2 (or L20 on a Fanuc-style control) writes it: the
// value itself, and on a Fanuc-style control in G91 the value added to the offset. LinuxCNC sets
// it as written in G91 too.
//   offset -231.417, G91 G10 L2 P1 X10.:  Fanuc -221.417    LinuxCNC 10
void setOffsetValue(double& offset, double value, const MachineState& state) {
    offset = state.control == Control::Fanuc && state.incremental ? offset + value : value;
}

// G10 L20 Pn on a Fanuc-style control: additional work offset G54.1 Pn takes the axis words'
// values. False when P names none.
bool setExtendedOffset(const BlockWords& words, MachineState& state, BlockEvents& events) {
    const int p = words['P'].present ? wholeNumber(words['P'].value) : 0;
    if (p < 1 || p > kExtendedOffsets) return false;
    events.offsetSetting = 20;
    for (int axis = 0; axis < 3; ++axis) {
        if (words[kAxisLetters[axis]].present)
            setOffsetValue(state.extendedOffsets[p - 1][axis], axisValue(words, axis, state),
                           state);
    }
    return true;
}

// G10 L2 Pn: the offset takes the axis words' values. G10 L20 Pn (LinuxCNC): the offset is set so
// that the tool's program position in that system reads as the axis words say. P0 is the offset
// in force; P7 to P9 are G59.1 to G59.3 on LinuxCNC. An R rotates the coordinates on LinuxCNC,
// which is not modelled.
void setWorkOffset(const BlockWords& words, MachineState& state, BlockEvents& events) {
    const int l = words['L'].present ? wholeNumber(words['L'].value) : 0;
    if (l != 2 && l != 20) {
        addNote(events, NoteKind::OffsetSettingUnknown, l);
        return;
    }
    const bool turns = l == 2 && words['R'].present;
    if (turns && state.control == Control::Fanuc) addNote(events, NoteKind::OffsetRotation);
    const int p = words['P'].present ? wholeNumber(words['P'].value) : 0;
    if (l == 20 && state.control == Control::Fanuc) {
        if (!setExtendedOffset(words, state, events))
            addNote(events, NoteKind::OffsetSettingTarget, p);
        return;
    }
    const int index = p == 0 ? state.workOffset : p - 1;
    const int count = state.control == Control::Fanuc ? kFanucWorkOffsets : kWorkOffsets;
    if (index < 0 || index >= count) {
        addNote(events, NoteKind::OffsetSettingTarget, p);
        return;
    }
    if (l == 20 && state.rotations[index] != 0.0) {
        addNote(events, NoteKind::OffsetRotation);
        return;
    }
    events.offsetSetting = l;
    if (index == 0) placeTool(state);
    if (turns && state.control == Control::LinuxCnc) state.rotations[index] = words['R'].value;
    Vec3& offset = state.workOffsets[index];
    for (int axis = 0; axis < 3; ++axis) {
        if (!words[kAxisLetters[axis]].present) continue;
        const double value = axisValue(words, axis, state);
        if (l == 2) {
            setOffsetValue(offset[axis], value, state);
        } else {
            const double length = axis == 2 ? state.appliedLength : 0.0;
            offset[axis] = state.machine[axis] - state.localShift[axis] - state.g92Shift[axis] -
                           length - value;
        }
    }
}

// G4, G10, G28, G30, G52, G92, G92.1. True when one of them took the block's axis words.
bool runNonModal(const ControlCodes& codes, const BlockWords& words, MachineState& state,
                 MotionQueue& queue, BlockEvents& events) {
    if (codes.clearShift) {  // G92.1; LinuxCNC keeps G52 in the G92 shift, so it goes too
        state.g92Shift = Vec3{};
        state.g92Stored = Vec3{};
    }
    if (codes.suspendShift) state.g92Shift = Vec3{};           // G92.2 (LinuxCNC)
    if (codes.restoreShift) state.g92Shift = state.g92Stored;  // G92.3 (LinuxCNC)
    if (!codes.axisUser) {
        if (!codes.dwell) return false;
        events.dwellWithX = words['X'].present;
        return true;
    }
    // G92, G52 and G10 set no shifts or offsets of the other axes here.
    if (*codes.axisUser != GCode::G28 && *codes.axisUser != GCode::G30 && hasExtraWords(words)) {
        for (char letter : kExtraLetters) {
            if (words[letter].present) addNote(events, NoteKind::AxisNotModelled, letter);
        }
    }
    switch (*codes.axisUser) {
        case GCode::G28:
        case GCode::G30:
            returnToReference(*codes.axisUser, words, state, queue, events);
            break;
        case GCode::G92:
            shiftToCurrent(words, state, events);
            break;
        case GCode::G52:
            setLocalShift(words, state, events);
            break;
        default:
            setWorkOffset(words, state, events);
            break;
    }
    if (codes.motion && hasAxisWords(words)) {
        addNote(events, NoteKind::AxisWordsShared, tenthsOf(*codes.axisUser));
    }
    return true;
}

// G80 ends a cycle mode and returns to the G0, G1, G2 or G3 that was in force before it; on
// LinuxCNC it leaves no motion mode in force.
void cancelCycle(MachineState& state) {
    if (state.control == Control::LinuxCnc) {
        state.motion = MoveMode::None;
    } else if (state.motion == MoveMode::Cycle) {
        state.motion = state.motionBeforeCycle;
    }
    state.cycle = CycleWords{};
}

void setMoveMode(GCode code, MachineState& state) {
    if (isDrillingCycle(code)) {
        if (state.motion != MoveMode::Cycle) {
            state.motionBeforeCycle = state.motion;
            state.cycle = CycleWords{};
            state.cycle.initialLevel = state.machine[2];
        }
        state.cycle.code = code;
        state.motion = MoveMode::Cycle;
        return;
    }
    if (state.motion == MoveMode::Cycle) state.cycle = CycleWords{};
    state.motion = code == GCode::G0   ? MoveMode::Rapid
                   : code == GCode::G1 ? MoveMode::Feed
                   : code == GCode::G2 ? MoveMode::ArcClockwise
                                       : MoveMode::ArcCounterClockwise;
}

void moveInMachineCoordinates(const BlockWords& words, MachineState& state, MotionQueue& queue,
                              BlockEvents& events) {
    const bool straight = state.motion == MoveMode::Rapid || state.motion == MoveMode::Feed;
    if (!straight) addNote(events, NoteKind::MachineMoveMode);
    Vec3 target = state.machine;
    for (int axis = 0; axis < 3; ++axis) {
        if (words[kAxisLetters[axis]].present) target[axis] = axisValue(words, axis, state);
    }
    const bool incremental = state.incremental;
    state.incremental = false;  // the other axes have no offsets: in G53 too a position
    const Extra extraTarget = extraTargetOf(words, state);
    state.incremental = incremental;
    const MotionKind kind = state.motion == MoveMode::Feed ? MotionKind::Feed : MotionKind::Rapid;
    addMove(kind, target, extraTarget, state, queue);
    queue.motions.back().machineIncremental = state.incremental;
    events.machineMove = true;
}

void moveStraight(MotionKind kind, const BlockWords& words, MachineState& state, MotionQueue& queue,
                  BlockEvents& events) {
    if (hasExtraWords(words)) {
        addMove(kind, targetOf(words, state), extraTargetOf(words, state), state, queue);
    } else {
        addMove(kind, targetOf(words, state), state.extra, state, queue);
    }
    takeUpToolLength(words, state);
    events.axisMove = true;
    events.absoluteAxisMove = !state.incremental;
}

// G2/G3 P on LinuxCNC: the number of turns. Each turn beyond the first is a full circle about the
// centre, run before the arc itself; a helix rises evenly over all of them, so each full turn
// takes its share of the rise and the arc the rest. P below 1 is not modelled; a Fanuc-style
// control has no turn count.
//   from X0 about X10, G2 X20. I10. P3 -> two full circles, then the half circle to X20
//   ... with Z-5.: the circles end at Z-2. and Z-4., the half circle at Z-5.
void addExtraTurns(const BlockWords& words, Motion& arc, const MachineState& state,
                   MotionQueue& queue, BlockEvents& events) {
    if (state.control != Control::LinuxCnc || !words['P'].present || !isArc(arc.kind)) return;
    const int turns = wholeNumber(words['P'].value);
    if (turns < 1 || turns > kMaxRepeats) {
        addNote(events, NoteKind::ArcTurns, turns);
        return;
    }
    const PlaneAxes axes = axesOf(arc.plane);
    const double fullTurn = 2.0 * std::acos(-1.0);
    const double sweep = sweepOf(arc, axes);
    const double rise = (arc.end[axes.across] - arc.start[axes.across]) * fullTurn /
                        (sweep + fullTurn * (turns - 1));
    // The other axes move evenly over all the turns, as the helix rises.
    const double share = fullTurn / (sweep + fullTurn * (turns - 1));
    Motion circle = arc;
    for (int i = 1; i < turns; ++i) {
        circle.end = circle.start;
        circle.end[axes.across] += rise;
        for (std::size_t k = 0; k < circle.extraEnd.size(); ++k)
            circle.extraEnd[k] =
                circle.extraStart[k] + (arc.extraEnd[k] - arc.extraStart[k]) * share;
        addMotion(queue, circle);
        circle.start = circle.end;
        circle.extraStart = circle.extraEnd;
        circle.centre[axes.across] = circle.start[axes.across];
    }
    arc.start = circle.start;
    arc.extraStart = circle.extraStart;
    arc.centre = circle.centre;
}

// The centre of an arc in a turned work system (LinuxCNC), from I and J along its turned axes:
// from the arc's start, or as a program position in G90.1 (both words needed). An arc in G18 or
// G19 there is not modelled.
void turnedCentre(const BlockWords& words, Motion& arc, const MachineState& state,
                  BlockEvents& events) {
    arc.centre = arc.start;
    if (arc.plane != Plane::XY) {
        addNote(events, NoteKind::OffsetRotation);
        return;
    }
    const double unit = unitFactor(state);
    const Vec3 written = {words['I'].value * unit, words['J'].value * unit, 0.0};
    if (!state.absoluteArcCentres) {
        const Vec3 step = turnedAboutZ(written, activeRotation(state));
        arc.centre[0] += step[0];
        arc.centre[1] += step[1];
        return;
    }
    if (!words['I'].present || !words['J'].present) {
        addNote(events, NoteKind::CentreWordMissing);
        arc.kind = MotionKind::Feed;
        return;
    }
    const Vec3 centre = machinePosition(written, state);
    arc.centre[0] = centre[0];
    arc.centre[1] = centre[1];
}

// G2, G3: the centre from R; in G90.1 the plane's two centre words are its position (both are
// needed); in G91.1 they are measured from the arc's start (a missing one is 0). Without either, or
// with an R that fixes no circle, a straight feed.
void moveOnArc(const BlockWords& words, MachineState& state, MotionQueue& queue,
               BlockEvents& events) {
    const double unit = unitFactor(state);
    const bool clockwise = state.motion == MoveMode::ArcClockwise;
    Motion arc;
    arc.kind = clockwise ? MotionKind::ArcClockwise : MotionKind::ArcCounterClockwise;
    arc.plane = state.plane;
    arc.start = state.machine;
    arc.end = targetOf(words, state);
    arc.extraStart = state.extra;
    arc.extraEnd = extraTargetOf(words, state);
    arc.others = state.extraUsed;
    const PlaneAxes axes = axesOf(state.plane);
    const LetterWord& first = words[axes.firstCentre];
    const LetterWord& second = words[axes.secondCentre];
    if (words['R'].present) {
        const RadiusFit fit = centreFromRadius(arc.start, arc.end, words['R'].value * unit,
                                               clockwise, state.plane, arc.centre);
        if (fit == RadiusFit::TooShort) addNote(events, NoteKind::ArcRadiusShort);
        if (fit == RadiusFit::Closed) {
            addNote(events, NoteKind::ArcRadiusClosed);
            arc.kind = MotionKind::Feed;
        }
    } else if (activeRotation(state) != 0.0 && (first.present || second.present)) {
        turnedCentre(words, arc, state, events);
    } else if (state.absoluteArcCentres) {
        arc.centre = arc.start;
        if (first.present && second.present) {
            arc.centre[axes.first] = machineCoordinate(first.value, axes.first, state);
            arc.centre[axes.second] = machineCoordinate(second.value, axes.second, state);
        } else {
            addNote(events, NoteKind::CentreWordMissing);
            arc.kind = MotionKind::Feed;
        }
    } else if (first.present || second.present) {
        arc.centre = arc.start;
        if (first.present) arc.centre[axes.first] += first.value * unit;
        if (second.present) arc.centre[axes.second] += second.value * unit;
    } else {
        addNote(events, NoteKind::ArcWithoutCentre);
        arc.kind = MotionKind::Feed;
    }
    const double along = (arc.end[axes.first] - arc.start[axes.first]) / unit;
    const double up = (arc.end[axes.second] - arc.start[axes.second]) / unit;
    const double chord = std::sqrt(along * along + up * up);
    if (isArc(arc.kind) && chord > kPointNoise && std::fabs(along) < 0.0005 &&
        std::fabs(up) < 0.0005) {
        events.tinyArc = chord;
    }
    addExtraTurns(words, arc, state, queue, events);
    addMotion(queue, arc);
    state.machine = arc.end;
    state.extra = arc.extraEnd;
    takeUpToolLength(words, state);
    events.arc = isArc(arc.kind);
    events.axisMove = hasAxisWords(words);
    events.absoluteAxisMove = hasAxisWords(words) && !state.incremental;
}

void takeCycleWords(const BlockWords& words, MachineState& state) {
    const double unit = unitFactor(state);
    CycleWords& cycle = state.cycle;
    if (words['R'].present) {
        cycle.r = words['R'].value * unit;
        cycle.hasR = true;
    }
    if (words['Z'].present) {
        cycle.z = words['Z'].value * unit;
        cycle.hasZ = true;
    }
    if (words['Q'].present) {
        cycle.q = words['Q'].value * unit;
        cycle.hasQ = true;
    }
}

// The R plane, the bottom and the clear level of the cycle in force. In G90, R and Z are levels
// in program coordinates; in G91, R is the distance from the initial level and Z the distance
// from the R plane. A tool length not yet taken up is taken up by the hole's first Z move, and
// the initial level, a Z of the program, moves with it.
//   initial level 10, G90 "R2. Z-5." -> R 2, bottom -5;   G91 "R-8. Z-7." -> R 2, bottom -5
HoleLevels levelsOf(const MachineState& state, BlockEvents& events) {
    const CycleWords& cycle = state.cycle;
    const double pending = state.activeLength - state.appliedLength;
    const double originZ = programOrigin(state)[2] + pending;
    const double initial = cycle.initialLevel + pending;
    HoleLevels levels;
    levels.code = cycle.code;
    if (!cycle.hasR) addNote(events, NoteKind::CycleWithoutR);
    levels.r = !cycle.hasR ? initial : state.incremental ? initial + cycle.r : originZ + cycle.r;
    levels.bottom = state.incremental ? levels.r + cycle.z : originZ + cycle.z;
    levels.clear = state.retractToR ? levels.r : std::max(initial, levels.r);
    const bool pecking = cycle.code == GCode::G73 || cycle.code == GCode::G83;
    if (pecking && !(cycle.hasQ && cycle.q > 0.0)) {
        addNote(events, NoteKind::CycleWithoutPeck, tenthsOf(cycle.code));
    }
    levels.peck = pecking && cycle.hasQ && cycle.q > 0.0 ? cycle.q : 0.0;
    if (cycle.code == GCode::G87 || cycle.code == GCode::G88) {
        addNote(events, NoteKind::CycleSimplified, tenthsOf(cycle.code));
    }
    return levels;
}

int repeatCount(const BlockWords& words, BlockEvents& events) {
    if (!words['L'].present) return 1;
    const int count = wholeNumber(words['L'].value);
    if (count < 0 || count > kMaxRepeats) addNote(events, NoteKind::RepeatsCapped);
    return std::clamp(count, 0, kMaxRepeats);
}

// A cycle block with axis words: its holes, L of them (1 without L). In G90 every repeat drills
// the same spot; in G91 each hole lies the X and Y distances beyond the one before.
void startHoles(const BlockWords& words, MachineState& state, MotionQueue& queue,
                BlockEvents& events) {
    if (!state.cycle.hasZ) {
        addNote(events, NoteKind::CycleWithoutZ);
        Vec3 target = targetOf(words, state);
        target[2] = state.machine[2];
        addMove(MotionKind::Rapid, target, state, queue);
        return;
    }
    HoleRepeat& holes = queue.holes;
    holes.levels = levelsOf(state, events);
    holes.left = repeatCount(words, events);
    const Vec3 target = targetOf(words, state);
    holes.x = state.incremental ? state.machine[0] : target[0];
    holes.y = state.incremental ? state.machine[1] : target[1];
    holes.stepX = state.incremental ? target[0] - state.machine[0] : 0.0;
    holes.stepY = state.incremental ? target[1] - state.machine[1] : 0.0;
    state.cycle.initialLevel += state.activeLength - state.appliedLength;
    state.appliedLength = state.activeLength;
    events.cycleHole = true;
    events.axisMove = true;
    events.absoluteAxisMove = !state.incremental;
    makeNextHole(state, queue, events);
}

void runMotion(const ControlCodes& codes, const BlockWords& words, MachineState& state,
               MotionQueue& queue, BlockEvents& events, bool axesTaken) {
    if (codes.cancelCycle) cancelCycle(state);
    if (codes.motion) setMoveMode(*codes.motion, state);
    if (axesTaken) return;
    const bool axes = hasAxisWords(words);
    if (codes.machineCoordinates) {
        if (axes) moveInMachineCoordinates(words, state, queue, events);
        return;
    }
    switch (state.motion) {
        case MoveMode::Rapid:
        case MoveMode::Feed:
            if (axes) {
                const bool rapid = state.motion == MoveMode::Rapid;
                moveStraight(rapid ? MotionKind::Rapid : MotionKind::Feed, words, state, queue,
                             events);
            }
            break;
        case MoveMode::ArcClockwise:
        case MoveMode::ArcCounterClockwise: {
            const bool centre = words['I'].present || words['J'].present || words['K'].present ||
                                words['R'].present;
            if (axes || centre) moveOnArc(words, state, queue, events);
            break;
        }
        case MoveMode::Cycle:
            takeCycleWords(words, state);
            for (char letter : kExtraLetters) {
                if (words[letter].present) addNote(events, NoteKind::AxisNotModelled, letter);
            }
            if (axes) startHoles(words, state, queue, events);
            break;
        case MoveMode::None:  // LinuxCNC has stopped at axis words here already
            break;
    }
}

// The motion mode the block's axis words move the tool by: the block's own motion code, else the
// one in force (none on LinuxCNC after G80 in the block).
MoveMode blockMoveMode(const ControlCodes& codes, const MachineState& state) {
    if (codes.motion) {
        const GCode code = *codes.motion;
        if (isDrillingCycle(code)) return MoveMode::Cycle;
        return code == GCode::G0   ? MoveMode::Rapid
               : code == GCode::G1 ? MoveMode::Feed
               : code == GCode::G2 ? MoveMode::ArcClockwise
                                   : MoveMode::ArcCounterClockwise;
    }
    if (codes.cancelCycle) return MoveMode::None;
    return state.motion;
}

// Why LinuxCNC stops at a block before it does anything, beyond two codes of one group and a word
// given twice: G4 without P, G53 in G91, axis words that no code uses, a feed move before any F, a
// canned cycle without R or Z or with its R below its Z. None when it runs the block.
std::optional<NoteEvent> linuxCncStop(const ControlCodes& codes, const BlockWords& words,
                                      const MachineState& state) {
    const auto stop = [](StopReason reason) { return NoteEvent{NoteKind::ControlStops, reason}; };
    if (codes.dwell && !words['P'].present) return stop(kDwellWithoutP);
    if (codes.surfaceSpeed && !words['S'].present) return stop(kSurfaceSpeedWithoutS);
    const bool incremental = codes.distance ? *codes.distance == GCode::G91 : state.incremental;
    if (codes.machineCoordinates && incremental) return stop(kMachineIncremental);
    if (!hasAxisWords(words) || codes.axisUser) return std::nullopt;
    const MoveMode mode = blockMoveMode(codes, state);
    if (mode == MoveMode::None) return stop(kAxisWordsUnused);
    if (codes.machineCoordinates) {
        if (mode != MoveMode::Rapid && mode != MoveMode::Feed) return stop(kAxisWordsUnused);
        return std::nullopt;
    }
    // A feed mode given (G93, G94, G95, even the one in force) takes the feed rate to 0 unless the
    // block gives one; in inverse time (G93) every feed block gives its own.
    const bool blockRate = words['F'].present && words['F'].value != 0.0;
    const int feedMode = codes.feedMode != 0 ? codes.feedMode : state.feedMode;
    const double rate = codes.feedMode != 0 || feedMode == 930 ? 0.0 : state.feedRate;
    if (rate == 0.0 && !blockRate && mode != MoveMode::Rapid) return stop(kFeedRateZero);
    const double speed = words['S'].present ? words['S'].value : state.spindleSpeed;
    if (feedMode == 950 && speed == 0.0 && mode != MoveMode::Rapid) return stop(kFeedPerTurnStill);
    if (mode != MoveMode::Cycle) return std::nullopt;
    // R and Z are kept from block to block within a cycle mode, and forgotten when one begins.
    const bool kept = state.motion == MoveMode::Cycle;
    const bool hasR = words['R'].present || (kept && state.cycle.hasR);
    const bool hasZ = words['Z'].present || (kept && state.cycle.hasZ);
    if (!hasR) return stop(kCycleWithoutR);
    if (!hasZ) return stop(kCycleWithoutZ);
    const double unit = unitFactor(state);
    const double r = words['R'].present ? words['R'].value * unit : state.cycle.r;
    const double z = words['Z'].present ? words['Z'].value * unit : state.cycle.z;
    // In G91 the bottom lies Z below R.
    if (incremental ? z > 0.0 : r < z) return stop(kCycleRBelowZ);
    return std::nullopt;
}

// A Fanuc-style control takes the last of two codes of one group, or of a word given twice;
// LinuxCNC stops at the block, and what a program does from there is not followed.
void noteRefusedBlock(BlockEvents& events) {
    for (int i = 0; i < events.noteCount; ++i) {
        const NoteKind kind = events.notes[i].kind;
        if (kind == NoteKind::TwoCodesOneGroup || kind == NoteKind::RepeatedWord) {
            addNote(events, NoteKind::BlockRefused);
            return;
        }
    }
}

void noteReadProblem(const BlockWords& words, BlockEvents& events) {
    switch (words.problem) {
        case ReadProblem::MacroText:
            addNote(events, NoteKind::MacroText);
            break;
        case ReadProblem::LetterAlone:
            addNote(events, NoteKind::LetterAlone, words.problemLetter);
            break;
        case ReadProblem::NumberTooLarge:
            addNote(events, NoteKind::NumberTooLarge, words.problemLetter);
            break;
        case ReadProblem::None:
            break;
    }
}

}  // namespace

void runBlock(const BlockWords& words, MachineState& state, MotionQueue& queue,
              BlockEvents& events) {
    queue.motions.clear();
    queue.next = 0;
    queue.holes = HoleRepeat{};
    queue.made = 0;
    events.clear();
    if (words.strangeChar != 0) addNote(events, NoteKind::StrangeCharacter, words.strangeChar);
    if (words.problem != ReadProblem::None) {
        noteReadProblem(words, events);
        return;
    }
    if (words.percentLine) {
        state.ended |= state.begun;
        state.tapeOpened |= !state.begun;
    }
    if (!words.hasWords) return;
    state.begun = true;
    const ControlCodes codes = sortCodes(words, state.control, events);
    if (state.control == Control::LinuxCnc) {
        noteRefusedBlock(events);
        if (const auto stop = linuxCncStop(codes, words, state)) {
            addNote(events, stop->kind, stop->code);
        }
    }
    for (int i = 0; i < events.noteCount; ++i) {
        if (!stopsControl(events.notes[i])) continue;
        state.ended = true;  // the control stops here, before the block does anything
        return;
    }
    if (codes.feedMode != 0) {
        state.feedMode = codes.feedMode;
        state.feedRate = 0.0;
    }
    if (words['F'].present) state.feedRate = words['F'].value;
    if (words['S'].present) state.spindleSpeed = words['S'].value;
    applyModalCodes(codes, words, state, events);
    if (needsPosition(words, codes, state.control)) placeTool(state);
    const bool axesTaken = runNonModal(codes, words, state, queue, events);
    runMotion(codes, words, state, queue, events, axesTaken);
    if (codes.end) state.ended = true;
    // LinuxCNC ends a main program at M99; a Fanuc-style control runs it again from its start,
    // or goes back to the caller of a subprogram, where the tool stands wherever it was left.
    if (codes.returns && state.control == Control::Fanuc) addNote(events, NoteKind::ProgramRepeats);
}

bool makeNextHole(MachineState& state, MotionQueue& queue, BlockEvents& events) {
    HoleRepeat& holes = queue.holes;
    if (holes.left <= 0) return false;
    if (queue.made >= kMaxMotionsPerBlock) {
        holes.left = 0;
        addNote(events, NoteKind::MotionsCapped);
        return false;
    }
    --holes.left;
    holes.x += holes.stepX;
    holes.y += holes.stepY;
    queue.motions.clear();
    queue.next = 0;
    Vec3 at = state.machine;
    if (!appendHoleSteps(holes.x, holes.y, holes.levels, at, queue.motions)) {
        addNote(events, NoteKind::PecksCapped);
    }
    for (Motion& step : queue.motions) {
        step.extraStart = step.extraEnd = state.extra;
        step.others = state.extraUsed;
    }
    queue.made += static_cast<long>(queue.motions.size());
    state.machine = at;
    return true;
}
