/*
 * Writes and reads the exchange TIFF through libtiff, with each file's error messages collected in
 * a local TiffMessages instead of going to process-wide handlers. Saving creates the file, sets
 * the tags, writes row by row and removes the file if a step fails. Reading checks the file kind
 * and dimensions first, then picks one of three decoders: strips or tiles for plain RGB and grey
 * samples, which keep their depth, and libtiff's RGBA conversion for other layouts of up to 8
 * bits. All three fill the same interleaved RGB buffer.
 */
#include "QVFilterTiff.h"

#include "QVFilterFiles.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

namespace qvfilter {

namespace {

// libtiff's messages for one file, kept apart from the host's own handlers.
struct TiffMessages {
    // Each new error replaces the one before, so failure() quotes only the latest.
    std::string last;
};

int collectMessage(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TiffMessages*>(user)->last = std::string(module ? module : "tiff") + ": " + text;
    // Non-zero tells libtiff the message is dealt with, so its global handlers, which the host may
    // have set, aren't called.
    return 1;
}

int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    // TIFFClose also closes the descriptor, so code that holds a TiffFile must not close it again.
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Opens a TIFF on fd (which it then owns) with our own message handlers.
TiffFile openTiff(int fd, const std::string& path, const char* mode, TiffMessages* messages)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // libtiff keeps this pointer for as long as the file is open, so messages must outlive the
    // TiffFile. Callers declare it first for that reason.
    TIFFOpenOptionsSetErrorHandlerExtR(options, collectMessage, messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreMessage, nullptr);
    // No strip or tile of a sane exchange file needs more; a broken one must not exhaust the host.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 30);
    TIFF* tif = TIFFFdOpenExt(fd, path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    // On failure libtiff leaves the descriptor open. Closing it here means the caller gives up fd
    // whatever the outcome.
    if (!tif)
        ::close(fd);
    return TiffFile(tif);
}

std::string failure(const char* what, const std::string& path, const TiffMessages& messages)
{
    std::string text = std::string(what) + " " + path;
    if (!messages.last.empty())
        text += " (" + messages.last + ")";
    return text;
}

// Copies count samples of one channel from a source run into the image row.
// Grey sources fill all three channels.
void storeSamples(const uint8_t* source, int sourceStride, uint32_t count, uint8_t* row, int channel, bool grey,
                  int bytesPerSample)
{
    const int firstChannel = grey ? 0 : channel;
    const int lastChannel = grey ? 2 : channel;
    for (uint32_t i = 0; i < count; ++i) {
        // The stride counts samples, not bytes. For green in 16-bit RGBA, source starts 2 bytes
        // into the line and the stride is 4, so pixel 2 is read 2 * 4 * 2 = 16 bytes further on
        // and stored at row byte (2 * 3 + 1) * 2 = 14.
        const uint8_t* sample = source + size_t(i) * sourceStride * bytesPerSample;
        for (int c = firstChannel; c <= lastChannel; ++c)
            std::memcpy(row + (size_t(i) * QVFilterImage::kComponents + c) * bytesPerSample, sample, bytesPerSample);
    }
}

bool readStrips(TIFF* tif, QVFilterImage& image, bool contiguous, int samplesPerPixel, int channels, bool grey)
{
    // For separate planes this is the size of one plane's line, for contiguous data that of all
    // samples together.
    const tmsize_t scanlineSize = TIFFScanlineSize(tif);
    if (scanlineSize <= 0)
        return false;
    std::vector<uint8_t> line(static_cast<size_t>(scanlineSize));
    const int bytes = image.bytesPerComponent();
    // Separate planes are read one plane at a time so that no strip is decoded twice.
    for (int c = 0; c < (contiguous ? 1 : channels); ++c) {
        for (uint32_t y = 0; y < image.height; ++y) {
            // The last argument selects the plane and has no effect on contiguous data, where c
            // stays 0.
            if (TIFFReadScanline(tif, line.data(), y, uint16_t(c)) < 0)
                return false;
            uint8_t* row = image.pixels.data() + size_t(y) * image.bytesPerRow();
            if (contiguous) {
                // Only the first channels samples of each pixel are taken. Extra ones such as
                // alpha are stepped over by the samplesPerPixel stride.
                for (int k = 0; k < channels; ++k)
                    storeSamples(line.data() + size_t(k) * bytes, samplesPerPixel, image.width, row, k, grey, bytes);
            } else {
                storeSamples(line.data(), 1, image.width, row, c, grey, bytes);
            }
        }
    }
    return true;
}

bool readTiles(TIFF* tif, QVFilterImage& image, bool contiguous, int samplesPerPixel, int channels, bool grey)
{
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = TIFFTileSize(tif);
    // A zero tile size would keep the loops below from ever advancing.
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0)
        return false;
    std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
    const int bytes = image.bytesPerComponent();
    const int stride = contiguous ? samplesPerPixel : 1;
    for (int c = 0; c < (contiguous ? 1 : channels); ++c) {
        for (uint32_t ty = 0; ty < image.height; ty += tileHeight) {
            for (uint32_t tx = 0; tx < image.width; tx += tileWidth) {
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, uint16_t(c)) < 0)
                    return false;
                // Tiles at the right and bottom edges reach past the image and are cut to it. With
                // width 1000 and tiles of 256, the last column starts at 768 and has 232 useful
                // pixels, yet source rows still advance by the full tile width.
                const uint32_t rows = std::min(tileHeight, image.height - ty);
                const uint32_t cols = std::min(tileWidth, image.width - tx);
                for (uint32_t y = 0; y < rows; ++y) {
                    const uint8_t* source = tile.data() + size_t(y) * tileWidth * stride * bytes;
                    uint8_t* row = image.pixels.data() + size_t(ty + y) * image.bytesPerRow() +
                                   size_t(tx) * QVFilterImage::kComponents * bytes;
                    if (contiguous) {
                        for (int k = 0; k < channels; ++k)
                            storeSamples(source + size_t(k) * bytes, stride, cols, row, k, grey, bytes);
                    } else {
                        storeSamples(source, 1, cols, row, c, grey, bytes);
                    }
                }
            }
        }
    }
    return true;
}

