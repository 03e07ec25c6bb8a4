#pragma once
// Reading an input file that must be a plain file of bounded size. A name that leads to a
// device (a link to /dev/zero), a FIFO or a folder is refused at once instead of being read
// until memory runs out or blocking the program; a file larger than the caller's cap is refused
// before anything is read.
#include <cstddef>
#include <string>

namespace qzd {

// Reads the whole regular file at path into data. Returns false with err set to a message that
// begins "对不起，" when the file cannot be opened, is not a regular file or holds more than
// maxBytes bytes; data is then empty.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& data, std::string& err);

}  // namespace qzd
