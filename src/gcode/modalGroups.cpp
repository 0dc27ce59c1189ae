/*
 * Sorts one G code at a time into a ModalGroups record, so a caller feeds every G word of a block,
 * in order, into the same record. Codes that act on a single block set flags, and codes with a
 * modal group go into that group's slot. Codes with no group, plus G74 and G76, return Outside,
 * and numbers outside the known set return Unknown.
 */
#include "gcode/modalGroups.h"

namespace {

CodeSort setGroup(std::optional<GCode>& group, GCode code) {
    // Setting a code its group already holds counts as Grouped. "G0 G1" returns Replaced and keeps
    // G1, while "G0 G0" stays Grouped.
    const bool replaced = group.has_value() && *group != code;
    group = code;
    return replaced ? CodeSort::Replaced : CodeSort::Grouped;
}

CodeSort setFlag(bool& flag) {
    // A flag set twice still returns Grouped, never Replaced.
    flag = true;
    return CodeSort::Grouped;
}

}  // namespace

bool isDrillingCycle(GCode code) {
    return code == GCode::G73 || (code >= GCode::G81 && code <= GCode::G89);
}

CodeSort sortGCode(int tenths, ModalGroups& groups) {
    const std::optional<GCode> known = gCodeFromTenths(tenths);
    if (!known) return CodeSort::Unknown;
    const GCode code = *known;
    // This check must come before modalGroupOf: that function puts G80 in the Motion group, where
    // it would take the motion slot instead of setting cancelCycle.
    switch (code) {  // the codes that act on their block only
        case GCode::G80:
            return setFlag(groups.cancelCycle);
        case GCode::G53:
            return setFlag(groups.machineCoordinates);
        case GCode::G92_1:
            return setFlag(groups.clearShift);
        case GCode::G4:
            return setFlag(groups.dwell);
        default:
            break;
    }
    switch (modalGroupOf(code)) {
        case ModalGroup::Motion:
            // G74 and G76 are cycles too, but none the control runs: left to the caller.
            if (isCannedCycle(code) && !isDrillingCycle(code)) return CodeSort::Outside;
            return setGroup(groups.motion, code);
        case ModalGroup::Plane:
            return setGroup(groups.plane, code);
        case ModalGroup::Units:
            return setGroup(groups.units, code);
        case ModalGroup::ToolLength:
            return setGroup(groups.length, code);
        case ModalGroup::WorkSystem:
            return setGroup(groups.workSystem, code);
        case ModalGroup::Distance:
            return setGroup(groups.distance, code);
        case ModalGroup::Retract:
            return setGroup(groups.retract, code);
        case ModalGroup::ArcCentres:
            return setGroup(groups.arcCentres, code);
        case ModalGroup::Compensation:
            return setGroup(groups.compensation, code);
        case ModalGroup::AxisUser:
            return setGroup(groups.axisUser, code);
        case ModalGroup::None:
            break;
    }
    // Reached by the codes modalGroupOf puts in no group, such as G65 or G94.
    return CodeSort::Outside;
}
