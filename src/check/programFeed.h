#pragma once

#include "check/compare/comparison.h"
#include "check/run/ProgramRun.h"

// A program run on its virtual control, handed to the comparison motion by motion.
class ProgramFeed final : public MotionSource {
public:
    explicit ProgramFeed(ProgramRun& run) : run_(run) {}

    void next(PathMotion& motion) override;
    bool failed() const override { return run_.readFailed; }
    long motions() const override { return run_.motions; }

private:
    ProgramRun& run_;
};
