#pragma once

#include <cstddef>
#include <memory>

// A buffer of `size` bytes left as they are (not zeroed): every buffer of the text layer is
// written before it is read. The same as std::make_unique_for_overwrite<char[]>, which not every
// standard library the programs are built with has.
inline std::unique_ptr<char[]> newByteBuffer(std::size_t size) {
    return std::unique_ptr<char[]>(new char[size]);
}
