#include "check/report/pathPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/checkDriver.h"
#include "check/compare/pathTrace.h"

namespace {

// The size of the picture of two paths that each run round one circle `passes` times, 360 points
// to a pass.
long pictureOfPasses(int passes) {
    CheckRun run;
    run.comparison.trace = &run.trace;
    for (int side = 0; side < 2; ++side) {
        std::FILE* points = std::tmpfile();
        run.trace.points[side] = points;
        for (int pass = 0; pass < passes; ++pass) {
            for (int degree = 0; degree < 360; ++degree) {
                const double angle = degree * 3.14159265358979323846 / 180.0;
                const std::array<float, 4> record = {static_cast<float>(50.0 * std::cos(angle)),
                                                     static_cast<float>(50.0 * std::sin(angle)),
                                                     static_cast<float>(-0.001 * pass), 0.0f};
                std::fwrite(record.data(), sizeof record, 1, points);
            }
        }
        run.trace.count[side] = 360L * passes;
    }
    std::FILE* picture = std::tmpfile();
    EXPECT_TRUE(drawPathPicture(picture, run.comparison, run.source.name, run.converted.name));
    const long size = std::ftell(picture);
    std::fclose(picture);
    closeCheckRun(run);
    return size;
}

// A path that runs over itself again and again (a contour cut at every depth) shows nothing new
// after its first passes: the picture stops growing with them.
TEST(PathPicture, APathOverItselfDoesNotGrowItWithEveryPass) {
    const long once = pictureOfPasses(800);
    const long twice = pictureOfPasses(1600);
    EXPECT_LT(twice - once, once / 20) << once << " bytes for 800 passes, " << twice << " for 1600";
}

// The picture of a run's comparison, as text; the run is closed.
std::string pictureText(CheckRun& run) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* picture = open_memstream(&buffer, &length);
    EXPECT_TRUE(drawPathPicture(picture, run.comparison, run.source.name, run.converted.name));
    std::fclose(picture);
    std::string text(buffer, length);
    std::free(buffer);
    closeCheckRun(run);
    return text;
}

// The picture of two programs compared with the motions that agree closely taken whole, or point
// by point throughout.
std::string pictureOf(const std::string& source, const std::string& converted, bool lockstep) {
    CheckRun run;
    run.options.lockstep = lockstep;
    run.comparison.trace = &run.trace;
    EXPECT_TRUE(compareTexts(source, converted, run));
    return pictureText(run);
}

// An arc taken whole is still drawn chord by chord: the picture is the one that placing every
// point draws, whether the arcs agree or part.
TEST(PathPicture, MotionsTakenWholeAreDrawnAsPointByPoint) {
    std::string source = "G90 G17 G0 X0 Y0 Z1.\nG1 Z-1. F100.\n";
    std::string agreeing = "G91 G17 G0 X0 Y0 Z1.\nG1 Z-2. F100.\n";
    std::string parting = agreeing;
    for (int i = 0; i < 4; ++i) {
        const std::string x = std::to_string(10 * (i + 1));
        source.append(i % 2 == 0 ? "G2 X" : "G3 X").append(x).append(". Y0 I5. J0\nG1 Y0\n");
        agreeing.append(i % 2 == 0 ? "G2 X10." : "G3 X10.").append(" I5. J0\nG1 Y0\n");
        parting.append(i % 2 == 0 ? "G2 X10." : "G3 X10.").append(i == 2 ? " I5.1" : " I5.");
        parting.append(" J0\nG1 Y0\n");
    }
    for (const std::string& converted : {agreeing, parting}) {
        const std::string whole = pictureOf(source, converted, true);
        EXPECT_GT(whole.size(), 10000u);  // the chords of eight arcs
        EXPECT_EQ(whole, pictureOf(source, converted, false));
    }
}

// The points of every path and line the picture draws, pixels, in the order written.
struct Drawn {
    double x;
    double y;
};

// Reads a number written "-?[0-9.]+" at `at` and steps past it; false, `at` unmoved, when none.
bool readNumber(std::string_view text, std::size_t& at, double& value) {
    std::size_t end = at < text.size() && text[at] == '-' ? at + 1 : at;
    const std::size_t digits = end;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.'))
        ++end;
    if (end == digits) return false;
    value = std::stod(std::string(text.substr(at, end - at)));
    at = end;
    return true;
}

// Steps past `word` when it stands at `at`.
bool skip(std::string_view text, std::size_t& at, std::string_view word) {
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
}

// The "M x y" and "L x y" pairs inside every <element ...> tag.
std::vector<Drawn> drawnPoints(const std::string& svg, const std::string& element) {
    std::vector<Drawn> points;
    const std::string open = "<" + element;
    for (std::size_t tag = svg.find(open); tag != std::string::npos; tag = svg.find(open, tag)) {
        const std::size_t close = svg.find('>', tag);
        if (close == std::string::npos) break;
        const std::string_view text = std::string_view(svg).substr(tag, close - tag);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != 'M' && text[i] != 'L') continue;
            std::size_t at = i + 1;
            Drawn point{};
            if (readNumber(text, at, point.x) && skip(text, at, " ") &&
                readNumber(text, at, point.y)) {
                points.push_back(point);
                i = at - 1;
            }
        }
        tag = close;
    }
    return points;
}

