/*
 * Encodes and decodes TIFF images in memory by giving libtiff callbacks that act on a MemoryFile.
 * encode() converts the image to 8- or 16-bit RGBA, writes it row by row and returns the buffer;
 * decode() checks the dimensions before it allocates an image, then reads the matching layout
 * directly and leaves the rest to libtiff's own converter. The MemoryFile has to outlive the TIFF
 * handle, because closing a handle can still go through the callbacks.
 */
#include "library/entities/QVTIFFCodec.h"

#include "foundation/QVLog.h"

#include <QColorSpace>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A growable in-memory file for libtiff's client interface.
struct MemoryFile {
    QByteArray bytes;
    // May lie past the end of bytes in a read-only file; readProc() then returns 0.
    qint64 position = 0;
    bool readOnly = false;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->bytes.size())
        return 0;
    // A read across the end is cut short: with 10 bytes and position 8, a request for 4 copies 2
    // and returns 2.
    const tmsize_t count = std::min<tmsize_t>(size, file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.constData() + file->position, size_t(count));
    file->position += count;
    return count;
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->readOnly || size < 0)
        return -1;
    const qint64 end = file->position + size;
    // The buffer only grows here, since libtiff also goes back to patch offsets in bytes it has
    // already written.
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->bytes.size();
    // toff_t is unsigned, so a backward seek arrives as a huge value and the cast restores its
    // sign: SEEK_CUR with -4 from position 10 gives 6.
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > (qint64(1) << 40))
        return toff_t(-1);
    // When writing, a seek past the end extends the file at once, so sizeProc() covers the new
    // position. The range check above comes first, which keeps a wild offset from reaching
    // resize().
    if (!file->readOnly && target > file->bytes.size())
        file->bytes.resize(target);
    file->position = target;
    return toff_t(target);
}

int closeProc(thandle_t) { return 0; }

// Larger strips compress better and cost fewer directory entries.
constexpr int kRowsPerStrip = 64;

bool zstdAvailable()
{
    // The answer cannot change while the program runs, so it is asked for once; C++ runs this
    // initialisation a single time even with concurrent callers.
    static const bool available = TIFFIsCODECConfigured(COMPRESSION_ZSTD) != 0;
    return available;
}

toff_t sizeProc(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->bytes.size()); }

// Returning 0 tells libtiff that the file cannot be mapped, so it reads through readProc().
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// libtiff reports through these instead of its process-wide handlers, so a
// damaged cache file only leaves a debug trace.
int quietHandler(TIFF*, void*, const char* module, const char* format, va_list args)
{
    if (QVLogIsEnabled(QVLogLevel::Debug)) {
        char text[512];
        vsnprintf(text, sizeof text, format, args);
        QVLogDebug("TIFF %s: %s", module ? module : "", text);
    }
    // A non-zero result tells libtiff the message has been dealt with, which keeps its
    // process-wide handler from running too.
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffHandle openMemory(MemoryFile& file, const char* mode)
{
    // libtiff copies the options while opening, so they can be freed as soon as this function
    // returns.
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quietHandler, nullptr);
    // 2^28 pixels at 8 bytes each (16-bit RGBA) make 2 GiB, the largest single allocation libtiff
    // may make for this handle.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(QVTIFFCodec::maxPixels) * 8);
    return TiffHandle(TIFFClientOpenExt("entity", mode, &file, readProc, writeProc, seekProc, closeProc,
                                        sizeProc, mapProc, unmapProc, options.get()));
}

QImage readGeneric(TIFF* tiff, uint32_t width, uint32_t height)
{
    // libtiff packs a pixel into a 32-bit word with red in the lowest byte, which on a
    // little-endian machine is this format's byte order. At 4 bytes a pixel the rows need no
    // padding, so the image is the continuous raster libtiff fills.
    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                   ORIENTATION_TOPLEFT, 0))
        return {};
    return image;
}

QImage readContiguousRGBA(TIFF* tiff, uint32_t width, uint32_t height, uint16_t bitsPerSample)
{
    QImage image(int(width), int(height),
                 bitsPerSample == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    // libtiff writes a whole scanline into each image row, so its size must match the tags and fit
    // the row: a width of 100 at 16 bits needs 100 * 4 * 2 = 800 bytes.
    if (rowBytes != tmsize_t(width) * 4 * (bitsPerSample / 8) || rowBytes > image.bytesPerLine())
        return {};
    for (uint32_t row = 0; row < height; ++row) {
        if (TIFFReadScanline(tiff, image.scanLine(int(row)), row, 0) < 0)
            return {};
    }
    return image;
}

} // namespace

