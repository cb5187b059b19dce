#pragma once

// Between the host's planes and whole images: the copy-out gathers the filter
// rectangle into one image in the document's colour space, the write-back
// puts the application's result into the colour planes, leaving unselected
// pixels and the transparency plane as they were. Both work on gFilterRecord
// and report failures in the call's result cell.

#include "QVFilterImage.h"
#include "QVFilterTiff.h"

#include <string>
#include <vector>

struct FilterRecord;

namespace qvfilter {

// 16-bit host samples run 0..32768; images use 0..65535. Both directions
// round, so an unchanged pixel comes back unchanged and white stays white.
uint16_t hostToImage16(uint32_t hostSample);
uint16_t normalizedToHost16(double value);
uint8_t normalizedToHost8(double value);

// The filter rectangle as an RGB image. For documents with a transparency
// plane its samples (exactly as the host gave them) go to transparency.
// Nothing on failure, with the reason in the result cell.
std::unique_ptr<QVFilterImage> CreateImage(std::vector<uint8_t>* transparency);

// Writes the result into the document over the filter rectangle. A result of
// another size than the rectangle is refused; failures are set in the result cell.
void UpdateImage(std::unique_ptr<QVFilterImage> result, const std::vector<uint8_t>* transparency);

// The image rendered into the colour space (ICC bytes, empty: device RGB), in
// place. Nothing, with a message, when it cannot be done.
std::unique_ptr<QVFilterImage> CreateBitmapDataForImageInColorSpace(std::unique_ptr<QVFilterImage> image,
                                                                    const std::vector<uint8_t>& space,
                                                                    std::string* error);

// The document's usable RGB profile, or empty bytes for device RGB.
std::vector<uint8_t> documentColorProfile(const FilterRecord* record);

// The resolution that goes into the exchange file.
QVImageProperties imagePropertiesFromFilterRecord(const FilterRecord* record);

} // namespace qvfilter
