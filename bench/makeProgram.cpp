// Writes a 3D surface-finishing program of a given size, the same bytes on every machine:
//   makeProgram BYTES VARIANT OUTPUT     VARIANT: point | integer | crlf
// point:   "G01 X12.250 Y3.100 Z-1.234" and "X12.500 Y3.100" blocks, LF line ends
// integer: the same numbers in thousandths without a point ("X12250"), to be read with -d
// crlf:    the point variant with CR LF line ends
// The tool path rasters a dome over a flat floor: a block whose Z changes carries G01 and all
// three axes, a block on the floor carries X and Y only. The program stops at the first row end
// past BYTES, so it is a little longer than asked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Variant { Point, Integer, Crlf };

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

void writeProgram(Writer& w, unsigned long long bytes) {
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makeProgram BYTES point|integer|crlf OUTPUT\n");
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
    writeProgram(w, bytes);
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok ? 0 : 1;
}