namespace QVTIFFCodec {

QByteArray encode(const QImage& source)
{
    if (source.isNull())
        return {};
    // Only sources of 64 bits per pixel are stored with 16 bits per channel; other depths become
    // 8-bit RGBA.
    const bool deep = source.depth() == 64;
    const QImage image = source.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    MemoryFile file;
    file.bytes.reserve(qsizetype(image.sizeInBytes()) + 4096);
    {
        // The handle closes at the end of this block, so libtiff has finished with the buffer
        // before it is returned.
        TiffHandle tiff = openMemory(file, "w");
        if (!tiff)
            return {};
        // The fourth sample is alpha that is not multiplied into the colours, as in both RGBA
        // formats chosen above.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(deep ? 16 : 8));
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
        TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        // Zstandard at its fastest level encodes a thumbnail about three
        // times faster than LZW, decodes it about three times faster and
        // is smaller; LZW stays for a libtiff built without it.
        if (zstdAvailable()) {
            TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ZSTD));
            TIFFSetField(tiff.get(), TIFFTAG_ZSTD_LEVEL, 1);
        } else {
            TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
        }
        // Each sample is stored as its difference from the same channel one pixel to the left, so
        // reds of 100, 101, 103 become 100, 1, 2 and compress better. The tag belongs to the codec
        // and is known only once the compression has been set.
        TIFFSetField(tiff.get(), TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
        // An image of 200 rows gets four strips, the last holding 8 rows.
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, uint32_t(kRowsPerStrip));
        const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
        if (!icc.isEmpty())
            TIFFSetField(tiff.get(), TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
        // libtiff's predictor works in place, so each row goes through a copy.
        const qsizetype rowBytes = qsizetype(image.width()) * (deep ? 8 : 4);
        QByteArray line(rowBytes, Qt::Uninitialized);
        for (int row = 0; row < image.height(); ++row) {
            std::memcpy(line.data(), image.constScanLine(row), size_t(rowBytes));
            if (TIFFWriteScanline(tiff.get(), line.data(), uint32_t(row), 0) < 0)
                return {};
        }
        // Written explicitly so that a failure is seen here; TIFFClose() returns nothing and could
        // not report it.
        if (!TIFFWriteDirectory(tiff.get()))
            return {};
    }
    return file.bytes;
}

QImage decode(const QByteArray& data)
{
    // Smaller than a TIFF header cannot be one.
    if (data.size() < 8)
        return {};
    // Shares the caller's bytes without copying them; with readOnly set, the callbacks do not ask
    // for writable access, which would detach the array.
    MemoryFile file{data, 0, true};
    TiffHandle tiff = openMemory(file, "rm");
    if (!tiff)
        return {};
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return {};
    // Checked before any pixel memory is allocated. 20000 x 10000 is 200 million pixels and
    // passes; 20000 x 20000 is 400 million and is refused, as 2^28 is about 268 million.
    if (width == 0 || height == 0 || width > 0x7fff || height > 0x7fff || qint64(width) * height > maxPixels)
        return {};
    uint16_t bitsPerSample = 0, samples = 0, planar = PLANARCONFIG_CONTIG, photometric = 0;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    // This tag has no default: when it is missing the value stays 0, which is not PHOTOMETRIC_RGB,
    // and the image goes to readGeneric().
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);

    QImage image;
    // The direct path takes the layout encode() writes and keeps 16-bit samples. Tiles, separate
    // planes and other colour models or sample counts go through libtiff's converter, which gives
    // 8 bits per channel.
    if (!TIFFIsTiled(tiff.get()) && samples == 4 && planar == PLANARCONFIG_CONTIG && photometric == PHOTOMETRIC_RGB
        && (bitsPerSample == 8 || bitsPerSample == 16))
        image = readContiguousRGBA(tiff.get(), width, height, bitsPerSample);
    else
        image = readGeneric(tiff.get(), width, height);
    if (image.isNull())
        return {};

    uint32_t iccLength = 0;
    const void* iccData = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccLength, &iccData) && iccData && iccLength > 0) {
        // The profile memory belongs to the TIFF handle, so it is copied here. A profile Qt cannot
        // use leaves the image without a colour space and does not fail the decode.
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(static_cast<const char*>(iccData), qsizetype(iccLength)));
        if (space.isValid())
            image.setColorSpace(space);
    }
    return image;
}

} // namespace QVTIFFCodec
