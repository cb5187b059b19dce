#pragma once

// Colour spaces as ICC profile bytes; an empty profile stands for device RGB.

#include "QVFilterImage.h"

#include <string>
#include <vector>

namespace qvfilter {

// True when the bytes are an RGB profile a colour transform can use.
bool isUsableRGBProfile(const std::vector<uint8_t>& profile);

// Renders the image's pixels, in place, from its own profile into target.
// Nothing is converted when the image carries no profile (its pixels are taken
// to be in the target space already) or the same profile. When target cannot
// serve as an output space the pixels go to Adobe RGB (1998); an empty target
// means device RGB, taken as sRGB. Float components end clamped to 0..1.
// False with a message when the transform cannot be made.
bool renderIntoColorSpace(QVFilterImage& image, const std::vector<uint8_t>& target, std::string* error);

} // namespace qvfilter
