#include "check/compare/pathTrace.h"

#include <type_traits>

namespace {

using Record = std::array<float, 4>;  // x, y, z, 1 when a rapid leads there

constexpr float kArcRecord = 2.0f;  // the last float of a record that a TracedArc follows
static_assert(std::is_trivially_copyable_v<TracedArc>, "arcs are traced byte for byte");

// `value` as a float of the trace holds it. Stored in a volatile: GCC 12 at -O2 vectorizes a
// conversion to float and back into none.
double throughFloat(double value) {
    volatile float stored = static_cast<float>(value);
    return stored;
}

}  // namespace

bool writeTracedPoint(std::FILE* file, const Vec3& at, bool rapid) {
    const Record record = {static_cast<float>(at[0]), static_cast<float>(at[1]),
                           static_cast<float>(at[2]), rapid ? 1.0f : 0.0f};
    return std::fwrite(record.data(), sizeof record, 1, file) == 1;
}

bool writeTracedArc(std::FILE* file, const TracedArc& arc) {
    const Record record = {0.0f, 0.0f, 0.0f, kArcRecord};
    return std::fwrite(record.data(), sizeof record, 1, file) == 1 &&
           std::fwrite(&arc, sizeof arc, 1, file) == 1;
}

bool TraceReader::next(Vec3& point, bool& rapid) {
    if (arc_ && piece_ < pieces_ - 1) {
        const Vec3 at = arc_->point(piece_++);
        point = {throughFloat(at[0]), throughFloat(at[1]), throughFloat(at[2])};
        rapid = false;
        return true;
    }
    arc_.reset();
    if (left_ == 0) return false;
    --left_;
    Record record;
    failed_ = std::fread(record.data(), sizeof record, 1, file_) != 1;
    if (failed_) return false;
    if (record[3] == kArcRecord) {
        TracedArc traced;
        failed_ = std::fread(&traced, sizeof traced, 1, file_) != 1 || traced.pieces < 3;
        if (failed_) return false;
        arc_.emplace(traced.motion, traced.figures, traced.pieces);
        piece_ = 1;
        pieces_ = traced.pieces;
        return next(point, rapid);
    }
    point = {record[0], record[1], record[2]};
    rapid = record[3] != 0.0f;
    return true;
}
