#include "RunState.h"
#include "frontend/console.h"
#include "frontend/driver.h"

int main(int argc, char** argv) {
    holdStandardStreams();
    RunState run;
    const Status status = runKovren(argc, argv, run);
    return exitCodeFor(closeFiles(run, status));  // closing keeps every byte written so far
}