// A part 10 by 10 cut at Z0, then a rapid far off to home, as a G28 or G53 Z0 makes; the two
// paths alike, and one place where they part put at home.
std::string pictureOfPartAndHome() {
    CheckRun run;
    run.comparison.trace = &run.trace;
    const Vec3 part[] = {{0, 0, 5}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    for (int side = 0; side < 2; ++side) {
        std::FILE* points = std::tmpfile();
        run.trace.points[side] = points;
        for (std::size_t i = 0; i < std::size(part); ++i)
            writeTracedPoint(points, part[i], i == 0);
        writeTracedPoint(points, {400, 300, 1000}, true);
        run.trace.count[side] = std::size(part) + 1;
    }
    Difference home;
    home.number = 7;
    home.sides[0].position = {400, 300, 1000};
    home.sides[1].position = {400, 300, 990};
    run.comparison.listed.push_back(home);
    run.comparison.runs = 1;
    return pictureText(run);
}

// The views are framed by the cutting moves: the part fills the top view, however far the rapids
// go; a rapid beyond the frame is cut at its edge and ends in an arrow, and a place beyond it is
// shown at the edge with an arrow.
TEST(PathPicture, FramesTheCuttingMovesAndShowsRapidsBeyondAsArrows) {
    const std::string svg = pictureOfPartAndHome();
    const double top[4] = {30.0, 70.0, 590.0, 630.0};     // the top view's area: left, top, right,
    const double side[4] = {650.0, 70.0, 1210.0, 630.0};  // bottom; the side view's
    auto inside = [](const Drawn& p, const double(&area)[4]) {
        return p.x >= area[0] - 0.01 && p.x <= area[2] + 0.01 && p.y >= area[1] - 0.01 &&
               p.y <= area[3] + 0.01;
    };
    const std::size_t insetsAt = svg.find("<g class=\"inset\">");
    ASSERT_NE(insetsAt, std::string::npos) << "the place has no inset";
    const std::string views = svg.substr(0, insetsAt);
    double least = 1e9;
    double most = -1e9;
    for (const Drawn& p : drawnPoints(views, "path")) {
        EXPECT_TRUE(inside(p, top) || inside(p, side)) << p.x << " " << p.y << " is off its view";
    }
    for (const Drawn& p : drawnPoints(views, "path stroke=\"#1f5fbf\" d")) {
        if (!inside(p, top)) continue;
        least = std::min(least, p.x);
        most = std::max(most, p.x);
    }
    EXPECT_GT(most - least, 500.0) << "the part is not framed: " << least << " to " << most;
    EXPECT_NE(views.find("marker-end=\"url(#arrow0)\""), std::string::npos);     // the source's
    EXPECT_NE(views.find("marker-end=\"url(#arrow1)\""), std::string::npos);     // the conversion's
    EXPECT_NE(views.find("marker-end=\"url(#arrowMark)\""), std::string::npos);  // the place
    EXPECT_EQ(views.find("<circle"), std::string::npos) << "a place beyond the frame is ringed";
}

// Each place where the paths part is zoomed in on in an inset of its own, numbered as in the
// report, in which its two places lie farther apart than in the views above.
TEST(PathPicture, EachPlaceWherePathsPartHasAZoomedInset) {
    const std::string source =
        "G90 G0 X0 Y0 Z1.\nG1 Z-1. F100.\nX10.\nY10.\nX20.\nY0\nX30.\nY10.\nM30\n";
    const std::string converted =
        "G91 G0 X0 Y0 Z1.\nG1 Z-2. F100.\nX10.\nY10.05\nY-0.05\nX10.\nY-10.\nX10.\nY10.05\nM30\n";
    const std::string svg = pictureOf(source, converted, true);
    long places = 0;
    for (std::size_t at = svg.find("<g class=\"inset\">"); at != std::string::npos;
         at = svg.find("<g class=\"inset\">", at + 1)) {
        ++places;
        std::string title = ">";
        title += std::to_string(places);
        title += ": top";
        EXPECT_NE(svg.substr(at, 400).find(title), std::string::npos) << svg.substr(at, 400);
    }
    EXPECT_EQ(places, 2) << svg;
    // The distance between the two rings of each place, in the top view and in its inset.
    std::vector<double> apart;
    double x6 = 0.0;
    double y6 = 0.0;
    const std::string ring = "<circle cx=\"";
    for (std::size_t at = svg.find(ring); at != std::string::npos; at = svg.find(ring, at)) {
        at += ring.size();
        double x = 0.0;
        double y = 0.0;
        if (!readNumber(svg, at, x) || !skip(svg, at, "\" cy=\"") || !readNumber(svg, at, y) ||
            !skip(svg, at, "\" r=\"") || at >= svg.size()) {
            continue;
        }
        const char radius = svg[at];
        if (!skip(svg, ++at, "\"")) continue;
        if (radius == '6') {
            x6 = x;
            y6 = y;
        } else if (radius == '4') {
            apart.push_back(std::hypot(x - x6, y - y6));
        }
    }
    // Top view, side view and inset for each place: the insets' last.
    ASSERT_EQ(apart.size(), 6u);
    EXPECT_GT(apart[4], 10.0 * apart[0]);
    EXPECT_GT(apart[5], 10.0 * apart[1]);
}

}  // namespace
