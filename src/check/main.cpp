#include <cstdio>

#include "check/checkDriver.h"

int main(int argc, char** argv) {
    static CheckRun run;  // large: both programs' read buffers and block records
    const CheckStatus status = runCheck(argc, argv, run, stdout, stderr);
    closeCheckRun(run);
    return exitCodeOf(status);
}
