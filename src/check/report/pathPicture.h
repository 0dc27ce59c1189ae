#pragma once

#include <cstdio>
#include <string>

#include "check/compare/Differences.h"

// Draws both paths into an SVG file `name`: the top view (X right, Y up) and the side view (X
// right, Z up), each scaled to fit, in machine coordinates. The source is drawn in blue, the
// conversion in orange, rapids dashed; each listed run of places where the paths part is marked
// at its first place on both paths and numbered as in the report. Reads the points the comparison
// traced. False when the picture cannot be written or the points read back.
bool writePathPicture(const std::string& name, const Comparison& comparison,
                      const std::string& sourceName, const std::string& convertedName);

// The same picture, written to `out`, which stays open. False when it could not be written or the
// points read back.
bool drawPathPicture(std::FILE* out, const Comparison& comparison, const std::string& sourceName,
                     const std::string& convertedName);