// Any other 8-bit-or-less kind (palette, YCbCr, CMYK, …) through libtiff's RGBA reader.
bool readThroughRGBA(TIFF* tif, QVFilterImage& image)
{
    std::vector<uint32_t> raster;
    try {
        raster.resize(size_t(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The raster comes back with the top row first, matching the order of image.pixels, so one
    // index serves both.
    if (!TIFFReadRGBAImageOriented(tif, image.width, image.height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    for (size_t i = 0; i < raster.size(); ++i) {
        // The raster's alpha byte is dropped. Three bytes per pixel fit because readImage makes an
        // 8-bit image for this path.
        image.pixels[i * 3 + 0] = uint8_t(TIFFGetR(raster[i]));
        image.pixels[i * 3 + 1] = uint8_t(TIFFGetG(raster[i]));
        image.pixels[i * 3 + 2] = uint8_t(TIFFGetB(raster[i]));
    }
    return true;
}

} // namespace

bool saveImage(const QVFilterImage& image, const std::string& path, const QVImageProperties& properties,
               std::string* error)
{
    // Creation fails if the path already exists, so the unlink calls below only follow a creation
    // by this call.
    const int fd = createExclusive(path);
    if (fd < 0) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    TiffMessages messages;
    // Classic TIFF ends at 4 GiB; larger images need the big variant.
    const char* mode = image.pixels.size() > (uint64_t(3) << 30) ? "w8" : "w";
    TiffFile tif = openTiff(fd, path, mode, &messages);
    if (!tif) {
        *error = failure("cannot write", path, messages);
        ::unlink(path.c_str());
        return false;
    }
    TIFF* t = tif.get();
    const size_t rowBytes = image.bytesPerRow();
    // The tags describing the layout must be set before the first scanline is written, since
    // libtiff sizes its strips from them.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(image.bitsPerComponent));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(QVFilterImage::kComponents));
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, uint16_t(image.bitsPerComponent == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Aims at strips of about 256 KiB: 1000 pixels of 8-bit RGB are 3000 bytes a row, giving 87
    // rows. The outer max keeps one row per strip when a row is larger than that, and the inner
    // one avoids dividing by zero for an empty row.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(std::max<size_t>(1, (1 << 18) / std::max<size_t>(rowBytes, 1))));
    // Resolution is written only when both values are given; otherwise the file carries none.
    if (properties.dpiWidth > 0 && properties.dpiHeight > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(properties.dpiWidth));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(properties.dpiHeight));
    }
    if (!image.iccProfile.empty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(image.iccProfile.size()), image.iccProfile.data());
    bool ok = true;
    for (uint32_t y = 0; y < image.height && ok; ++y)
        ok = TIFFWriteScanline(t, const_cast<uint8_t*>(image.pixels.data() + size_t(y) * rowBytes), y, 0) >= 0;
    // Flushed explicitly because TIFFClose returns no result, so a failure to write the remaining
    // data or directory would go unnoticed.
    ok = ok && TIFFFlush(t) == 1;
    // Closes the file before the error text is built and before the path is unlinked.
    tif.reset();
    if (!ok) {
        *error = failure("cannot write", path, messages);
        ::unlink(path.c_str());
    }
    return ok;
}

std::unique_ptr<QVFilterImage> readImage(const std::string& path, uint32_t width, uint32_t height,
                                         std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    // The check is made on the open descriptor, so it applies to the very file that is read, even
    // if the path is replaced meanwhile.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = "cannot open " + path + (fd < 0 ? std::string(": ") + std::strerror(errno) : std::string());
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    TiffMessages messages;
    TiffFile tif = openTiff(fd, path, "r", &messages);
    if (!tif) {
        *error = failure("not a readable TIFF:", path, messages);
        return nullptr;
    }
    TIFF* t = tif.get();
    uint32_t w = 0, h = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    // The defaulted getters supply the TIFF defaults for absent tags, such as 1 bit and 1 sample
    // per pixel.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // Comparing before QVFilterImage::make keeps a file's own claims from deciding how much memory
    // is allocated.
    if (w != width || h != height) {
        *error = "the result image is " + std::to_string(w) + " x " + std::to_string(h) + ", the filtered area " +
                 std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }

    const bool rgb = photometric == PHOTOMETRIC_RGB && samples >= 3;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK && samples >= 1;
    // Direct means the samples can be copied unchanged. Palette or 1-bit grey images aren't direct
    // and go through the RGBA reader, while 16-bit CMYK is refused below because that reader
    // yields only 8 bits.
    const bool direct = (rgb || grey) && ((format == SAMPLEFORMAT_UINT && (bits == 8 || bits == 16)) ||
                                          (format == SAMPLEFORMAT_IEEEFP && bits == 32));
    if (!direct && bits > 8) {
        *error = "unsupported TIFF layout in " + path + " (" + std::to_string(bits) + " bits, photometric " +
                 std::to_string(photometric) + ")";
        return nullptr;
    }
    auto image = QVFilterImage::make(w, h, direct ? bits : 8);
    if (!image) {
        *error = "not enough memory for the result image";
        return nullptr;
    }
    const bool contiguous = planar == PLANARCONFIG_CONTIG;
    // Grey with alpha also counts as one channel; storeSamples spreads it over red, green and
    // blue.
    const int channels = grey ? 1 : 3;
    bool ok;
    if (!direct)
        ok = readThroughRGBA(t, *image);
    else if (TIFFIsTiled(t))
        ok = readTiles(t, *image, contiguous, samples, channels, grey);
    else
        ok = readStrips(t, *image, contiguous, samples, channels, grey);
    if (!ok) {
        *error = failure("cannot read the pixels of", path, messages);
        return nullptr;
    }
    uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile && profileSize > 0) {
        const auto* bytes = static_cast<const uint8_t*>(profile);
        // The profile memory belongs to libtiff and goes when the file is closed, so the bytes are
        // copied.
        image->iccProfile.assign(bytes, bytes + profileSize);
    }
    return image;
}

} // namespace qvfilter
