#include "check/report/pathPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "check/compare/pathTrace.h"

namespace {

constexpr double kPanel = 560.0;  // the drawing area of a view, pixels
constexpr double kMargin = 30.0;  // around each view
constexpr double kTop = 70.0;     // room for the legend
constexpr int kPointsPerPath = 500;
// How many pieces a path draws in a view before it draws only those that ink a pixel it has not
// inked yet in their style: a path that runs over itself again and again (the passes of a pocket,
// a contour cut at every depth) would otherwise grow the picture with every pass, although the
// picture shows nothing new.
constexpr long kPlainPieces = 1L << 18;
constexpr const char* kColours[2] = {"#1f5fbf", "#e8590c"};

// The axes a view shows, across and up.
struct View {
    int across;
    int up;
    const char* title;
    double left;  // where its drawing area starts, pixels
    double minAcross = std::numeric_limits<double>::infinity();
    double minUp = std::numeric_limits<double>::infinity();
    double maxAcross = -std::numeric_limits<double>::infinity();
    double maxUp = -std::numeric_limits<double>::infinity();
    double scale = 1.0;

    void widen(const Vec3& point) {
        minAcross = std::min(minAcross, point[across]);
        maxAcross = std::max(maxAcross, point[across]);
        minUp = std::min(minUp, point[up]);
        maxUp = std::max(maxUp, point[up]);
    }
    void fit() {
        if (!(minAcross <= maxAcross)) minAcross = maxAcross = 0.0;
        if (!(minUp <= maxUp)) minUp = maxUp = 0.0;
        const double extent = std::max({maxAcross - minAcross, maxUp - minUp, 1e-6});
        scale = kPanel / extent;
    }
    double x(const Vec3& point) const { return left + (point[across] - minAcross) * scale; }
    double y(const Vec3& point) const { return kTop + kPanel - (point[up] - minUp) * scale; }
};

// The pixels of a view that one path has inked, rapids and feeds apart.
class Inked {
public:
    explicit Inked(const View& view) : view_(view), cells_(2 * kCells * kCells, false) {}

    // Whether the piece from `from` to `to` inks a pixel not inked yet in its style; its pixels
    // are inked from now on.
    bool inks(const Vec3& from, const Vec3& to, bool rapid) {
        const double x0 = view_.x(from) - view_.left;
        const double y0 = view_.y(from) - kTop;
        const double x1 = view_.x(to) - view_.left;
        const double y1 = view_.y(to) - kTop;
        const int steps = 1 + static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0)));
        bool fresh = false;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const std::size_t cell = (rapid ? kCells * kCells : 0) +
                                     kCells * pixel(y0 + (y1 - y0) * t) + pixel(x0 + (x1 - x0) * t);
            fresh = fresh || !cells_[cell];
            cells_[cell] = true;
        }
        return fresh;
    }

private:
    static constexpr std::size_t kCells = static_cast<std::size_t>(kPanel) + 1;

    static std::size_t pixel(double at) {
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(kCells - 1)));
    }

    const View& view_;
    std::vector<bool> cells_;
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

// One program's path in one view: polylines, cut where rapid and feed change, leaving out points
// less than half a pixel from the last one drawn and, past kPlainPieces, pieces whose pixels are
// all inked already (the pen is lifted over them).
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
    auto open = [&](const Vec3& from, bool rapid) {
        if (inPath > 0) std::fputs("\"/>\n", out);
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
        const bool turn = inPath == 0 || rapid != lastRapid || inPath >= kPointsPerPath;
        if (turn) {
            if (!drawn) line(last);
            open(last, rapid);
        }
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
    if (inPath > 0) {
        if (!drawn) line(last);
        std::fputs("\"/>\n", out);
    }
    return !trace.failed();
}

void drawMark(std::FILE* out, const Difference& run, long number, const View& view) {
    const Vec3& at = run.sides[0].position;
    const Vec3& other = run.sides[1].position;
    std::fprintf(out,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#c00000\"/>\n"
                 "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"6\" fill=\"none\" stroke=\"#c00000\" "
                 "stroke-width=\"2\"/>\n"
                 "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"none\" stroke=\"#c00000\"/>\n"
                 "<text x=\"%.2f\" y=\"%.2f\" fill=\"#c00000\">%ld</text>\n",
                 view.x(at), view.y(at), view.x(other), view.y(other), view.x(at), view.y(at),
                 view.x(other), view.y(other), view.x(at) + 8.0, view.y(at) - 8.0, number);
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

bool drawPathPicture(std::FILE* out, const Comparison& comparison, const std::string& sourceName,
                     const std::string& convertedName) {
    const PathTrace& trace = *comparison.trace;
    if (trace.failed) return false;
    View views[2] = {{0, 1, "top view: X across, Y up", kMargin},
                     {0, 2, "side view: X across, Z up", 3.0 * kMargin + kPanel}};
    for (int side = 0; side < 2; ++side) {
        if (trace.points[side] == nullptr) continue;
        TraceReader points(trace.points[side], trace.count[side]);
        Vec3 point;
        bool rapid = false;
        while (points.next(point, rapid)) {
            for (View& view : views)
                view.widen(point);
        }
        if (points.failed()) return false;
    }
    std::vector<Difference> runs;
    if (!forEachRun(comparison, runs)) return false;
    for (const Difference& run : runs) {
        for (View& view : views) {
            view.widen(run.sides[0].position);
            view.widen(run.sides[1].position);
        }
    }
    for (View& view : views)
        view.fit();

    const double width = 4.0 * kMargin + 2.0 * kPanel;
    const double height = kTop + kPanel + kMargin;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 width, height, width, height);
    std::fprintf(out, "<text x=\"%.0f\" y=\"20\" fill=\"%s\">source: ", kMargin, kColours[0]);
    escaped(out, sourceName);
    std::fprintf(out, "</text>\n<text x=\"%.0f\" y=\"38\" fill=\"%s\">conversion: ", kMargin,
                 kColours[1]);
    escaped(out, convertedName);
    std::fprintf(out,
                 "</text>\n<text x=\"%.0f\" y=\"56\">dashed: rapid; red rings: where the paths "
                 "part, numbered as in the report</text>\n",
                 kMargin);
    bool ok = true;
    for (const View& view : views) {
        std::fprintf(out,
                     "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
                     "stroke=\"#cccccc\"/>\n<text x=\"%.0f\" y=\"%.0f\">%s</text>\n"
                     "<g fill=\"none\" stroke-width=\"1\">\n",
                     view.left - kMargin / 2.0, kTop - kMargin / 2.0, kPanel + kMargin,
                     kPanel + kMargin, view.left, kTop + kPanel + kMargin - 2.0, view.title);
        for (int side = 0; side < 2 && ok; ++side) {
            if (trace.points[side] != nullptr)
                ok = drawPath(out, trace.points[side], trace.count[side], view, side);
        }
        std::fputs("</g>\n", out);
        for (std::size_t i = 0; i < runs.size(); ++i)
            drawMark(out, runs[i], static_cast<long>(i) + 1, view);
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
