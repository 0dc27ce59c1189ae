#include "check/report/pathPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "check/compare/pathTrace.h"

namespace {

constexpr double kPanel = 560.0;              // the drawing area of a view, pixels
constexpr double kMargin = 30.0;              // around each view
constexpr double kTop = 70.0;                 // room for the legend
constexpr double kInset = 180.0;              // the drawing area of an inset, pixels
constexpr double kInsetCell = kInset + 20.0;  // an inset and the room beside it
constexpr double kInsetRow = kInset + 40.0;   // ... and below it, for its title
constexpr int kMostInsets = 20;               // the places zoomed in on: as many as a report lists
constexpr double kPadding = 0.03;  // room around the cutting moves, a share of their extent
constexpr int kPointsPerPath = 500;
// How many pieces a path draws in a view before it draws only those that ink a pixel it has not
// inked yet in their style: a path that runs over itself again and again (the passes of a pocket,
// a contour cut at every depth) would otherwise grow the picture with every pass, although the
// picture shows nothing new.
constexpr long kPlainPieces = 1L << 18;
constexpr const char* kColours[2] = {"#1f5fbf", "#e8590c"};
constexpr const char* kMarkColour = "#c00000";

// The smallest box around some points, in the two axes of a view.
struct Extent {
    double min[2] = {std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double max[2] = {-std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};

    void widen(double across, double up) {
        min[0] = std::min(min[0], across);
        max[0] = std::max(max[0], across);
        min[1] = std::min(min[1], up);
        max[1] = std::max(max[1], up);
    }
    bool empty() const { return !(min[0] <= max[0]); }
    double size() const { return empty() ? 0.0 : std::max(max[0] - min[0], max[1] - min[1]); }
};

// One drawing area: the axes it shows across and up, where it lies on the picture, and the part
// of the machine's space it shows (a square `extent` wide from minAcross, minUp).
struct View {
    int across;
    int up;
    double left;  // the drawing area, pixels
    double top;
    double size;
    bool arrows;  // a rapid that leaves the area ends in an arrow at its edge (not in insets)
    double minAcross = 0.0;
    double minUp = 0.0;
    double scale = 1.0;  // pixels per unit

    // Shows `extent`, padded by `padding` of its size on each side, centred.
    void frame(const Extent& extent, double padding) {
        double wide = extent.size();
        if (!(wide > 1e-9)) wide = 1.0;  // a single point: a unit around it
        wide *= 1.0 + 2.0 * padding;
        const double midAcross = extent.empty() ? 0.0 : (extent.min[0] + extent.max[0]) / 2.0;
        const double midUp = extent.empty() ? 0.0 : (extent.min[1] + extent.max[1]) / 2.0;
        minAcross = midAcross - wide / 2.0;
        minUp = midUp - wide / 2.0;
        scale = size / wide;
    }
    double x(const Vec3& point) const { return left + (point[across] - minAcross) * scale; }
    double y(const Vec3& point) const { return top + size - (point[up] - minUp) * scale; }
    bool contains(double px, double py) const {
        constexpr double kSlack = 0.01;  // pixels: a point on the edge is inside
        return px >= left - kSlack && px <= left + size + kSlack && py >= top - kSlack &&
               py <= top + size + kSlack;
    }
};

// The part of the segment from (x0, y0) to (x1, y1) that lies in the view's area (Liang and
// Barsky's clipping): the segment is cut down to it. False when no part lies inside.
bool clipToArea(const View& view, double& x0, double& y0, double& x1, double& y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double enter = 0.0;
    double leave = 1.0;
    const double sides[4][2] = {{-dx, x0 - view.left},
                                {dx, view.left + view.size - x0},
                                {-dy, y0 - view.top},
                                {dy, view.top + view.size - y0}};
    for (const auto& [step, room] : sides) {
        if (step == 0.0) {
            if (room < 0.0) return false;  // parallel to this edge and beyond it
            continue;
        }
        const double t = room / step;
        if (step < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) return false;
    x1 = x0 + leave * dx;
    y1 = y0 + leave * dy;
    x0 += enter * dx;
    y0 += enter * dy;
    return true;
}

// The pixels of a view that one path has inked, rapids and feeds apart.
class Inked {
public:
    explicit Inked(const View& view)
        : view_(view),
          cells_(static_cast<std::size_t>(view.size) + 1),
          inked_(2 * cells_ * cells_, false) {}

    // Whether the piece from `from` to `to` inks a pixel not inked yet in its style; its pixels
    // are inked from now on.
    bool inks(const Vec3& from, const Vec3& to, bool rapid) {
        const double x0 = view_.x(from) - view_.left;
        const double y0 = view_.y(from) - view_.top;
        const double x1 = view_.x(to) - view_.left;
        const double y1 = view_.y(to) - view_.top;
        const int steps = 1 + static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0)));
        bool fresh = false;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const std::size_t cell = (rapid ? cells_ * cells_ : 0) +
                                     cells_ * pixel(y0 + (y1 - y0) * t) + pixel(x0 + (x1 - x0) * t);
            fresh = fresh || !inked_[cell];
            inked_[cell] = true;
        }
        return fresh;
    }

