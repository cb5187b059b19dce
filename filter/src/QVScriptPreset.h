#pragma once

// The application's preset travels with the host's actions: its file's bytes
// are kept in the action descriptor under the key 'qvpr'.

#include "QVHostInterface.h"

#include <optional>
#include <vector>

namespace qvfilter {

inline constexpr DescriptorKeyID kPresetKey = PI_FOURCC('q', 'v', 'p', 'r');

// The bytes of a host handle, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readHandleBytes(Handle handle);

// The recorded preset bytes (none when the descriptor holds none) and whether
// the application should show its dialog.
void ReadScriptPreset(std::optional<std::vector<uint8_t>>* presetBytes, bool* shouldDisplayDialog);

// Records the bytes in a new descriptor; 0 also when the host offers no descriptor.
OSErr WriteScriptPreset(const std::vector<uint8_t>& presetBytes);

} // namespace qvfilter
