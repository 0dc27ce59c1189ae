#pragma once

#include <string>

// How a program came to be read from where it is.
enum class CopyStatus {
    Ok,           // read where it is (a file, or what cannot be opened), or copied
    ReadFailed,   // the program could not be read to its end
    NoTemporary,  // no temporary file could be made or written
};

// A check reads each program once for every control model and block delete setting, some of
// those runs side by side. A program given as a pipe, a FIFO, a terminal or another file that
// cannot seek hands out its bytes once, and would give each run a different part of it, or
// nothing. Such a program is read once, into a temporary file whose name comes back in `copy`, for
// every run to read; any other name (a regular file, a device that can seek, a folder, a name that
// does not exist) is left as it is (`copy` empty), so that opening it fails or succeeds as it
// would.
CopyStatus copyProgramReadOnce(const std::string& name, std::string& copy);

// Removes a copy made above; nothing when `copy` is empty.
void removeProgramCopy(const std::string& copy);
