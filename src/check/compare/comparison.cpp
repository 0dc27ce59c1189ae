#include "check/compare/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "check/compare/lockstep.h"
#include "check/compare/pathTrace.h"
#include "check/path/arcGeometry.h"

static_assert(std::is_trivially_copyable_v<Difference>, "runs are spilled byte for byte");

namespace {

// A rounding to three decimals moves an arc's centre by a few thousandths; a deviation beyond
// this is put down to a hazard that can move the tool anywhere, when the programs have one.
constexpr double kRoundingReach = 0.01;

// The report shows the largest deviation to four decimals; an arc compared whole may raise it by
// no more than this.
constexpr double kDeviationShown = 1e-7;
// How many tolerances long the last piece of a motion compared whole is at least.
constexpr double kLastPiece = 5.0;

// How many pieces of the other path ahead of the last placed point a point is looked for in.
constexpr long kWindow = 4096;
// While the paths are apart: how many pieces ahead of the cursor.
constexpr long kApartWindow = 64;
// How many pieces behind the cursor are kept, to look a point up a little behind it.
constexpr long kBehind = 16;
// A path's points held at most, beyond which the comparison goes on with the direction that keeps
// them; a little under a power of two, so that the rings holding them never double past it.
constexpr long kMaxHeld = 8 * kWindow - 8;

// A queue that is read by position, taken from at the front and added to at the back, in one
// block of storage that doubles when full (a power of two, so a position is found with a mask).
template <typename T>
class Ring {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T& operator[](std::size_t i) { return items_[(head_ + i) & (items_.size() - 1)]; }
    const T& operator[](std::size_t i) const { return items_[(head_ + i) & (items_.size() - 1)]; }
    const T& front() const { return items_[head_]; }
    const T& back() const { return (*this)[count_ - 1]; }
    void push_back(const T& item) {
        if (count_ == items_.size()) grow();
        items_[(head_ + count_) & (items_.size() - 1)] = item;
        ++count_;
    }
    void pop_front() {
        head_ = (head_ + 1) & (items_.size() - 1);
        --count_;
    }
    void pop_back() { --count_; }
    // Adds an item at the back and gives it to be filled in place: it holds whatever its place
    // held before, so the caller sets every member.
    T& take_back() {
        if (count_ == items_.size()) grow();
        T& item = items_[(head_ + count_) & (items_.size() - 1)];
        ++count_;
        return item;
    }

private:
    void grow() {
        std::vector<T> larger(items_.empty() ? 64 : 2 * items_.size());
        for (std::size_t i = 0; i < count_; ++i)
            larger[i] = (*this)[i];
        items_.swap(larger);
        head_ = 0;
    }

    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

// A motion of one program as the comparison holds it: with the arc's figures, into how many chords
// it is cut and its length, worked out once.
struct MotionSlot : PathMotion {
    ArcFigures figures;
    int pieces = 0;
    double length = 0.0;
    double angleWeight = 1.0;  // millimetres a degree of a rotary axis weighs as
};

// A point of a path: the end of one piece, a straight move or a chord of an arc.
struct PathPoint {
    Vec3 point{};
    Extra extra{};        // the other axes, the rotary ones weighed by their slot's angleWeight
    double travel = 0.0;  // the path's length up to here, millimetres
    long motion = 0;      // the motion the piece belongs to, by the program's count
    bool rapid = false;   // the piece that leads here is a rapid
    bool lead = false;    // no piece leads here: the path's first point
    CutterCompensation compensation = CutterCompensation::Off;  // ... and its cutter compensation
    int radiusRegister = 0;
    bool machineIncremental = false;  // ... and whether it is a G53 move given in G91
    bool afterChords = false;  // the last chord but one of an arc taken whole: the chords before
                               // it were never added, and a picture draws them from its motion
};

// Whether two pieces are run alike: both rapids or both feeds, compensated on the same side with
// the same D, and both G53 moves given in G91 or neither.
bool sameRunning(const PathPoint& a, const PathPoint& b) {
    return a.rapid == b.rapid && a.compensation == b.compensation &&
           a.radiusRegister == b.radiusRegister && a.machineIncremental == b.machineIncremental;
}

// Works out what the comparison needs of a motion just read into `slot` (the slot is reused and
// not cleared first: clearing its few hundred bytes cost more than reading a block); `tolerance`
// (program units) gives an arc's chords.
void completeSlot(double tolerance, double angleTolerance, MotionSlot& slot) {
    // A rotary axis's tolerance, in degrees, weighs as much as the tolerance in space.
    slot.angleWeight = std::max(tolerance * slot.unit, 1e-6) / std::max(angleTolerance, 1e-9);
    if (slot.present && isArc(slot.motion.kind)) {
        slot.figures = arcFiguresOf(slot.motion);
        slot.pieces = arcPieces(slot.figures, chordDeviation(tolerance, slot.unit));
        slot.length = arcLength(slot.motion, slot.figures);
    } else {
        slot.figures = ArcFigures{};
        slot.pieces = 0;
        slot.length = 0.0;
    }
}

// One program's path, read as far as the comparison needs it and forgotten behind it.
struct PathStream {
    MotionSource& source;
    double tolerance;       // program units
    double angleTolerance;  // degrees
    bool& extra;            // shared by both paths: a motion of either moves one of the other axes
    PathTrace* trace;
    int side;
    Ring<MotionSlot> motions{};
    long firstMotion = 0;  // the slot number of motions.front()
    Ring<PathPoint> points{};
    long firstPoint = 0;  // the number of points.front()
    bool ended = false;
    bool hasPending = false;  // motions.back() is read from the program, its points not yet added
    std::optional<ArcChords> arc{};  // the arc whose chords are being added, one as each is needed
    long arcMotion = 0;
    int arcPiece = 0;  // its chords added so far
    int arcPieces = 0;
    double arcStart = 0.0;  // the path's length where it starts
    double arcLength = 0.0;
    long lockstepEnd = -1;    // the end of the last motion taken whole, placed as any point
    double travelBase = 0.0;  // the path's length where both paths last stood at a motion's end

