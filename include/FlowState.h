#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ModalState.h"
#include "Position.h"

// Why a block was written as it was read instead of being converted. The front end reports how
// many blocks each reason kept, in this order.
enum class KeptReason : std::uint8_t {
    None,         // converted, or copied by the rules every literal program has
    OtherAxes,    // the first position of an axis beyond X, Y and Z
    Parameters,   // a parameter or an expression in an axis or arc word
    Expressions,  // a parameter or an expression beside literal axis words
    UnitChange,   // a G20 or G21 changed the unit, and the axes were anchored anew
    Loops,        // the body of a loop
    Branches,     // a branch, or the blocks a jump passes over
    Bodies,       // a subprogram's body
    Calls,        // a subprogram call, and the modal calls of G66
    Unfollowed,   // the rest of a program after a stretch or call whose distance mode is not known
    JumpsBack,    // a program that may jump back to a block already converted: copied whole
    Count,
};

// How many blocks a reason kept, and the line of the first.
struct KeptCount {
    long blocks = 0;
    long firstLine = 0;
};

// An opening word whose stretch is still being copied.
struct OpenStretch {
    std::string name;        // the O-word's name or the Fanuc loop's number
    int keyword = 0;         // the OKeyword that opened it (a do is closed by its while)
    bool fanuc = false;      // WHILE ... DO, or a body that M99 ends
    bool body = false;       // a subprogram's body: it does not run where it stands
    bool modalCall = false;  // from G66 up to G67
};

// What the conversion learnt of a subprogram's body, for its calls.
struct BodyFacts {
    std::string name;
    bool changes = false;  // it may leave another distance mode, unit or modal state
};

// What the conversion follows of a program's flow between one block and the next.
struct FlowState {
    long line = 0;      // the input line of the block being converted
    bool rest = false;  // the rest of the program is copied as read
    KeptReason restReason = KeptReason::None;

    // The stretch being copied as read: loops, branches, bodies and the blocks a jump passes over.
    std::vector<OpenStretch> open;
    std::string jumpTarget;  // a forward jump's label, while the blocks up to it are copied
    KeptReason stretchReason = KeptReason::None;
    bool stretchBody = false;     // the stretch is a body that does not run where it stands
    bool stretchChanges = false;  // a block in it may change the distance mode or a modal code
    ModalState stretchModal{};    // the modal codes as its blocks set them, in text order
    bool stretchUnits = false;    // a block in it selects a unit

    std::vector<BodyFacts> bodies;  // the bodies read so far
    // The program may run a block already written again from another place (a jump back, M99 in
    // the main program, or a call of a label the conversion has passed): it must be copied whole.
    bool jumpsBack = false;
    std::vector<long> laterLabels;  // labels M97 calls, which must come after the call
    bool mainEnded = false;         // an M2, M30 or M99 ended the main program: an O number that
                                    // follows starts a subprogram
    int units = 0;                  // 20 or 21: the unit stated last; 0 before any or once unknown
    bool moved = false;             // an axis word has been converted or written as read
    bool wroteAbsolute = false;     // a block copied as read left the control in G90: from then on,
                                    // an output in G90 is one a written G90 put there
    std::array<KeptReason, kAxisCount> lostBy{
        KeptReason::None,      KeptReason::None,      KeptReason::None,      KeptReason::OtherAxes,
        KeptReason::OtherAxes, KeptReason::OtherAxes, KeptReason::OtherAxes, KeptReason::OtherAxes,
        KeptReason::OtherAxes};  // why each lost axis is lost
    std::array<KeptCount, static_cast<std::size_t>(KeptReason::Count)> kept{};

    // The blocks are copied as read: the one-pass conversion leaves them alone.
    bool copying() const { return rest || !open.empty() || !jumpTarget.empty(); }
    // Whether the program, once read to its end, must be copied whole instead.
    bool mustCopyWhole() const { return jumpsBack || !jumpTarget.empty() || !laterLabels.empty(); }
};
