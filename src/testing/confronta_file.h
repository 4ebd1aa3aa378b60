// Test support: the first difference between two compiled files, told in the
// terms of the file (cell and member, record and member, row and metre).
#pragma once

#include <string>
#include <string_view>

namespace scenario::testing {

// "" when the files are equal.
std::string differenza_celle(std::string_view attesi, std::string_view ottenuti);
std::string differenza_stazioni(std::string_view attesi, std::string_view ottenuti);
std::string differenza_piano(std::string_view attesi, std::string_view ottenuti);

}  // namespace scenario::testing
