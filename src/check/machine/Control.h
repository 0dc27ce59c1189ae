#pragma once

#include <cstdint>

// The two ways a mill control may read the codes on which controls disagree. A check runs each
// one asked for; the paths agree only when they agree on every one.
//   Fanuc:     a tool length change (G43, G44, G49) is taken up by the next Z move, in G91 too;
//              G43 without H takes the last H; G28 without axis words moves nothing; G92.1 clears
//              the G92 shift only; G10 L20 Pn sets additional work offset G54.1 Pn; G2/G3 P is
//              no turn count; G59.1 to G59.3 are no work systems.
//   LinuxCnc:  a tool length change shifts the coordinates at once, so a G91 move goes exactly
//              its distance; G43 without H takes the tool in the spindle (the last M6); G28
//              without axis words sends every axis home; G92.1 also clears G52; G10 L20 sets a
//              work offset so that the tool reads as the words say; G2/G3 P is the number of
//              turns; G59.1 to G59.3 are work systems 7 to 9.
enum class Control : std::uint8_t { Fanuc, LinuxCnc };

constexpr int kControls = 2;

inline const char* controlName(Control control) {
    return control == Control::Fanuc ? "fanuc" : "linuxcnc";
}