private:
    std::size_t pixel(double at) const {
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(cells_ - 1)));
    }

    const View& view_;
    std::size_t cells_;
    std::vector<bool> inked_;
};

void escaped(std::FILE* out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '<':
                std::fputs("&lt;", out);
                break;
            case '>':
                std::fputs("&gt;", out);
                break;
            case '&':
                std::fputs("&amp;", out);
                break;
            case '"':
                std::fputs("&quot;", out);
                break;
            default:
                // Control bytes are not allowed in XML text, and a name need not be UTF-8.
                std::fputc(static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126
                               ? '?'
                               : c,
                           out);
        }
    }
}

// A piece of which only a part lies in the view's area, as a path of its own: cut at the edge,
// and in a view with arrows, with an arrow where it enters or leaves the area.
void drawCutPiece(std::FILE* out, const View& view, const Vec3& from, const Vec3& to, bool rapid,
                  int side) {
    double x0 = view.x(from);
    double y0 = view.y(from);
    double x1 = view.x(to);
    double y1 = view.y(to);
    const bool enters = !view.contains(x0, y0);
    const bool leaves = !view.contains(x1, y1);
    if (!clipToArea(view, x0, y0, x1, y1)) return;
    std::fprintf(out, "<path stroke=\"%s\"%s", kColours[side],
                 rapid ? " stroke-dasharray=\"5 3\"" : "");
    if (view.arrows && enters) std::fprintf(out, " marker-start=\"url(#arrow%d)\"", side);
    if (view.arrows && leaves) std::fprintf(out, " marker-end=\"url(#arrow%d)\"", side);
    std::fprintf(out, " d=\"M%.2f %.2f L%.2f %.2f\"/>\n", x0, y0, x1, y1);
}

