#include "QVPixelTransfer.h"

#include "QVFilterColor.h"
#include "QVFilterLog.h"
#include "QVFilterRects.h"
#include "QVFilterState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace qvfilter {

namespace {

constexpr Fixed kRateOne = 1 << 16;

bool isRGBMode(int16_t mode) { return mode == plugInModeRGBColor || mode == plugInModeRGB48; }

// The host counts progress in 32 bits; a larger count is scaled down.
void reportProgress(FilterRecord* record, int64_t done, int64_t total)
{
    if (!record->progressProc)
        return;
    if (total > INT32_MAX) {
        done = int64_t(double(done) / double(total) * INT32_MAX);
        total = INT32_MAX;
    }
    record->progressProc(int32_t(done), int32_t(total));
}

bool aborted(FilterRecord* record) { return record->abortProc && record->abortProc(); }

void selectPlane(FilterRecord* record, int16_t plane)
{
    record->inLoPlane = record->inHiPlane = plane;
    record->outLoPlane = record->outHiPlane = plane;
}

OSErr advance(FilterRecord* record)
{
    return record->advanceState ? record->advanceState() : OSErr(filterBadParameters);
}

uint16_t loadSample16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

} // namespace

uint16_t hostToImage16(uint32_t hostSample)
{
    const uint32_t v = std::min<uint32_t>(hostSample, 32768);
    return uint16_t((v * 65535u + 16384u) / 32768u);
}

uint16_t normalizedToHost16(double value)
{
    return uint16_t(std::lround(std::clamp(value, 0.0, 1.0) * 32768.0));
}

