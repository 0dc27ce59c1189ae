/*
 * Draws a comparison's two traced paths as an SVG picture with two panels side by side: a top view
 * of X and Y and a side view of X and Z. drawPathPicture works in three steps. It reads every
 * traced point and both places of every listed run to widen each view's bounds, then fits each
 * view's scale. Last, it writes the legend, each panel's frame, both paths and the numbered marks.
 * drawPath reads the point files again for each view. writePathPicture only opens and closes the
 * file around this.
 */
#include "check/pathPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kPanel = 560.0;  // the drawing area of a view, pixels
constexpr double kMargin = 30.0;  // around each view
constexpr double kTop = 70.0;     // room for the legend
// A polyline is ended, and a new one opened from its last point, once it holds this many points.
constexpr int kPointsPerPath = 500;
constexpr const char* kColours[2] = {"#1f5fbf", "#e8590c"};

using Record = std::array<float, 4>;  // x, y, z, 1 when a rapid leads there

// The axes a view shows, across and up.
struct View {
    int across;
    int up;
    const char* title;
    double left;  // where its drawing area starts, pixels
    // The bounds start empty, with min above max, so the first widen sets them.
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
    // One scale for both axes, taken from the larger span, keeps shapes true: X over 0..200 and Y
    // over 0..50 give extent 200 and scale 2.8, so Y fills only the panel's lowest 140 pixels.
    // Bounds that stayed empty become a point at 0, and the 1e-6 floor keeps the division finite
    // when every point coincides.
    void fit() {
        if (!(minAcross <= maxAcross)) minAcross = maxAcross = 0.0;
        if (!(minUp <= maxUp)) minUp = maxUp = 0.0;
        const double extent = std::max({maxAcross - minAcross, maxUp - minUp, 1e-6});
        scale = kPanel / extent;
    }
    double x(const Vec3& point) const { return left + (point[across] - minAcross) * scale; }
    // SVG's y grows downward, so up is flipped: a point at minUp lands on the panel's bottom edge,
    // kTop + kPanel = 630.
    double y(const Vec3& point) const { return kTop + kPanel - (point[up] - minUp) * scale; }
};

// Reads one four-float record and gives false on a short read. Any non-zero fourth float counts as
// rapid.
bool readRecord(std::FILE* file, Vec3& point, bool& rapid) {
    Record record;
    if (std::fread(record.data(), sizeof record, 1, file) != 1) return false;
    point = {record[0], record[1], record[2]};
    rapid = record[3] != 0.0f;
    return true;
}

// The four markup characters become entities, and every other byte outside printable ASCII becomes
// '?', so what is written is ASCII.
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
// less than half a pixel from the last one drawn.
bool drawPath(std::FILE* out, std::FILE* points, long count, const View& view, int side) {
    // The same file serves the bounds pass and both views, so each pass starts from its beginning.
    std::rewind(points);
    Vec3 last{};
    bool lastRapid = false;
    bool drawn = false;  // `last` was written
    // Points written to the open path element, its M point included; 0 while none is open.
    int inPath = 0;
    auto open = [&](const Vec3& from, bool rapid) {
        if (inPath > 0) std::fputs("\"/>\n", out);
        std::fprintf(out, "<path stroke=\"%s\"%s d=\"M%.2f %.2f", kColours[side],
                     rapid ? " stroke-dasharray=\"5 3\"" : "", view.x(from), view.y(from));
        inPath = 1;
    };
    for (long i = 0; i < count; ++i) {
        Vec3 point;
        bool rapid = false;
        if (!readRecord(points, point, rapid)) return false;
        // The first point only sets where the first piece starts. drawn is true so that no L is
        // written before a path is open.
        if (i == 0) {
            last = point;
            lastRapid = rapid;
            drawn = true;
            continue;
        }
        // Each record's flag belongs to the piece that ends at it. So a new path, dashed or solid,
        // starts before the first piece, when that flag differs from the previous one, and after
        // kPointsPerPath points.
        const bool turn = inPath == 0 || rapid != lastRapid || inPath >= kPointsPerPath;
        if (turn) {
            // When the previous point was skipped as faint, the ending path is first taken on to
            // it, so the new path starts where the old one ends.
            if (!drawn) std::fprintf(out, " L%.2f %.2f", view.x(last), view.y(last));
            open(last, rapid);
        }
        const double dx = view.x(point) - view.x(last);
        const double dy = view.y(point) - view.y(last);
        // The squared length is in pixels, measured from the previous point read, whether or not
        // that point was written. The first piece of a path is never skipped.
        const bool faint = !turn && dx * dx + dy * dy < 0.25;
        if (faint) {
            drawn = false;
        } else {
            std::fprintf(out, " L%.2f %.2f", view.x(point), view.y(point));
            ++inPath;
            drawn = true;
        }
        last = point;
        lastRapid = rapid;
    }
    // A path whose last points were skipped is taken on to the final point. With fewer than two
    // records nothing is written.
    if (inPath > 0) {
        if (!drawn) std::fprintf(out, " L%.2f %.2f", view.x(last), view.y(last));
        std::fputs("\"/>\n", out);
    }
    return true;
}

