#pragma once

// Text the host hands over in the classic Mac OS Roman encoding.

#include <cstddef>
#include <string>

namespace qvfilter {

// The bytes as UTF-8.
std::string decodeMacRoman(const char* bytes, size_t size);

} // namespace qvfilter
