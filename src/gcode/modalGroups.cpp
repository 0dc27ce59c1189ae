#include "gcode/modalGroups.h"

namespace {

CodeSort setGroup(std::optional<GCode>& group, GCode code) {
    const bool replaced = group.has_value() && *group != code;
    group = code;
    return replaced ? CodeSort::Replaced : CodeSort::Grouped;
}

CodeSort setFlag(bool& flag) {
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
    if (isDrillingCycle(code)) return setGroup(groups.motion, code);
    switch (code) {
        case GCode::G0:
        case GCode::G1:
        case GCode::G2:
        case GCode::G3:
            return setGroup(groups.motion, code);
        case GCode::G17:
        case GCode::G18:
        case GCode::G19:
            return setGroup(groups.plane, code);
        case GCode::G20:
        case GCode::G21:
            return setGroup(groups.units, code);
        case GCode::G43:
        case GCode::G44:
        case GCode::G49:
            return setGroup(groups.length, code);
        case GCode::G54:
        case GCode::G55:
        case GCode::G56:
        case GCode::G57:
        case GCode::G58:
        case GCode::G59:
        case GCode::G54_1:
        case GCode::G59_1:
        case GCode::G59_2:
        case GCode::G59_3:
            return setGroup(groups.workSystem, code);
        case GCode::G90:
        case GCode::G91:
            return setGroup(groups.distance, code);
        case GCode::G98:
        case GCode::G99:
            return setGroup(groups.retract, code);
        case GCode::G90_1:
        case GCode::G91_1:
            return setGroup(groups.arcCentres, code);
        case GCode::G40:
        case GCode::G41:
        case GCode::G42:
            return setGroup(groups.compensation, code);
        case GCode::G10:
        case GCode::G28:
        case GCode::G30:
        case GCode::G52:
        case GCode::G92:
            return setGroup(groups.axisUser, code);
        case GCode::G80:
            return setFlag(groups.cancelCycle);
        case GCode::G53:
            return setFlag(groups.machineCoordinates);
        case GCode::G92_1:
            return setFlag(groups.clearShift);
        case GCode::G4:
            return setFlag(groups.dwell);
        default:
            return CodeSort::Outside;
    }
}
