#pragma once

// How a stage of the run ended. Only the entry point turns it into an exit status.
enum class Status {
    Ok,          // go on with the next phase
    Done,        // the run is complete and successful (the help screen)
    Failed,      // the run stops; its message, if any, has been printed; exit status 1
    CloseFailed  // the output could not be written or closed; exit status 255 (-1)
};

inline int exitCodeFor(Status status) {
    switch (status) {
        case Status::Ok:
        case Status::Done:
            return 0;
        case Status::Failed:
            return 1;
        case Status::CloseFailed:
            return 255;
    }
    return 1;
}