// A red line joins the run's first place on the source (ring of radius 6) and on the conversion
// (ring of radius 4). The number sits 8 pixels right of and above the source's place.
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
    // With a spill, exactly comparison.runs whole Difference records are read raw from its start,
    // and a short read makes the picture fail.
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

bool drawPathPicture(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                     const ProgramRun& converted) {
    const PathTrace& trace = *comparison.trace;
    // A failed trace gives false before anything is written.
    if (trace.failed) return false;
    // The side view starts after the top panel's margin and width and two more margins: 3 * 30 +
    // 560 = 650 pixels.
    View views[2] = {{0, 1, "top view: X across, Y up", kMargin},
                     {0, 2, "side view: X across, Z up", 3.0 * kMargin + kPanel}};
    for (int side = 0; side < 2; ++side) {
        std::FILE* points = trace.points[side];
        if (points == nullptr) continue;
        std::rewind(points);
        Vec3 point;
        bool rapid = false;
        for (long i = 0; i < trace.count[side]; ++i) {
            if (!readRecord(points, point, rapid)) return false;
            for (View& view : views)
                view.widen(point);
        }
    }
    std::vector<Difference> runs;
    if (!forEachRun(comparison, runs)) return false;
    // The runs' places widen the bounds too, so every mark lies inside a panel even off both
    // paths.
    for (const Difference& run : runs) {
        for (View& view : views) {
            view.widen(run.sides[0].position);
            view.widen(run.sides[1].position);
        }
    }
    for (View& view : views)
        view.fit();

    // Four margins and two panels across, 4 * 30 + 2 * 560 = 1240 pixels, by 70 + 560 + 30 = 660.
    const double width = 4.0 * kMargin + 2.0 * kPanel;
    const double height = kTop + kPanel + kMargin;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 width, height, width, height);
    std::fprintf(out, "<text x=\"%.0f\" y=\"20\" fill=\"%s\">source: ", kMargin, kColours[0]);
    escaped(out, source.name);
    std::fprintf(out, "</text>\n<text x=\"%.0f\" y=\"38\" fill=\"%s\">conversion: ", kMargin,
                 kColours[1]);
    escaped(out, converted.name);
    std::fprintf(out,
                 "</text>\n<text x=\"%.0f\" y=\"56\">dashed: rapid; red rings: where the paths "
                 "part, numbered as in the report</text>\n",
                 kMargin);
    // After a failed read no further path is drawn, but each view's group, its marks and the
    // closing tag are still written.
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
        // Every run is marked in both views, numbered from 1 in the order runs holds them.
        for (std::size_t i = 0; i < runs.size(); ++i)
            drawMark(out, runs[i], static_cast<long>(i) + 1, view);
    }
    std::fputs("</svg>\n", out);
    // A write error anywhere on out also makes the result false.
    return ok && std::ferror(out) == 0;
}

bool writePathPicture(const std::string& name, const Comparison& comparison,
                      const ProgramRun& source, const ProgramRun& converted) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return false;
    const bool drawn = drawPathPicture(out, comparison, source, converted);
    // The file is closed even when drawing failed, and a failed close counts as failure too. A
    // partly written file is left on disk.
    return std::fclose(out) == 0 && drawn;
}