// One program's path in one view: polylines, cut where rapid and feed change, leaving out points
// less than half a pixel from the last one drawn and, past kPlainPieces, pieces whose pixels are
// all inked already (the pen is lifted over them). A piece that reaches beyond the view's area is
// cut at its edge (drawCutPiece); one that lies wholly beyond it is left out.
bool drawPath(std::FILE* out, std::FILE* points, long count, const View& view, int side) {
    TraceReader trace(points, count);
    Inked inked(view);
    long pieces = 0;  // drawn so far
    Vec3 last{};
    bool lastRapid = false;
    bool drawn = false;   // `last` was written
    Vec3 pen{};           // where the last piece written or passed over ends
    bool lifted = false;  // ... passed over: the pen moves there before it draws again
    int inPath = 0;
    auto line = [&](const Vec3& to) {
        if (lifted) std::fprintf(out, " M%.2f %.2f", view.x(pen), view.y(pen));
        std::fprintf(out, " L%.2f %.2f", view.x(to), view.y(to));
        pen = to;
        lifted = false;
    };
    auto close = [&] {
        if (inPath == 0) return;
        if (!drawn) line(last);
        std::fputs("\"/>\n", out);
        inPath = 0;
    };
    auto open = [&](const Vec3& from, bool rapid) {
        close();
        std::fprintf(out, "<path stroke=\"%s\"%s d=\"M%.2f %.2f", kColours[side],
                     rapid ? " stroke-dasharray=\"5 3\"" : "", view.x(from), view.y(from));
        inPath = 1;
        pen = from;
        lifted = false;
    };
    Vec3 point;
    bool rapid = false;
    for (bool first = true; trace.next(point, rapid); first = false) {
        if (first) {
            last = point;
            lastRapid = rapid;
            drawn = true;
            continue;
        }
        if (!view.contains(view.x(last), view.y(last)) ||
            !view.contains(view.x(point), view.y(point))) {
            close();
            drawCutPiece(out, view, last, point, rapid, side);
            ++pieces;
            drawn = true;
            last = point;
            lastRapid = rapid;
            continue;
        }
        const bool turn = inPath == 0 || rapid != lastRapid || inPath >= kPointsPerPath;
        if (turn) open(last, rapid);
        const double dx = view.x(point) - view.x(last);
        const double dy = view.y(point) - view.y(last);
        const bool faint = !turn && dx * dx + dy * dy < 0.25;
        if (faint) {
            drawn = false;
        } else if (!turn && pieces >= kPlainPieces && !inked.inks(pen, point, rapid)) {
            pen = point;
            lifted = true;
            drawn = true;
        } else {
            line(point);
            ++inPath;
            ++pieces;
            drawn = true;
        }
        last = point;
        lastRapid = rapid;
    }
    close();
    return !trace.failed();
}

// Rings the first place of a run on both paths and numbers it. A place beyond the view's area is
// shown by its number at the edge, with an arrow pointing to where it lies.
void drawMark(std::FILE* out, const Difference& run, long number, const View& view) {
    const Vec3& at = run.sides[0].position;
    const Vec3& other = run.sides[1].position;
    double x[2] = {view.x(at), view.x(other)};
    double y[2] = {view.y(at), view.y(other)};
    if (!view.contains(x[0], y[0])) {
        const double edgeX = std::clamp(x[0], view.left, view.left + view.size);
        const double edgeY = std::clamp(y[0], view.top, view.top + view.size);
        const double length = std::hypot(x[0] - edgeX, y[0] - edgeY);
        const double insideX = edgeX - 14.0 * (x[0] - edgeX) / length;
        const double insideY = edgeY - 14.0 * (y[0] - edgeY) / length;
        std::fprintf(out,
                     "<path stroke=\"%s\" stroke-width=\"2\" marker-end=\"url(#arrowMark)\" "
                     "d=\"M%.2f %.2f L%.2f %.2f\"/>\n"
                     "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\" text-anchor=\"middle\">%ld</text>\n",
                     kMarkColour, insideX, insideY, edgeX, edgeY, insideX,
                     insideY + (insideY > edgeY ? 14.0 : -6.0), kMarkColour, number);
        return;
    }
    std::fprintf(out,
                 "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"6\" fill=\"none\" stroke=\"%s\" "
                 "stroke-width=\"2\"/>\n",
                 x[0], y[0], kMarkColour);
    const bool otherInside = view.contains(x[1], y[1]);
    double endX = x[1];
    double endY = y[1];
    double startX = x[0];
    double startY = y[0];
    if (clipToArea(view, startX, startY, endX, endY)) {
        std::fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\"/>\n",
                     startX, startY, endX, endY, kMarkColour);
    }
    if (otherInside) {
        std::fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"none\" stroke=\"%s\"/>\n",
                     x[1], y[1], kMarkColour);
    }
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\">%ld</text>\n", x[0] + 8.0,
                 y[0] - 8.0, kMarkColour, number);
}

