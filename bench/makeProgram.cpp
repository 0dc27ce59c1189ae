// Writes a mill program of a given size, the same bytes on every machine:
//   makeProgram BYTES VARIANT OUTPUT     VARIANT: point | integer | crlf | cam
// point:   a surfacing program, "G01 X12.250 Y3.100 Z-1.234" and "X12.500 Y3.100" blocks, LF
// integer: the same numbers in thousandths without a point ("X12250"), to be read with -d
// crlf:    the point variant with CR LF line ends
// cam:     pocketing as a CAM system writes it: N numbers, four decimals, G0/G1/G2/G3 changes,
//          arcs with I/J and with R, comments in parentheses and after ";", and for every
//          operation a tool change with G28, G54 and now and then G53
// The surfacing path rasters a dome over a flat floor: a block whose Z changes carries G01 and all
// three axes, a block on the floor carries X and Y only. A program stops at the first row end or
// pocket end past BYTES, so it is a little longer than asked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Variant { Point, Integer, Crlf, Cam };

struct Writer {
    std::FILE* file;
    Variant variant;
    std::string line;
    unsigned long long written = 0;

    // A value in thousandths as the variant writes it: 12250 -> "12.250" or "12250".
    void number(char letter, long long thousandths) {
        char text[32];
        if (variant == Variant::Integer) {
            std::snprintf(text, sizeof text, "%c%lld", letter, thousandths);
        } else {
            const long long magnitude = thousandths < 0 ? -thousandths : thousandths;
            std::snprintf(text, sizeof text, "%c%s%lld.%03lld", letter, thousandths < 0 ? "-" : "",
                          magnitude / 1000, magnitude % 1000);
        }
        if (!line.empty()) line += ' ';
        line += text;
    }

    void endLine() {
        line += variant == Variant::Crlf ? "\r\n" : "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        written += line.size();
        line.clear();
    }

    void text(const char* block) {
        line = block;
        endLine();
    }
};

// Height of the surface in thousandths: a dome of radius 40 mm and 8 mm height over z = 0,
// repeated every 100 mm in Y so that long programs keep both kinds of block.
long long surfaceHeight(long long x, long long y) {
    const long long dx = x - 60'000;
    const long long dy = y % 100'000 - 50'000;
    const long long r2 = (dx * dx + dy * dy) / 1000;  // square of the distance, in thousandths
    const long long rim = 1'600'000;                  // 40 mm squared, in thousandths
    if (r2 >= rim) return 0;
    return (rim - r2) * 8'000 / rim;
}

void writeSurfacing(Writer& w, unsigned long long bytes) {
    for (const char* block : {"%", "O2001", "(SURFACE FINISH, BALL END MILL 6MM)", "(STEPOVER 0.1)",
                              "G21 G17 G40 G49 G80", "T1 M06", "S12000 M03", "G92 X0 Y0 Z100."}) {
        w.text(block);
    }
    constexpr long long kStepX = 250;  // 0.25 mm along a row, 0.1 mm between rows, 120 mm rows
    constexpr long long kStepY = 100;
    constexpr long long kRow = 120'000;
    w.line = "G90 G00";
    w.number('X', 0);
    w.number('Y', 0);
    w.endLine();
    long long lastZ = 1;  // forces Z on the first cut
    for (long long y = 0; w.written < bytes; y += kStepY) {
        const bool forward = (y / kStepY) % 2 == 0;
        for (long long i = 0; i <= kRow / kStepX; ++i) {
            const long long x = forward ? i * kStepX : kRow - i * kStepX;
            const long long z = surfaceHeight(x, y);
            if (z != lastZ) {
                w.line = "G01";
                w.number('X', x);
                w.number('Y', y);
                w.number('Z', z);
                if (lastZ == 1) w.line += " F2500";
            } else {
                w.number('X', x);
                w.number('Y', y);
            }
            w.endLine();
            lastZ = z;
        }
    }
    for (const char* block : {"G00 Z100.", "M05", "M30", "%"})
        w.text(block);
}

// A value in ten-thousandths as a CAM post-processor writes it, trailing zeros dropped:
// 123456 -> "12.3456", 50000 -> "5.", -25000 -> "-2.5", 0 -> "0."
std::string camValue(long long units) {
    const long long magnitude = units < 0 ? -units : units;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%s%lld.%04lld", units < 0 ? "-" : "",
                          magnitude / 10000, magnitude % 10000);
    while (text[n - 1] == '0')
        text[--n] = '\0';
    return text;
}

// A pocketing program: for each operation a tool change, then pockets of rounded-rectangle
// rings at several depths, each pocket finished by a circle around a boss in four quarters.
struct CamWriter {
    Writer& w;
    unsigned long long next = 10;  // the next N number
    unsigned long long seed = 12345;

    unsigned long long random(unsigned long long range) {  // the same sequence everywhere
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % range;
    }

    // One block: "N<number> " and the words.
    void block(const std::string& words) {
        w.line = 'N';
        w.line += std::to_string(next);
        w.line += ' ';
        w.line += words;
        next += 5;
        w.endLine();
    }

