#include <new>

#include "RunState.h"
#include "frontend/console.h"
#include "frontend/driver.h"

int main(int argc, char** argv) {
    holdStandardStreams();
    RunState run;
    Status status = Status::Failed;
    try {
        status = runKovren(argc, argv, run);
    } catch (const std::bad_alloc&) {  // a line longer than the memory there is to hold it
        showText(run.console, "ERROR: out of memory\n");
    }
    return exitCodeFor(closeFiles(run, status));  // closing keeps every byte written so far
}