// Every run the report lists: the first ones, or with --all all of them from the spill.
bool forEachRun(const Comparison& comparison, std::vector<Difference>& runs) {
    runs = comparison.listed;
    if (comparison.spill == nullptr) return true;
    runs.clear();
    std::rewind(comparison.spill);
    Difference run;
    for (long i = 0; i < comparison.runs; ++i) {
        if (std::fread(&run, sizeof run, 1, comparison.spill) != 1) return false;
        runs.push_back(run);
    }
    return true;
}

}  // namespace

namespace {

// The main views' frames: the cutting moves (both ends of every feed piece), so that rapids to a
// reference point or machine home far off do not shrink the part to a speck; every point when the
// paths have no feed.
bool frameCuttingMoves(const PathTrace& trace, View (&views)[2]) {
    Extent cutting[2];
    Extent everything[2];
    for (int side = 0; side < 2; ++side) {
        if (trace.points[side] == nullptr) continue;
        TraceReader points(trace.points[side], trace.count[side]);
        Vec3 point;
        Vec3 last{};
        bool rapid = false;
        for (bool first = true; points.next(point, rapid); first = false) {
            for (int v = 0; v < 2; ++v) {
                const View& view = views[v];
                everything[v].widen(point[view.across], point[view.up]);
                if (rapid || first) continue;
                cutting[v].widen(last[view.across], last[view.up]);
                cutting[v].widen(point[view.across], point[view.up]);
            }
            last = point;
        }
        if (points.failed()) return false;
    }
    for (int v = 0; v < 2; ++v)
        views[v].frame(cutting[v].empty() ? everything[v] : cutting[v], kPadding);
    return true;
}

// The inset of one place where the paths part: the view, top or side, in which its two places
// lie farther apart, centred on them and zoomed so that they lie a quarter of the inset apart
// (forty times the main view's zoom at most, when they lie on top of each other).
View insetOf(const Difference& run, const View (&views)[2], int index, int& main) {
    const Vec3& a = run.sides[0].position;
    const Vec3& b = run.sides[1].position;
    double apart[2];
    for (int v = 0; v < 2; ++v)
        apart[v] =
            std::hypot(a[views[v].across] - b[views[v].across], a[views[v].up] - b[views[v].up]);
    main = apart[1] > apart[0] ? 1 : 0;
    const View& shown = views[main];
    View inset{shown.across,
               shown.up,
               kMargin + (index % 6) * kInsetCell,
               kTop + kPanel + kMargin + 20.0 + (index / 6) * kInsetRow,
               kInset,
               false};
    Extent around;
    around.widen(a[inset.across], a[inset.up]);
    around.widen(b[inset.across], b[inset.up]);
    const double least = shown.size / shown.scale / 40.0;
    const double wide = std::max(4.0 * apart[main], least);
    around.widen((a[inset.across] + b[inset.across]) / 2.0 + wide / 2.0,
                 (a[inset.up] + b[inset.up]) / 2.0 + wide / 2.0);
    around.widen((a[inset.across] + b[inset.across]) / 2.0 - wide / 2.0,
                 (a[inset.up] + b[inset.up]) / 2.0 - wide / 2.0);
    inset.frame(around, 0.0);
    return inset;
}

// The arrowheads of rapids that leave a view, one in each path's colour, and of marks beyond it.
void writeArrowheads(std::FILE* out) {
    std::fputs("<defs>\n", out);
    const char* colours[3] = {kColours[0], kColours[1], kMarkColour};
    const char* names[3] = {"arrow0", "arrow1", "arrowMark"};
    for (int i = 0; i < 3; ++i) {
        std::fprintf(out,
                     "<marker id=\"%s\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
                     "markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\">"
                     "<polygon points=\"0,0 10,5 0,10\" fill=\"%s\"/></marker>\n",
                     names[i], colours[i]);
    }
    std::fputs("</defs>\n", out);
}

// Both paths in one view, cut at its edge.
bool drawPaths(std::FILE* out, const PathTrace& trace, const View& view) {
    std::fputs("<g fill=\"none\" stroke-width=\"1\">\n", out);
    bool ok = true;
    for (int side = 0; side < 2 && ok; ++side) {
        if (trace.points[side] != nullptr)
            ok = drawPath(out, trace.points[side], trace.count[side], view, side);
    }
    std::fputs("</g>\n", out);
    return ok;
}

}  // namespace