uint8_t normalizedToHost8(double value) { return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

std::vector<uint8_t> documentColorProfile(const FilterRecord* record)
{
    std::vector<uint8_t> profile;
    const HandleProcs* procs = record->handleProcs;
    if (!record->canUseICCProfiles || !record->iCCprofileData || record->iCCprofileSize <= 0 || !procs ||
        !procs->lockProc || !procs->unlockProc)
        return profile;
    // Never read past the handle, whatever the size field says.
    if (procs->getSizeProc && procs->getSizeProc(record->iCCprofileData) < record->iCCprofileSize) {
        QVFLogWarning("The document's profile is shorter than its stated size; using device RGB.");
        return profile;
    }
    if (const char* bytes = procs->lockProc(record->iCCprofileData, false)) {
        try {
            profile.assign(bytes, bytes + record->iCCprofileSize);
        } catch (const std::bad_alloc&) {
            profile.clear();
        }
        procs->unlockProc(record->iCCprofileData);
    }
    if (!profile.empty() && !isUsableRGBProfile(profile))
        profile.clear();
    return profile;
}

QVImageProperties imagePropertiesFromFilterRecord(const FilterRecord* record)
{
    return {record->imageHRes / 65536.0, record->imageVRes / 65536.0};
}

std::unique_ptr<QVFilterImage> CreateImage(std::vector<uint8_t>* transparency)
{
    FilterRecord* record = gFilterRecord;
    const VRect r = filterRect(record);
    const int64_t w = rectWidth(r), h = rectHeight(r);
    const int planes = record->planes;
    if (w <= 0 || h <= 0) {
        QVFLogError("Empty filter rectangle.");
        setResult(filterBadParameters);
        return nullptr;
    }
    if (record->depth != 8 && record->depth != 16) {
        QVFLogError("Unsupported depth : %ld", long(record->depth));
        setResult(filterBadParameters);
        return nullptr;
    }
    if (!isRGBMode(record->imageMode) || planes < 3 || planes > 4) {
        QVFLogError("Unsupported document: mode %d with %d planes.", record->imageMode, planes);
        setResult(filterBadParameters);
        return nullptr;
    }
    const int bps = record->depth / 8;
    auto image = QVFilterImage::make(uint32_t(w), uint32_t(h), record->depth);
    if (!image) {
        QVFLogError("Unable to allocate the image of %lld x %lld.", (long long)w, (long long)h);
        setResult(memFullErr);
        return nullptr;
    }
    image->iccProfile = documentColorProfile(record);
    const bool keepTransparency = planes == 4;
    if (keepTransparency) {
        try {
            transparency->assign(size_t(w * h * bps), 0);
        } catch (const std::bad_alloc&) {
            QVFLogError("Unable to allocate the transparency samples.");
            setResult(memFullErr);
            return nullptr;
        }
    }

    const int64_t th = record->outTileHeight, tw = record->outTileWidth;
    if (th <= 0 || tw <= 0) {
        QVFLogError("The host gave no tile size.");
        setResult(filterBadParameters);
        return nullptr;
    }
    const int64_t rows = (h + th - 1) / th, cols = (w + tw - 1) / tw;
    record->inputRate = kRateOne;
    record->maskRate = kRateOne;
    uint8_t* pixels = image->pixels.data();
    int64_t tilesDone = 0;
    for (int64_t i = 0; i < rows; ++i) {
        for (int64_t j = 0; j < cols; ++j) {
            VRect tile;
            tile.top = int32_t(r.top + i * th);
            tile.left = int32_t(r.left + j * tw);
            tile.bottom = int32_t(std::min<int64_t>(tile.top + th, r.bottom));
            tile.right = int32_t(std::min<int64_t>(tile.left + tw, r.right));
            const int64_t tileW = rectWidth(tile);
            setInRect(record, tile);
            if (record->haveMask)
                setMaskRect(record, tile);
            for (int k = 0; k < planes; ++k) {
                selectPlane(record, int16_t(k));
                if (const OSErr error = advance(record)) {
                    setResult(error);
                    return nullptr;
                }
                const bool useMask = record->haveMask && record->maskData;
                if (!record->inData || record->inRowBytes < tileW * bps ||
                    (useMask && record->maskRowBytes < tileW)) {
                    QVFLogError("The host gave no usable buffer for plane %d.", k);
                    setResult(filterBadParameters);
                    return nullptr;
                }
                const auto* in = static_cast<const uint8_t*>(record->inData);
                const auto* mask = static_cast<const uint8_t*>(record->maskData);
                for (int64_t row = tile.top; row < tile.bottom; ++row) {
                    const uint8_t* source = in + (row - tile.top) * record->inRowBytes;
                    const uint8_t* maskRow = useMask ? mask + (row - tile.top) * record->maskRowBytes : nullptr;
                    for (int64_t col = tile.left; col < tile.right; ++col) {
                        if (maskRow && maskRow[col - tile.left] == 0)
                            continue;
                        const uint8_t* sample = source + (col - tile.left) * bps;
                        const size_t pixel = size_t((row - r.top) * w + (col - r.left));
                        if (k < QVFilterImage::kComponents) {
                            uint8_t* destination = pixels + (pixel * QVFilterImage::kComponents + size_t(k)) * bps;
                            if (bps == 2) {
                                const uint16_t value = hostToImage16(loadSample16(sample));
                                std::memcpy(destination, &value, 2);
                            } else {
                                *destination = *sample;
                            }
                        } else {
                            std::memcpy(transparency->data() + pixel * bps, sample, size_t(bps));
                        }
                    }
                }
            }
            reportProgress(record, ++tilesDone, rows * cols);
            if (aborted(record)) {
                setResult(userCanceledErr);
                return nullptr;
            }
        }
    }
    return image;
}

std::unique_ptr<QVFilterImage> CreateBitmapDataForImageInColorSpace(std::unique_ptr<QVFilterImage> image,
                                                                    const std::vector<uint8_t>& space,
                                                                    std::string* error)
{
    if (!image) {
        *error = "no image";
        return nullptr;
    }
    const long depth = image->bitsPerComponent / 8;
    QVFLogDebug("Depth: %ld", depth);
    if (depth != 1 && depth != 2 && depth != 4) {
        QVFLogError("Unsupported depth : %ld", depth);
        *error = "unsupported depth";
        return nullptr;
    }
    if (!renderIntoColorSpace(*image, space, error))
        return nullptr;
    return image;
}

void UpdateImage(std::unique_ptr<QVFilterImage> result, const std::vector<uint8_t>* transparency)
{
    FilterRecord* record = gFilterRecord;
    const VRect r = filterRect(record);
    const int64_t w = rectWidth(r), h = rectHeight(r);
    const int planes = record->planes;
    if (record->depth != 8 && record->depth != 16) {
        QVFLogError("Unsupported depth : %ld", long(record->depth));
        setResult(filterBadParameters);
        return;
    }
    if (!result || int64_t(result->width) != w || int64_t(result->height) != h) {
        QVFLogError("The result image does not match the filter rectangle of %lld x %lld.", (long long)w,
                    (long long)h);
        setResult(filterBadParameters);
        return;
    }
    std::string error;
    const std::unique_ptr<QVFilterImage> bitmap =
        CreateBitmapDataForImageInColorSpace(std::move(result), documentColorProfile(record), &error);
    if (!bitmap) {
        QVFLogError("Unable to create bitmap data. %s", error.c_str());
        setResult(filterBadParameters);
        return;
    }

    record->inputRate = kRateOne;
    record->maskRate = kRateOne;
    setInRect(record, r);
    setOutRect(record, r);
    if (record->haveMask)
        setMaskRect(record, r);
    const VRect o = outRect(record);
    const int64_t ow = rectWidth(o), oh = rectHeight(o);
    if (ow < 0 || oh < 0 || ow > w || oh > h) {
        QVFLogError("The host's out rectangle lies outside the filter rectangle.");
        setResult(filterBadParameters);
        return;
    }
    const int bps = record->depth / 8;
    const bool ignoreSelection = gParams && gParams->ignoreSelection;
    const int colourPlanes = QVFilterImage::kComponents;
    for (int k = 0; k < planes; ++k) {
        selectPlane(record, int16_t(k));
        if (const OSErr advanceError = advance(record)) {
            setResult(advanceError);
            return;
        }
        const bool useMask = !ignoreSelection && record->maskData;
        if (!record->outData || record->outRowBytes < ow * bps || (useMask && record->maskRowBytes < ow)) {
            QVFLogError("The host gave no usable buffer for plane %d.", k);
            setResult(filterBadParameters);
            return;
        }
        const bool restore = k == 3 && transparency && transparency->size() >= size_t(w * h * bps);
        if (restore || k < colourPlanes) {
            auto* out = static_cast<uint8_t*>(record->outData);
            const auto* mask = static_cast<const uint8_t*>(record->maskData);
            for (int64_t y = 0; y < oh; ++y) {
                uint8_t* destinationRow = out + y * record->outRowBytes;
                const uint8_t* maskRow = useMask ? mask + y * record->maskRowBytes : nullptr;
                for (int64_t x = 0; x < ow; ++x) {
                    if (maskRow && maskRow[x] == 0)
                        continue;
                    uint8_t* destination = destinationRow + x * bps;
                    if (restore) {
                        std::memcpy(destination, transparency->data() + size_t(y * w + x) * bps, size_t(bps));
                        continue;
                    }
                    const double v = bitmap->component(uint32_t(x), uint32_t(y), k);
                    if (bps == 2) {
                        const uint16_t value = normalizedToHost16(v);
                        std::memcpy(destination, &value, 2);
                    } else {
                        *destination = normalizedToHost8(v);
                    }
                }
            }
        }
        reportProgress(record, k + 1, planes);
        if (aborted(record)) {
            setResult(userCanceledErr);
            return;
        }
    }
}

} // namespace qvfilter