    static std::string word(char letter, long long units) {
        std::string text(1, letter);
        text += camValue(units);
        return text;
    }

    void toolChange(int tool, bool machineHome) {
        const int number = tool % 20 + 1;
        char text[80];
        std::snprintf(text, sizeof text, "(OPERATION %d: POCKET, FLAT END MILL D=%s)", tool,
                      camValue(30000 + 10000 * (tool % 5)).c_str());
        w.text(text);
        if (machineHome) block("G53 G0 Z0.");
        block("G28 G91 Z0.");
        block("G90");
        std::snprintf(text, sizeof text, "T%d M6", number);
        block(text);
        std::snprintf(text, sizeof text, "S%d M3", 8000 + 500 * (tool % 8));
        block(text);
        // In absolute words after the returns: both programs stand on known ground again.
        std::snprintf(text, sizeof text, "G54 G0 G43 X0. Y0. Z15. H%d M8", number);
        block(text);
    }

    // Rings shrinking towards the centre (cx, cy) at depth z, counter-clockwise with G3; the
    // corners alternate between I/J and R.
    void rings(long long cx, long long cy, long long a, long long b, long long z, int ring) {
        block("G1 " + word('Z', z) + " F300.");
        for (int k = 0; k < 6 && a > 40000 && b > 40000; ++k, a -= 31250, b -= 31250) {
            const long long r = 25000 + 1234 * k;
            const long long left = cx - a, right = cx + a, bottom = cy - b, top = cy + b;
            w.text(("(RING " + std::to_string(ring) + "." + std::to_string(k) + ")").c_str());
            block("G1 " + word('X', left + r) + " " + word('Y', bottom) + " F1200. ; entry");
            block(word('X', right - r));
            block("G3 " + word('X', right) + " " + word('Y', bottom + r) + " I0. " + word('J', r));
            block("G1 " + word('Y', top - r));
            block("G3 " + word('X', right - r) + " " + word('Y', top) + " " + word('R', r));
            block("G1 " + word('X', left + r));
            block("G3 " + word('X', left) + " " + word('Y', top - r) + " " + word('I', -r) +
                  " J0.");
            block("G1 " + word('Y', bottom + r));
            block("G3 " + word('X', left + r) + " " + word('Y', bottom) + " " + word('R', r));
        }
    }

    // A clockwise circle of radius q around (cx, cy) in four G2 quarters, I/J and R in turn.
    void boss(long long cx, long long cy, long long q, long long z) {
        block("G0 " + word('X', cx - q) + " " + word('Y', cy));
        block("G1 " + word('Z', z) + " F300. (BOSS)");
        block("G2 " + word('X', cx) + " " + word('Y', cy + q) + " " + word('I', q) + " J0. F900.");
        block(word('X', cx + q) + " " + word('Y', cy) + " " + word('R', q));
        block(word('X', cx) + " " + word('Y', cy - q) + " I0. " + word('J', -q));
        block(word('X', cx - q) + " " + word('Y', cy) + " " + word('R', q));
        block("G0 Z5.");
    }

    void write(unsigned long long bytes) {
        for (const char* text : {"%", "O3001 (BRACKET, OP10)", "(MATERIAL: ALUMINIUM 6061)"})
            w.text(text);
        block("G90 G94 G17 G21 G40 G49 G80");
        for (int op = 1; w.written < bytes; ++op) {
            toolChange(op, op % 3 == 0);
            for (int pocket = 0; pocket < 40 && w.written < bytes; ++pocket) {
                const long long cx = 400000 + static_cast<long long>(random(1200000));
                const long long cy = 400000 + static_cast<long long>(random(800000));
                const long long a = 250000 + static_cast<long long>(random(100000));
                const long long b = 200000 + static_cast<long long>(random(100000));
                block("G0 " + word('X', cx - a + 25000) + " " + word('Y', cy - b));
                block("Z5.");
                for (int depth = 1; depth <= 4; ++depth)
                    rings(cx, cy, a, b, -12500 * depth - static_cast<long long>(random(5000)),
                          depth);
                block("G0 Z5.");
                boss(cx, cy, 60000 + static_cast<long long>(random(20000)), -50000);
            }
            block("M9");
            block("M5");
        }
        block("G28 G91 Z0.");
        block("M30");
        w.text("%");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makeProgram BYTES point|integer|crlf|cam OUTPUT\n");
        return 2;
    }
    const unsigned long long bytes = std::strtoull(argv[1], nullptr, 10);
    Variant variant;
    if (std::strcmp(argv[2], "point") == 0) {
        variant = Variant::Point;
    } else if (std::strcmp(argv[2], "integer") == 0) {
        variant = Variant::Integer;
    } else if (std::strcmp(argv[2], "crlf") == 0) {
        variant = Variant::Crlf;
    } else if (std::strcmp(argv[2], "cam") == 0) {
        variant = Variant::Cam;
    } else {
        std::fprintf(stderr, "makeProgram: unknown variant %s\n", argv[2]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    Writer w{file, variant, {}};
    if (variant == Variant::Cam) {
        CamWriter{w}.write(bytes);
    } else {
        writeSurfacing(w, bytes);
    }
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok ? 0 : 1;
}