bool drawPathPicture(std::FILE* out, const Comparison& comparison, const std::string& sourceName,
                     const std::string& convertedName) {
    const PathTrace& trace = *comparison.trace;
    if (trace.failed) return false;
    View views[2] = {{0, 1, kMargin, kTop, kPanel, true},
                     {0, 2, 3.0 * kMargin + kPanel, kTop, kPanel, true}};
    const char* titles[2] = {"top view: X across, Y up", "side view: X across, Z up"};
    if (!frameCuttingMoves(trace, views)) return false;
    std::vector<Difference> runs;
    if (!forEachRun(comparison, runs)) return false;
    const int insets = static_cast<int>(std::min<std::size_t>(runs.size(), kMostInsets));

    const double width = 4.0 * kMargin + 2.0 * kPanel;
    const double height =
        kTop + kPanel + kMargin + (insets > 0 ? 20.0 + ((insets + 5) / 6) * kInsetRow : 0.0);
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 width, height, width, height);
    writeArrowheads(out);
    std::fprintf(out, "<text x=\"%.0f\" y=\"20\" fill=\"%s\">source: ", kMargin, kColours[0]);
    escaped(out, sourceName);
    std::fprintf(out, "</text>\n<text x=\"%.0f\" y=\"38\" fill=\"%s\">conversion: ", kMargin,
                 kColours[1]);
    escaped(out, convertedName);
    std::fprintf(out,
                 "</text>\n<text x=\"%.0f\" y=\"56\">framed by the cutting moves; dashed: rapid, "
                 "an arrow where it leaves the frame; red rings: where the paths part, numbered as "
                 "in the report%s</text>\n",
                 kMargin, insets > 0 ? ", each zoomed in on below" : "");
    bool ok = true;
    for (int v = 0; v < 2 && ok; ++v) {
        const View& view = views[v];
        std::fprintf(out,
                     "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
                     "stroke=\"#cccccc\"/>\n<text x=\"%.0f\" y=\"%.0f\">%s</text>\n",
                     view.left - kMargin / 2.0, view.top - kMargin / 2.0, view.size + kMargin,
                     view.size + kMargin, view.left, view.top + view.size + kMargin - 2.0,
                     titles[v]);
        ok = drawPaths(out, trace, view);
        for (std::size_t i = 0; i < runs.size(); ++i)
            drawMark(out, runs[i], static_cast<long>(i) + 1, view);
    }
    for (int i = 0; i < insets && ok; ++i) {
        int main = 0;
        const View inset = insetOf(runs[i], views, i, main);
        std::fprintf(out,
                     "<g class=\"inset\">\n<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" "
                     "height=\"%.0f\" fill=\"none\" stroke=\"#cccccc\"/>\n"
                     "<text x=\"%.0f\" y=\"%.0f\">%d: %s, zoom %.3g</text>\n",
                     inset.left, inset.top, inset.size, inset.size, inset.left,
                     inset.top + inset.size + 16.0, i + 1, main == 0 ? "top" : "side",
                     inset.scale / views[main].scale);
        ok = drawPaths(out, trace, inset);
        drawMark(out, runs[i], i + 1, inset);
        std::fputs("</g>\n", out);
    }
    std::fputs("</svg>\n", out);
    return ok && std::ferror(out) == 0;
}

bool writePathPicture(const std::string& name, const Comparison& comparison,
                      const std::string& sourceName, const std::string& convertedName) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return false;
    const bool drawn = drawPathPicture(out, comparison, sourceName, convertedName);
    return std::fclose(out) == 0 && drawn;
}
