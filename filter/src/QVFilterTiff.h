#pragma once

// The exchange file: a one-image TIFF the application reads and saves over.

#include "QVFilterImage.h"

#include <string>

namespace qvfilter {

struct QVImageProperties {
    double dpiWidth = 0;   // 0: not given
    double dpiHeight = 0;
};

// Writes the image as a new TIFF file (created exclusively) with its
// resolution and colour profile. False with a message on any failure.
bool saveImage(const QVFilterImage& image, const std::string& path, const QVImageProperties& properties,
               std::string* error);

// Reads image 0 of a TIFF file as RGB with its colour profile. A file whose
// image is not width × height is refused before its pixels are read; grey
// images become RGB; nothing with a message on failure.
std::unique_ptr<QVFilterImage> readImage(const std::string& path, uint32_t width, uint32_t height,
                                         std::string* error);

} // namespace qvfilter
