#include "conversion/blockRules.h"

BlockKind classifyBlock(std::string_view code, const BlockCodes& codes) {
    const bool motion = (codes.g90 || codes.g91 || codes.coordinate) && !codes.returnOrData &&
                        !codes.workOffset && (code.empty() || code[0] != '(');
    if (motion) return BlockKind::Motion;
    if (codes.workOffset && !codes.dataSetting) return BlockKind::WorkOffset;
    return BlockKind::Copied;
}
