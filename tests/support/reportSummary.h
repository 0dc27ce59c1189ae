#pragma once

#include <sstream>
#include <string>

// The parts of a check report a test looks at.
struct ReportSummary {
    std::string verdict;   // the first line
    long firstMotion = 0;  // the number of the first differing motion; 0 when none is listed
    std::string why;       // the text after "why: " of the first difference
};

inline ReportSummary summarize(const std::string& report) {
    ReportSummary summary;
    std::istringstream lines(report);
    std::string line;
    std::getline(lines, summary.verdict);
    while (std::getline(lines, line)) {
        if (summary.firstMotion == 0 && line.rfind("motion ", 0) == 0) {
            summary.firstMotion = std::stol(line.substr(7));
        }
        const std::size_t why = line.find("why: ");
        if (summary.why.empty() && why != std::string::npos) summary.why = line.substr(why + 5);
    }
    return summary;
}