    long size() const { return firstPoint + static_cast<long>(points.size()); }
    const PathPoint& point(long i) const {
        return points[static_cast<std::size_t>(i - firstPoint)];
    }
    const MotionSlot& slotOf(const PathPoint& point) const {
        return motions[static_cast<std::size_t>(point.motion - firstMotion)];
    }
};

// The other axes of a motion at `share` of its way, weighed.
Extra weighedExtra(const Motion& motion, double share, double angleWeight) {
    if (!motion.others) return Extra{};
    Extra at;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const double value =
            motion.extraStart[i] + (motion.extraEnd[i] - motion.extraStart[i]) * share;
        at[i] = i < kRotaryAxes ? value * angleWeight : value;
    }
    return at;
}

// Reads the program's next motion into `slot`, and notes for both paths when it moves one of the
// other axes: from then on they are compared in every axis.
void pullInto(PathStream& path, MotionSlot& slot) {
    path.source.next(slot);
    completeSlot(path.tolerance, path.angleTolerance, slot);
    if (!path.extra && slot.present && slot.motion.others &&
        (slot.motion.extraStart != Extra{} || slot.motion.extraEnd != Extra{})) {
        path.extra = true;
    }
}

// How far apart two points lie: in space, and in the other axes once either path moves them.
double gap(const PathPoint& a, const PathPoint& b, bool extra) {
    if (!extra) return distance(a.point, b.point);
    const double space = distance(a.point, b.point);
    double sum = space * space;
    for (std::size_t i = 0; i < a.extra.size(); ++i) {
        const double d = a.extra[i] - b.extra[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The file of the path's trace, made when it is first needed; null when it has failed.
std::FILE* traceFile(PathStream& path) {
    PathTrace* trace = path.trace;
    if (trace->failed) return nullptr;
    if (trace->points[path.side] == nullptr) trace->points[path.side] = std::tmpfile();
    trace->failed = trace->points[path.side] == nullptr;
    return trace->points[path.side];
}

// Counts a record written to the path's trace, or marks the trace failed.
void countRecord(PathStream& path, bool written) {
    if (written) {
        ++path.trace->count[path.side];
    } else {
        path.trace->failed = true;
    }
}

void traceAt(PathStream& path, const Vec3& at, bool rapid) {
    std::FILE* file = traceFile(path);
    if (file == nullptr) return;
    countRecord(path, writeTracedPoint(file, at, rapid));
}

// Traces a point for the picture once the comparison is done with it (a point of a motion taken
// whole may still be taken back), after the chords of its arc that were never added, kept as the
// arc: the picture is the one that placing every point would have traced.
void tracePoint(PathStream& path, const PathPoint& point) {
    if (path.trace == nullptr) return;
    const MotionSlot& slot = path.slotOf(point);
    if (point.afterChords && slot.pieces > 2) {
        std::FILE* file = traceFile(path);
        if (file == nullptr) return;
        countRecord(path, writeTracedArc(file, {slot.motion, slot.figures, slot.pieces}));
    }
    traceAt(path, point.point, point.rapid);
}

// Adds a point; `along` gives the path's length up to it when it ends a chord of an arc (the arc's
// length shared evenly among its chords, so that it is the same however the arc is cut), and is
// negative for the end of a straight piece.
void addPoint(PathStream& path, const Vec3& at, const Extra& extra, long motion, const Motion& made,
              double along = -1.0) {
    PathPoint point;
    point.point = at;
    point.extra = extra;
    point.motion = motion;
    point.rapid = made.kind == MotionKind::Rapid;
    point.compensation = made.compensation;
    point.radiusRegister = made.radiusRegister;
    point.machineIncremental = made.machineIncremental;
    point.lead = path.size() == 0;
    if (!point.lead) {
        const PathPoint& last = path.points.back();
        point.travel = along >= 0.0 ? along : last.travel + distance(last.point, at);
    }
    path.points.push_back(point);
}

// The path's length at the end of chord `piece` of `pieces` of an arc that starts at `start`.
double travelOnArc(double start, double length, int piece, int pieces) {
    return start + length * piece / pieces;
}

// Adds the next chord of the arc being added.
void addChord(PathStream& path) {
    ++path.arcPiece;
    const MotionSlot& slot =
        path.motions[static_cast<std::size_t>(path.arcMotion - path.firstMotion)];
    const double share = static_cast<double>(path.arcPiece) / path.arcPieces;
    addPoint(path, path.arc->point(path.arcPiece),
             weighedExtra(slot.motion, share, slot.angleWeight), path.arcMotion, slot.motion,
             travelOnArc(path.arcStart, path.arcLength, path.arcPiece, path.arcPieces));
    if (path.arcPiece == path.arcPieces) path.arc.reset();
}

// Reads the program's next motion and adds its points (of an arc, the first chord). False once the
// program has none left; a program that makes no motion at all gets one point, where its tool
// stays.
bool readMotion(PathStream& path) {
    if (path.ended) return false;
    if (!path.hasPending) pullInto(path, path.motions.take_back());
    path.hasPending = false;
    const MotionSlot& slot = path.motions.back();
    if (!slot.present) {
        path.ended = true;
        if (path.size() == 0) {
            addPoint(path, slot.position, Extra{}, path.firstMotion, Motion{});
        } else {
            path.motions.pop_back();
        }
        return false;
    }
    const long number = path.firstMotion + static_cast<long>(path.motions.size()) - 1;
    const Motion& motion = slot.motion;
    const Extra start = weighedExtra(motion, 0.0, slot.angleWeight);
    if (path.size() == 0 || distance(path.points.back().point, motion.start) > kPointNoise ||
        path.points.back().extra != start) {
        addPoint(path, motion.start, start, number, motion);
    }
    if (!isArc(motion.kind)) {
        addPoint(path, motion.end, weighedExtra(motion, 1.0, slot.angleWeight), number, motion);
        return true;
    }
    path.arcPieces = slot.pieces;
    path.arc.emplace(motion, slot.figures, path.arcPieces);
    path.arcMotion = number;
    path.arcPiece = 0;
    path.arcStart = path.points.back().travel;
    path.arcLength = slot.length;
    addChord(path);
    return true;
}

// True when point `index` exists, reading the program as far as needed.
bool reach(PathStream& path, long index) {
    while (path.size() <= index) {
        if (path.arc) {
            addChord(path);
        } else if (!readMotion(path)) {
            return path.size() > index;
        }
    }
    return true;
}

// Forgets the points before `keep` (the piece that ends at `keep` stays) and the motions no
// point held refers to.
void forget(PathStream& path, long keep) {
    while (path.firstPoint < keep - 1 && path.points.size() > 1) {
        tracePoint(path, path.points.front());
        path.points.pop_front();
        ++path.firstPoint;
    }
    const long oldest = path.points.empty() ? path.firstMotion : path.points.front().motion;
    while (path.firstMotion < oldest && path.motions.size() > 1) {
        path.motions.pop_front();
        ++path.firstMotion;
    }
}

// Where one path's points are placed on the other: `next` is the point to place, the cursor the
// last place found (piece `piece` from point `piece` to point `piece + 1`, at `t` along it).
struct Placer {
    PathStream& from;
    PathStream& onto;
    bool fromSource;
    long next = 0;
    long piece = 0;
    double t = 0.0;
    bool apart = false;  // the last point placed lay apart
};

struct Place {
    double distance = std::numeric_limits<double>::infinity();  // millimetres
    long piece = -1;  // -1: the other path is a single point
    double t = 0.0;
    Vec3 point{};
    Extra extra{};  // weighed
    bool kindDiffers = false;
};

double closestOnPiece(const Vec3& p, const Vec3& a, const Vec3& b, double tFrom, double& t,
                      Vec3& closest) {
    const Vec3 along = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double square = along[0] * along[0] + along[1] * along[1] + along[2] * along[2];
    t = tFrom;
    if (square > 0.0) {
        const double projected =
            ((p[0] - a[0]) * along[0] + (p[1] - a[1]) * along[1] + (p[2] - a[2]) * along[2]) /
            square;
        t = std::clamp(projected, tFrom, 1.0);
    }
    closest = {a[0] + t * along[0], a[1] + t * along[1], a[2] + t * along[2]};
    return distance(p, closest);
}

// The same in every axis, once either path moves one of the other axes; `closestExtra` is the
// place's other axes.
double closestOnPiece(const PathPoint& p, const PathPoint& a, const PathPoint& b, double tFrom,
                      double& t, Vec3& closest, Extra& closestExtra, bool extra) {
    if (!extra) {
        closestExtra = Extra{};
        return closestOnPiece(p.point, a.point, b.point, tFrom, t, closest);
    }
    double square = 0.0;
    double projected = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double along = b.point[i] - a.point[i];
        square += along * along;
        projected += (p.point[i] - a.point[i]) * along;
    }
    for (std::size_t i = 0; i < a.extra.size(); ++i) {
        const double along = b.extra[i] - a.extra[i];
        square += along * along;
        projected += (p.extra[i] - a.extra[i]) * along;
    }
    t = square > 0.0 ? std::clamp(projected / square, tFrom, 1.0) : tFrom;
    PathPoint at;
    for (int i = 0; i < 3; ++i)
        at.point[i] = a.point[i] + t * (b.point[i] - a.point[i]);
    for (std::size_t i = 0; i < a.extra.size(); ++i)
        at.extra[i] = a.extra[i] + t * (b.extra[i] - a.extra[i]);
    closest = at.point;
    closestExtra = at.extra;
    return gap(p, at, true);
}

// Whether the point and its place are run alike. A corner where a rapid meets a feed, or
// compensation starts, may fall a hair on either side in each path, and a move shorter than the
// tolerance runs as it likes: so the pieces that arrive at the point, back over those that start
// within the tolerance of it, are set against the place's piece and those that meet it at corners
// within the tolerance of the point. Neither run passes a corner further than the tolerance from
// the point: a long stretch of short feeds where the other path rapids still differs, and a piece
// of another part of the path that merely passes nearby never counts.
bool runAlike(const PathStream& from, long index, PathStream& onto, const Place& place,
              double tolerance) {
    const PathPoint& at = from.point(index);
    const bool extra = from.extra;
    const auto near = [&](long corner) {
        return corner >= onto.firstPoint && corner < onto.size() &&
               gap(onto.point(corner), at, extra) <= tolerance + kPointNoise;
    };
    const long piece = place.piece;
    // A place on a corner is reached by the piece that ends there.
    long low = place.t <= 0.0 && piece > onto.firstPoint ? piece - 1 : piece;
    while (piece - low < kBehind && low - 1 >= onto.firstPoint && near(low))
        --low;
    long high = piece;
    // The path is read on only past a corner that is near: reading it ahead for nothing would
    // keep the comparison from standing at a motion's end with nothing read beyond it.
    while (high - piece < kBehind && near(high + 1) && reach(onto, high + 2))
        ++high;
    for (long arriving = index; index - arriving < kBehind; --arriving) {
        const PathPoint& end = from.point(arriving);
        if (end.lead) break;
        // A piece longer than the tolerance runs beside the place's piece and those before it, not
        // beside a piece that starts past the place: were it set against one, a move a hair long
        // after a long one would let a rapid stand in for the long feed it follows.
        const bool longPiece = arriving - 1 >= from.firstPoint &&
                               gap(from.point(arriving - 1), end, extra) > tolerance + kPointNoise;
        const long last = longPiece ? piece : high;
        for (long other = low; other <= last; ++other) {
            if (sameRunning(onto.point(other + 1), end)) return true;
        }
        if (arriving - 1 < from.firstPoint ||
            gap(from.point(arriving - 1), at, extra) > tolerance + kPointNoise) {
            break;
        }
    }
    return false;
}

// Looks `point` up on pieces `first` (from `from` along it) to `end`: the first piece within the
// tolerance, followed on while the pieces come nearer and the path between stays within the
// tolerance of the point; when none is within the tolerance, the nearest.
Place scanPieces(PathStream& onto, const PathPoint& point, double tolerance, long first,
                 double from, long end, bool& found) {
    Place place;
    found = false;
    for (long piece = first; piece <= end && reach(onto, piece + 1); ++piece) {
        // A part the path comes back to after leaving the point is another part of the path,
        // however near it passes.
        if (found && gap(point, onto.point(piece), onto.extra) > tolerance + kPointNoise) {
            break;
        }
        double t = 0.0;
        Vec3 closest;
        Extra closestExtra;
        const double apart =
            closestOnPiece(point, onto.point(piece), onto.point(piece + 1),
                           piece == first ? from : 0.0, t, closest, closestExtra, onto.extra);
        if (found && apart >= place.distance - kPointNoise) break;
        if (apart < place.distance - kPointNoise) {
            place = {apart, piece, t, closest, closestExtra, false};
        }
        if (apart <= tolerance + kPointNoise) found = true;
    }
    return place;
}

// How far along its path a place lies, millimetres.
double travelAt(const PathStream& path, long piece, double t) {
    const double start = path.point(piece).travel;
    return start + t * (path.point(piece + 1).travel - start);
}

// The last piece a look-up from the cursor may reach: a short window while the paths are apart,
// and never more than kMaxHeld points past the first point the other path holds.
long searchEnd(const Placer& placer) {
    return std::max(placer.piece, std::min(placer.piece + (placer.apart ? kApartWindow : kWindow),
                                           placer.onto.firstPoint + kMaxHeld - 2));
}

// The place of `point` on the other path: looked up ahead of the cursor in a window of the other
// path, a short one while the paths are apart.
// The last place lies within the tolerance of its point, and so may stand up to twice the
// tolerance beyond where this point belongs: where the other path turns back by less than that
// (a rapid up to an R level a hair above the start of the feed), the point is also looked up that
// far behind the cursor. Of a place behind and one ahead, the one whose distance from the last
// place is nearer to the point's own distance from the last point wins: the place ahead may lie
// on a later part of the path that merely passes nearby. The other path is read only as far as
// the search goes.
Place findPlace(const Placer& placer, const PathPoint& point, double tolerance) {
    PathStream& onto = placer.onto;
    if (onto.size() < 2) {
        Place place;
        place.point = onto.point(onto.size() - 1).point;
        place.extra = onto.point(onto.size() - 1).extra;
        place.distance = gap(point, onto.point(onto.size() - 1), onto.extra);
        return place;
    }
    bool found = false;
    Place place =
        scanPieces(onto, point, tolerance, placer.piece, placer.t, searchEnd(placer), found);
    const double cursor = travelAt(onto, placer.piece, placer.t);
    const double behind = cursor - 2.0 * tolerance;
    long first = placer.piece;
    while (first > onto.firstPoint && onto.point(first).travel > behind)
        --first;
    const double start = onto.point(first).travel;
    const double length = onto.point(first + 1).travel - start;
    double from = length > 0.0 ? std::clamp((behind - start) / length, 0.0, 1.0) : 0.0;
    if (first == placer.piece) from = std::min(from, placer.t);
    if (placer.next > placer.from.firstPoint && (first < placer.piece || from < placer.t)) {
        bool foundBehind = false;
        const Place back =
            scanPieces(onto, point, tolerance, first, from, placer.piece, foundBehind);
        const double step = point.travel - placer.from.point(placer.next - 1).travel;
        const auto slip = [&](const Place& p) {
            return std::abs(travelAt(onto, p.piece, p.t) - cursor - step);
        };
        if (foundBehind && (!found || slip(back) < slip(place))) place = back;
    }
    // The kind of motion and the compensation that arrive at the place.
    if (!point.lead && !runAlike(placer.from, placer.next, onto, place, tolerance)) {
        place.kindDiffers = true;
    }
    return place;
}

// The open run of places where the paths part, and whether each direction's last point lay
// apart.
struct RunState {
    long lastCounted = 0;  // the source's last motion counted as differing
    bool open = false;
    bool met[2] = {false, false};  // each direction has met the other path again since the open
                                   // run's last place it filed, and so ends that run
    Difference entry;
    bool apart[2] = {false, false};
};

// One program's side of a place: `extra` its other axes there, weighed by `slot`.
MotionSide sideOf(const MotionSlot& slot, const Vec3& position, const Extra& extra) {
    MotionSide side;
    for (std::size_t i = 0; i < extra.size(); ++i)
        side.extra[i] = i < kRotaryAxes ? extra[i] / slot.angleWeight : extra[i];
    side.present = slot.present;
    side.line = slot.line;
    side.text = slot.text;
    side.motion = slot.motion;
    side.position = position;
    side.unit = slot.unit;
    side.incremental = slot.incremental;
    side.index = slot.index;
    return side;
}

// The source's word rounded in the block of its motion or the block before.
const Hazard* recentRounding(const MotionSlot& source) {
    const Hazard* rounding = source.hasRounding ? &source.rounding : nullptr;
    if (rounding == nullptr || rounding->stamp + 1 < source.index) return nullptr;
    return rounding;
}

// The hazard that explains a place. A word the conversion rounds explains a small deviation
// where it stands; otherwise the later of the two programs' latest hazards, counted in motions,
// and on a tie the source's, as the conversion inherits what the source holds.
void explain(const MotionSlot& source, const MotionSlot& converted, Difference& difference) {
    const MotionSlot* slots[2] = {&source, &converted};
    for (int side = 0; side < 2; ++side) {
        const MotionSlot& slot = *slots[side];
        if (!slot.hasHazard) continue;
        if (!difference.hasHazard || slot.hazard.stamp > difference.hazard.stamp) {
            difference.hasHazard = true;
            difference.hazardSide = side;
            difference.hazard = slot.hazard;
        }
    }
    const Hazard* rounding = recentRounding(source);
    const bool small = difference.deviation <= kRoundingReach;
    if (rounding != nullptr && (small || !difference.hasHazard)) {
        difference.hasHazard = true;
        difference.hazardSide = 0;
        difference.hazard = *rounding;
    }
}

bool sameCause(const Difference& a, const Difference& b) {
    if (a.hasHazard != b.hasHazard) return false;
    if (!a.hasHazard) return true;
    if (a.hazardSide != b.hazardSide) return false;
    // Rounded words, one after another, are one cause.
    const bool aRounds = a.hazard.kind == HazardKind::RoundedWord;
    if (aRounds && b.hazard.kind == HazardKind::RoundedWord) return true;
    return a.hazard.line == b.hazard.line;
}

bool keepRun(const Difference& run, bool keepAll, Comparison& comparison) {
    ++comparison.runs;
    if (comparison.listed.size() < static_cast<std::size_t>(kListedDifferences)) {
        comparison.listed.push_back(run);
    }
    if (!keepAll) return true;
    if (comparison.spill == nullptr) comparison.spill = std::tmpfile();
    if (comparison.spill == nullptr) return false;
    return std::fwrite(&run, sizeof run, 1, comparison.spill) == 1;
}

bool closeRun(RunState& state, bool keepAll, Comparison& comparison) {
    if (!state.open) return true;
    state.open = false;
    state.met[0] = state.met[1] = false;
    return keepRun(state.entry, keepAll, comparison);
}

// Files a point that lies within the tolerance of the other path. A run that a hazard explains
// goes on over stretches where the paths meet again; one without a hazard ends there, unless the
// direction that lags then files places of the run's own motions.
void fileMeeting(RunState& state, int direction) {
    state.apart[direction] = false;
    if (state.open && !state.entry.hasHazard) state.met[direction] = true;
}

// Files one placed point: `direction` 0 places a source point on the conversion, 1 the reverse.
bool file(RunState& state, int direction, const MotionSlot& source, const MotionSlot& converted,
          const Vec3& sourceAt, const Vec3& convertedAt, const Extra& sourceExtra,
          const Extra& convertedExtra, const Place& place, bool differs,
          const CompareSettings& options, Comparison& comparison) {
    const double deviation = place.distance / source.unit;
    comparison.maxDeviation = std::max(comparison.maxDeviation, deviation);
    if (!differs) {
        fileMeeting(state, direction);
        return true;
    }
    const bool stayedApart = state.apart[0] || state.apart[1];
    state.apart[direction] = true;
    if (source.present && source.index + 1 > state.lastCounted) {
        state.lastCounted = source.index + 1;
        ++comparison.differing;
    }
    Difference difference;
    difference.number = source.present ? source.index + 1 : 0;
    difference.sides[0] = sideOf(source, sourceAt, sourceExtra);
    difference.sides[1] = sideOf(converted, convertedAt, convertedExtra);
    difference.deviation = deviation;
    difference.kindDiffers = place.kindDiffers;
    explain(source, converted, difference);
    // Where the paths have not met since a hazard's places, a place neither program's blocks here
    // explain is still that hazard's: the other direction may set a point against a block of the
    // other program from before the hazard.
    if (!difference.hasHazard && state.open && state.entry.hasHazard && stayedApart) {
        difference.hasHazard = true;
        difference.hazardSide = state.entry.hazardSide;
        difference.hazard = state.entry.hazard;
    }
    const bool sameRun = !state.met[direction] || difference.number <= state.entry.lastMotion;
    if (state.open && sameCause(state.entry, difference) && sameRun) {
        state.met[direction] = false;
        Difference& run = state.entry;
        if (difference.number > run.lastMotion) {
            ++run.motions;
            run.lastMotion = difference.number;
        }
        run.lastLine[0] = std::max(run.lastLine[0], source.line);
        run.lastLine[1] = std::max(run.lastLine[1], converted.line);
        if (deviation > run.largest) {
            // Of two hazards of one block (a rounded word and the full circle it makes), the
            // run names the one that explains its largest deviation.
            if (difference.hazard.line == run.hazard.line) run.hazard = difference.hazard;
            run.largest = deviation;
            run.largestAt[0] = sourceAt;
            run.largestAt[1] = convertedAt;
        }
        return true;
    }
    if (!closeRun(state, options.all, comparison)) return false;
    difference.motions = 1;
    difference.lastMotion = difference.number;
    difference.lastLine[0] = source.line;
    difference.lastLine[1] = converted.line;
    difference.largest = deviation;
    difference.largestAt[0] = sourceAt;
    difference.largestAt[1] = convertedAt;
    state.entry = difference;
    state.open = true;
    return true;
}

// Places the next point of `placer.from`; `counterpart` is the point the other direction has
// reached on `placer.onto`.
bool placeNext(Placer& placer, long counterpart, RunState& state, const CompareSettings& options,
               Comparison& comparison) {
    PathStream& onto = placer.onto;
    // The cursor never lags the counterpart by more than a window, so memory stays bounded.
    if (placer.piece < counterpart - kWindow) {
        placer.piece = counterpart - kWindow;
        placer.t = 0.0;
    }
    // A cursor at the start of a piece the other path does not have stands at the end of its last.
    reach(onto, placer.piece + 1);
    if (placer.piece > onto.size() - 2) {
        placer.piece = std::max(0L, onto.size() - 2);
        placer.t = 1.0;
    }
    const PathPoint& point = placer.from.point(placer.next);
    // Where each tool stands before its first motion comes from the start point both programs
    // share; it is no place either program chose.
    if (point.lead) {
        ++placer.next;
        return true;
    }
    const MotionSlot& own = placer.from.slotOf(point);
    const double unit = placer.fromSource ? own.unit : onto.slotOf(onto.point(placer.piece)).unit;
    const double tolerance = options.tolerance * unit;
    const Place place = findPlace(placer, point, tolerance);
    const bool differs = place.distance > tolerance + kPointNoise || place.kindDiffers;
    // While apart, the cursor follows the nearest place of the small window, so that paths that
    // run side by side stay paired; a far search never moves it.
    if (place.piece >= 0 && (!differs || placer.apart)) {
        placer.piece = place.piece;
        placer.t = place.t;
    }
    placer.apart = differs;
    const long placeIndex = place.piece < 0 ? onto.size() - 1 : place.piece + 1;
    const MotionSlot& other = onto.slotOf(onto.point(placeIndex));
    ++placer.next;
    if (placer.fromSource) {
        return file(state, 0, own, other, point.point, place.point, point.extra, place.extra, place,
                    differs, options, comparison);
    }
    return file(state, 1, other, own, place.point, point.point, place.extra, point.extra, place,
                differs, options, comparison);
}

// The least distance from `p` to any point of an arc, in the arc's plane alone: its radius runs
// between the start's and the end's, so every point lies in the ring between them.
double ringDistance(const Vec3& p, const MotionSlot& arc) {
    const PlaneAxes& axes = arc.figures.axes;
    const double along = p[axes.first] - arc.motion.centre[axes.first];
    const double up = p[axes.second] - arc.motion.centre[axes.second];
    const double fromCentre = std::sqrt(along * along + up * up);
    const double inner = std::min(arc.figures.startRadius, arc.figures.endRadius);
    const double outer = std::max(arc.figures.startRadius, arc.figures.endRadius);
    return std::max({0.0, fromCentre - outer, inner - fromCentre});
}

// The first of the chord ends `first` to `last` of `chords` that lies farthest from `p`, and its
// distance. Their distance from a point rises and falls at most twice over a turn, so the ends
// are looked at in steps of a 64th of the range, and one by one only around the steps that stand
// out.
double farthestChord(const ArcChords& chords, int first, int last, const Vec3& p, int& piece) {
    constexpr int kSteps = 64;
    const int step = std::max(1, (last - first) / kSteps);
    std::vector<int> samples;
    for (int at = first; at < last; at += step)
        samples.push_back(at);
    samples.push_back(last);
    std::vector<double> apart(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        apart[i] = distance(chords.point(samples[i]), p);
    double largest = -1.0;
    piece = first;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool rises = i == 0 || apart[i] >= apart[i - 1];
        const bool falls = i + 1 == samples.size() || apart[i] >= apart[i + 1];
        if (!rises || !falls) continue;
        const int low = i == 0 ? samples[i] : samples[i - 1];
        const int high = i + 1 == samples.size() ? samples[i] : samples[i + 1];
        for (int at = low; at <= high; ++at) {
            const double d = distance(chords.point(at), p);
            if (d > largest || (d == largest && at < piece)) {
                largest = d;
                piece = at;
            }
        }
    }
    return largest;
}

// Once the other path has ended, with all its points placed, and the cursor stands at its last
// point, every later point of this path is placed there. An arc of this path that is being cut
// into chords and lies more than three tolerances from that point everywhere would have each of
// its chords filed as a place apart, of the same motion and cause, the cursor staying where it
// is: the chords are passed over, and only the first of the farthest is filed, which leaves the
// report as placing each would. So a program that runs on far beyond the other's end costs a few
// points per motion, however finely its arcs are cut. False when the place could not be kept.
bool passFarChords(Placer& placer, const Placer& other, RunState& state,
                   const CompareSettings& options, Comparison& comparison) {
    PathStream& from = placer.from;
    PathStream& onto = placer.onto;
    if (!options.skipFarChords || from.extra || !from.arc || from.arcPiece != 1 ||
        from.arcPieces < 4 || placer.next != from.size()) {
        return true;
    }
    if (!onto.ended || onto.arc || onto.hasPending || other.next < onto.size()) return true;
    const long last = onto.size() - 1;
    if (last >= 1 && (placer.piece != last - 1 || placer.t < 1.0)) return true;
    const MotionSlot& own =
        from.motions[static_cast<std::size_t>(from.arcMotion - from.firstMotion)];
    const MotionSlot& otherSlot = onto.slotOf(onto.point(last));
    const double unit = placer.fromSource ? own.unit : otherSlot.unit;
    const double tolerance = options.tolerance * unit;
    const Vec3 end = onto.point(last).point;
    if (!(ringDistance(end, own) > 3.0 * tolerance + kPointNoise)) return true;
    int piece = 0;
    const double largest = farthestChord(*from.arc, 2, from.arcPieces - 2, end, piece);
    const Vec3 farthest = from.arc->point(piece);
    Place place;
    place.distance = largest;
    place.piece = last >= 1 ? last - 1 : -1;
    place.t = 1.0;
    place.point = end;
    from.arcPiece = from.arcPieces - 2;
    addChord(from);
    from.points[from.points.size() - 1].afterChords = true;
    if (placer.fromSource) {
        return file(state, 0, own, otherSlot, farthest, end, Extra{}, Extra{}, place, true, options,
                    comparison);
    }
    return file(state, 1, otherSlot, own, end, farthest, Extra{}, Extra{}, place, true, options,
                comparison);
}

// The point where a path's next motion starts, when the comparison stands at the end of a motion
// of that path: every earlier point placed on the other path, none of the motion after it, and
// the other direction's cursor on the piece that ends there. -1 otherwise.
long motionBoundary(const PathStream& path, const Placer& own, const Placer& other) {
    const long at = own.next;
    if (own.apart || at < path.firstPoint + 2 || at > path.size()) return -1;
    if (at <= path.lockstepEnd) return -1;
    if (at < path.size()) {
        const long motion = path.points.back().motion;
        if (path.point(at).motion != motion || path.point(at - 1).motion == motion) return -1;
    }
    // The other direction's cursor stands on the piece that ends there, or on the next motion's
    // first piece (read or not).
    return other.piece == at - 2 || other.piece == at - 1 ? at : -1;
}

// The motion that follows the boundary: the path's last motion, when its points are read but not
// placed, else the next one the program makes. Null when the program makes none.
const MotionSlot* motionAfter(PathStream& path, long boundary) {
    if (boundary < path.size()) return &path.motions.back();
    if (!path.hasPending) {
        if (path.ended) return nullptr;
        pullInto(path, path.motions.take_back());
        path.hasPending = true;
    }
    return path.motions.back().present ? &path.motions.back() : nullptr;
}

// Adds a motion compared without cutting it into points: only its end, and of an arc its last
// chord, so that the end is placed on the other path as any point is, and the other direction's
// cursor stands where the last piece starts. It stands there as a point placed on a corner leaves
// it, at the end of the piece before: a look-up behind the cursor then reaches back from there and
// not over the last piece, which lies ahead.
void takeInLockstep(PathStream& path, long boundary, Placer& own, Placer& other) {
    // The motion is the last one read: its points, if any, go.
    while (path.size() > boundary)
        path.points.pop_back();
    path.arc.reset();
    path.hasPending = false;
    const MotionSlot& slot = path.motions.back();
    const long number = path.firstMotion + static_cast<long>(path.motions.size()) - 1;
    const Motion& motion = slot.motion;
    if (isArc(motion.kind)) {
        const int pieces = slot.pieces;
        const double start = path.points.back().travel;
        const double length = slot.length;
        if (pieces > 1) {
            const double share = static_cast<double>(pieces - 1) / pieces;
            addPoint(path, ArcChords(motion, slot.figures, pieces).point(pieces - 1),
                     weighedExtra(motion, share, slot.angleWeight), number, motion,
                     travelOnArc(start, length, pieces - 1, pieces));
            path.points[path.points.size() - 1].afterChords = true;
        }
        addPoint(path, motion.end, weighedExtra(motion, 1.0, slot.angleWeight), number, motion,
                 travelOnArc(start, length, pieces, pieces));
    } else {
        addPoint(path, motion.end, weighedExtra(motion, 1.0, slot.angleWeight), number, motion);
    }
    own.next = path.size() - 1;
    path.lockstepEnd = own.next;
    other.piece = path.size() - 3;
    other.t = 1.0;
}

// Places the end of a motion taken whole with the part of the look-up that can matter: `placer`
// places it on `onto`, whose motion taken with it ends in a last piece at least kLastPiece
// tolerances long, and the two ends lie no farther apart than the largest deviation found so far.
// Looked up, the end is found on that last piece or on the pieces after it that come nearer (the
// other path's next motion, read for this), never behind the cursor, which stands where the last
// piece starts: what lies up to twice the tolerance behind it is farther than the tolerance from
// the end. Its place lies within the tolerance, and the pieces arriving there, back over the
// corners near it, include the last piece, run as the end's own: it cannot part the paths. False,
// with nothing filed, when the place lies past the next motion's first piece: the end is then
// placed as any point.
bool passEnd(Placer& placer, double tolerance, double unit, RunState& state, int direction,
             Comparison& comparison) {
    PathStream& onto = placer.onto;
    const PathPoint& end = placer.from.point(placer.next);
    const long last = onto.size() - 2;
    // An end that lies on the last piece is placed there: nothing beyond comes nearer, and the
    // other path's next motion need not be read for it. (Motions taken whole move no other axes.)
    Place place;
    place.piece = last;
    place.distance = closestOnPiece(end.point, onto.point(last).point, onto.point(last + 1).point,
                                    0.0, place.t, place.point);
    bool found = place.distance <= kPointNoise;
    if (!found) {
        place = scanPieces(onto, end, tolerance, placer.piece, placer.t, searchEnd(placer), found);
    }
    if (!found || place.piece > last + 1) return false;
    placer.piece = place.piece;
    placer.t = place.t;
    placer.apart = false;
    ++placer.next;
    comparison.maxDeviation = std::max(comparison.maxDeviation, place.distance / unit);
    fileMeeting(state, direction);
    return true;
}

// When both directions stand at the end of a motion each and the programs' next motions are run
// alike and lie within the tolerance of each other, takes both without cutting them into points:
// placing their points would find them within the tolerance. An arc is taken so only when its
// points cannot raise the largest deviation found so far, which the report shows. False when
// it does not apply.
bool stepInLockstep(PathStream (&paths)[2], const long (&boundary)[2], Placer& forward,
                    Placer& backward, RunState& state, const CompareSettings& options,
                    Comparison& comparison) {
    const MotionSlot* next[2] = {motionAfter(paths[0], boundary[0]),
                                 motionAfter(paths[1], boundary[1])};
    // Motions of the other axes are compared point by point.
    if (next[0] == nullptr || next[1] == nullptr || paths[0].extra) return false;
    const double unit = next[0]->unit;
    if (next[1]->unit != unit || paths[0].slotOf(paths[0].point(boundary[0] - 1)).unit != unit)
        return false;
    const double tolerance = options.tolerance * unit;
    for (int side = 0; side < 2; ++side) {
        const Vec3& at = paths[side].point(boundary[side] - 1).point;
        const Motion& motion = next[side]->motion;
        if (distance(at, motion.start) > kPointNoise) return false;
        // The end is looked up behind the cursor too, up to twice the tolerance: a last piece
        // this long keeps what lies there, taken whole or not, out of its reach.
        const double last = isArc(motion.kind) ? next[side]->length / next[side]->pieces
                                               : distance(motion.start, motion.end);
        if (!(last >= kLastPiece * tolerance)) return false;
    }
    double largest = 0.0;
    if (!agreeInLockstep(next[0]->motion, next[1]->motion, {next[0]->figures, next[1]->figures},
                         {next[0]->pieces, next[1]->pieces}, tolerance, largest)) {
        return false;
    }
    if (isArc(next[0]->motion.kind) && largest / unit > comparison.maxDeviation + kDeviationShown)
        return false;
    const Vec3 ends[2] = {next[0]->motion.end, next[1]->motion.end};
    takeInLockstep(paths[0], boundary[0], forward, backward);
    takeInLockstep(paths[1], boundary[1], backward, forward);
    if (distance(ends[0], ends[1]) / unit <= comparison.maxDeviation + kDeviationShown) {
        passEnd(forward, tolerance, unit, state, 0, comparison);
        passEnd(backward, tolerance, unit, state, 1, comparison);
    }
    return true;
}

}  // namespace

bool compareRuns(MotionSource& source, MotionSource& converted, const CompareSettings& options,
                 Comparison& comparison) {
    bool extra = false;  // either program moves one of the other axes
    PathStream paths[2] = {{.source = source,
                            .tolerance = options.tolerance,
                            .angleTolerance = options.angleTolerance,
                            .extra = extra,
                            .trace = comparison.trace,
                            .side = 0},
                           {.source = converted,
                            .tolerance = options.tolerance,
                            .angleTolerance = options.angleTolerance,
                            .extra = extra,
                            .trace = comparison.trace,
                            .side = 1}};
    Placer forward{paths[0], paths[1], true};
    Placer backward{paths[1], paths[0], false};
    RunState state;
    for (;;) {
        const long boundary[2] = {motionBoundary(paths[0], forward, backward),
                                  motionBoundary(paths[1], backward, forward)};
        if (boundary[0] >= 0 && boundary[1] >= 0) {
            for (int side = 0; side < 2; ++side)
                paths[side].travelBase = paths[side].point(boundary[side] - 1).travel;
            if (options.lockstep &&
                stepInLockstep(paths, boundary, forward, backward, state, options, comparison)) {
                forget(paths[0], std::min(forward.next - kApartWindow, backward.piece - kBehind));
                forget(paths[1], std::min(backward.next - kApartWindow, forward.piece - kBehind));
                continue;
            }
        }
        const bool hasForward = reach(paths[0], forward.next);
        const bool hasBackward = reach(paths[1], backward.next);
        if (source.failed() || converted.failed()) return false;
        if (!hasForward && !hasBackward) break;
        // The direction that has travelled less goes next, so that both keep to the same stretch.
        // Each counts from where both paths last stood at the end of a motion: over a long
        // program their lengths drift apart by the rounding of every word.
        const auto travelled = [&](const PathStream& path, long index) {
            return path.point(index).travel - path.travelBase;
        };
        bool stepForward = hasForward && (!hasBackward || travelled(paths[0], forward.next) <=
                                                              travelled(paths[1], backward.next));
        if (hasForward && hasBackward) {
            // A direction whose next point would run a window ahead of the other direction's
            // cursor on its path waits for that cursor instead of dragging it past where the
            // other's points belong: where the paths part every few motions, their lengths may
            // drift apart by more than a window over a long program.
            if (stepForward && forward.next - backward.piece >= kWindow - kApartWindow) {
                stepForward = false;
            } else if (!stepForward && backward.next - forward.piece >= kWindow - kApartWindow) {
                stepForward = true;
            }
            // A path that holds too many points goes on with the direction that keeps them: the
            // one that places them, when they wait to be placed, else the other, whose cursor lags.
            if (paths[0].size() - paths[0].firstPoint > kMaxHeld)
                stepForward = forward.next - kApartWindow <= backward.piece - kBehind;
            if (paths[1].size() - paths[1].firstPoint > kMaxHeld)
                stepForward = backward.next - kApartWindow > forward.piece - kBehind;
        }
        const bool kept = stepForward
                              ? placeNext(forward, backward.next, state, options, comparison)
                              : placeNext(backward, forward.next, state, options, comparison);
        if (!kept) return false;
        const bool passed = stepForward
                                ? passFarChords(forward, backward, state, options, comparison)
                                : passFarChords(backward, forward, state, options, comparison);
        if (!passed) return false;
        if (source.failed() || converted.failed()) return false;
        // A direction with every point placed looks nothing up again: its cursor keeps no points
        // of the other path, which would otherwise be held to its end.
        const long forwardKeeps = hasForward ? forward.piece - kBehind : backward.next;
        const long backwardKeeps = hasBackward ? backward.piece - kBehind : forward.next;
        forget(paths[0], std::min({forward.next, backwardKeeps, forward.next - kApartWindow}));
        forget(paths[1], std::min({backward.next, forwardKeeps, backward.next - kApartWindow}));
        for (const PathStream& path : paths) {
            comparison.mostHeld = std::max(comparison.mostHeld, path.size() - path.firstPoint);
        }
    }
    for (PathStream& path : paths) {
        for (std::size_t i = 0; i < path.points.size(); ++i)
            tracePoint(path, path.points[i]);
    }
    comparison.compared = std::max(source.motions(), converted.motions());
    return closeRun(state, options.all, comparison);
}
