// Stands in for the application in plug-in mode: reads the handed TIFF and,
// as FAKE_APP_MODE says, keeps it, deletes it or saves a result over it (to a
// temporary file in the same folder, renamed into place, as the application
// does). What it was given is recorded for the test:
//   FAKE_APP_LOG         one "arg <value>" line per argument, "folder <mode> <path>" for the
//                        exchange and preset folders, then "tiff <w> <h> <bits> <spp> <xres> <icc bytes>"
//   FAKE_APP_DUMP        the received pixels, raw
//   FAKE_APP_PRESET_OUT  a copy of the preset file when one existed at launch
//   FAKE_APP_WRITE_PRESET  text the "application" saves as its preset
//   FAKE_APP_ICC         a profile file attached by the tag-profile mode
//   FAKE_APP_RESULT      the file the "file" mode saves as its result, byte for byte
//   FAKE_APP_SAVED_COPY  a copy of whatever result the application saved
//   FAKE_APP_HOLD        a prefix of two FIFOs: after the log is written, the "application"
//                        writes a byte to <prefix>.ready and stays until a byte arrives in
//                        <prefix>.release (or its last writer closes it)

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tiffio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One decoded TIFF, samples interleaved with no padding between rows, so pixels must hold
// rowBytes() * height bytes. Code that changes width, samples or bits has to resize pixels as
// well. The defaults also reach the log when the file cannot be opened: the line then reads "tiff
// 0 0 8 3 0 0".
struct Image {
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 3;
    float xres = 0;
    std::vector<uint8_t> icc;
    std::vector<uint8_t> pixels;  // interleaved, native order
    // Whole bytes per sample are assumed. A row of 800 pixels with 3 samples of 16 bits takes 800
    // * 3 * 2 = 4800 bytes.
    size_t rowBytes() const { return size_t(width) * samples * (bits / 8); }
};

// An unset variable and an empty one both come back as "", so callers switch an option off by
// testing empty().
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Fills image from the file at path and returns false when it cannot be opened or a row fails to
// decode. After a failed row, image keeps its size and the rows read so far, which main still logs
// and dumps.
bool readTiff(const std::string& path, Image& image)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    // libtiff writes through these pointers without type checking, so the field widths in Image
    // must match the tags: 32 bits for the size, 16 for depth and sample count, float for the
    // resolution. The Defaulted calls supply the standard's value when a tag is absent.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &image.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &image.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &image.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &image.samples);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &image.xres);
    uint32_t iccSize = 0;
    void* icc = nullptr;
    // The profile memory belongs to the TIFF handle, so it is copied out before TIFFClose.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccSize, &icc))
        image.icc.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccSize);
    image.pixels.resize(image.rowBytes() * image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        if (TIFFReadScanline(tif, image.pixels.data() + y * image.rowBytes(), y, 0) < 0) {
            TIFFClose(tif);
            return false;
        }
    TIFFClose(tif);
    return true;
}

enum class Layout { Strips, Tiles, Separate };

// Writes image.pixels as they are; bits, compression, layout and isFloat only say how they are
// stored and labelled. isFloat therefore needs 32-bit pixels that already hold floats, as
// convert(image, 32) makes them. The resolution is not written.
bool writeTiff(const std::string& path, const Image& image, uint16_t compression, Layout layout, bool isFloat)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samples);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, isFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // The count is cast because TIFFSetField is variadic and reads a 32-bit value here; a size_t
    // would not match.
    if (!image.icc.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(image.icc.size()), image.icc.data());
    const int bps = image.bits / 8;
    bool ok = true;
    if (layout == Layout::Tiles) {
        // TIFF tile sides must be multiples of 16, so this is the smallest tile allowed.
        const uint32_t tile = 16;
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<uint8_t> buffer(size_t(tile) * tile * image.samples * bps);
        for (uint32_t ty = 0; ty < image.height; ty += tile)
            for (uint32_t tx = 0; tx < image.width; tx += tile) {
                // Tiles are stored at full size even at the right and bottom edges. With a width
                // of 20, the second tile gets 4 real columns and 12 of padding; clearing first
                // keeps the previous tile's pixels out of that padding.
                std::fill(buffer.begin(), buffer.end(), 0);
                for (uint32_t y = ty; y < std::min(ty + tile, image.height); ++y)
                    for (uint32_t x = tx; x < std::min(tx + tile, image.width); ++x)
                        std::memcpy(buffer.data() + ((y - ty) * tile + (x - tx)) * image.samples * bps,
                                    image.pixels.data() + y * image.rowBytes() + x * image.samples * bps,
                                    size_t(image.samples) * bps);
                ok = ok && TIFFWriteTile(tif, buffer.data(), tx, ty, 0, 0) >= 0;
            }
    } else if (layout == Layout::Separate) {
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
        std::vector<uint8_t> line(size_t(image.width) * bps);
        // Each sample gets a plane of its own, written completely before the next, because
        // compressed scanlines have to go out in order.
        for (uint16_t s = 0; s < image.samples; ++s)
            for (uint32_t y = 0; y < image.height; ++y) {
                for (uint32_t x = 0; x < image.width; ++x)
                    std::memcpy(line.data() + x * bps, image.pixels.data() + y * image.rowBytes() + (x * image.samples + s) * bps, bps);
                ok = ok && TIFFWriteScanline(tif, line.data(), y, s) >= 0;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
        for (uint32_t y = 0; y < image.height && ok; ++y)
            ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(image.pixels.data() + y * image.rowBytes()), y, 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// Sample i, counted across all pixels and channels, scaled to 0..1. Any depth other than 16 is
// read as 8 bits, so float pixels must not be passed in. memcpy avoids an unaligned 16-bit read
// from the byte buffer.
double sampleAt(const Image& image, size_t i)
{
    if (image.bits == 16) {
        uint16_t v;
        std::memcpy(&v, image.pixels.data() + i * 2, 2);
        return v / 65535.0;
    }
    return image.pixels[i] / 255.0;
}

// The same pixels at another depth: 8, 16 or 32 (float).
Image convert(const Image& image, uint16_t bits)
{
    // Copying the whole image keeps the size and profile; only the depth and pixels are replaced.
    Image out = image;
    out.bits = bits;
    const size_t count = size_t(image.width) * image.height * image.samples;
    out.pixels.assign(count * (bits / 8), 0);
    for (size_t i = 0; i < count; ++i) {
        const double v = sampleAt(image, i);
        if (bits == 8) {
            // Rounding keeps 8-bit values exact on a trip to 8 bits. Going up, 128 becomes 128 /
            // 255 * 65535 = 32896.
            out.pixels[i] = uint8_t(std::lround(v * 255));
        } else if (bits == 16) {
            const auto s = uint16_t(std::lround(v * 65535));
            std::memcpy(out.pixels.data() + i * 2, &s, 2);
        } else {
            const float f = float(v);
            std::memcpy(out.pixels.data() + i * 4, &f, 4);
        }
    }
    return out;
}

} // namespace

// Takes the TIFF path first and the preset path third; the second argument is only logged. Exit
// codes tell the failures apart: 2 no path, 3 unreadable TIFF, 4 failed delete, 5 unknown mode, 6
// result not saved.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string path = argv[1];
    const std::string presetPath = argc > 3 ? argv[3] : "";
    Image image;
    // The outcome is only acted on after the records are made, so a test can see what was handed
    // over even when the TIFF does not decode.
    const bool readable = readTiff(path, image);

    if (const std::string log = env("FAKE_APP_LOG"); !log.empty()) {
        std::ofstream out(log, std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << "arg " << argv[i] << "\n";
        // The folders the exchange files live in, and their modes.
        for (const std::string& file : {path, presetPath}) {
            // "/tmp/x/doc.tif" gives "/tmp/x". info starts zeroed, so a folder that stat cannot
            // reach is logged with mode 0.
            const std::string folder = file.substr(0, file.rfind('/'));
            struct stat info {};
            stat(folder.c_str(), &info);
            out << "folder " << std::oct << (info.st_mode & 0777) << std::dec << " " << folder << "\n";
        }
        out << "tiff " << image.width << " " << image.height << " " << image.bits << " " << image.samples << " "
            << image.xres << " " << image.icc.size() << "\n";
    }
    // The log stream was closed at the end of the block above, so the log is complete on disk
    // before the ready byte goes out.
    if (const std::string hold = env("FAKE_APP_HOLD"); !hold.empty()) {
        char byte = 'r';
        // Opening a FIFO blocks until the other end is opened too, so both opens wait for the
        // test. The loops retry only when a signal interrupts the call.
        if (const int ready = open((hold + ".ready").c_str(), O_WRONLY); ready >= 0) {
            while (write(ready, &byte, 1) < 0 && errno == EINTR) {
            }
            close(ready);
        }
        if (const int release = open((hold + ".release").c_str(), O_RDONLY); release >= 0) {
            while (read(release, &byte, 1) < 0 && errno == EINTR) {
            }
            close(release);
        }
    }
    if (const std::string dump = env("FAKE_APP_DUMP"); !dump.empty())
        writeBytes(dump, image.pixels);
    // The copy is taken before the next step may overwrite the preset, so it shows the file as it
    // was at launch.
    if (const std::string copy = env("FAKE_APP_PRESET_OUT"); !copy.empty() && access(presetPath.c_str(), F_OK) == 0)
        writeBytes(copy, readBytes(presetPath));
    if (const std::string preset = env("FAKE_APP_WRITE_PRESET"); !preset.empty() && !presetPath.empty())
        writeBytes(presetPath, std::vector<uint8_t>(preset.begin(), preset.end()));
    if (!readable)
        return 3;

    const std::string mode = env("FAKE_APP_MODE").empty() ? "keep" : env("FAKE_APP_MODE");
    if (mode == "keep")
        return 0;
    if (mode == "delete")
        return unlink(path.c_str()) == 0 ? 0 : 4;

    // Staying in the same folder keeps the later rename on one file system, where it replaces the
    // original in a single step.
    const std::string saved = path + ".saving";
    bool ok = true;
    if (mode == "identical") {
        // Same bytes, but still a newly written file renamed over the old one, unlike "keep".
        ok = writeBytes(saved, readBytes(path));
    } else if (mode == "garbage") {
        ok = writeBytes(saved, {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'});
    } else if (mode == "resize") {
        image.width += 1;
        // Only the size matters in this mode: the buffer grows at its end, so rows are not
        // realigned. A 4 × 2 RGB image at 8 bits goes from 24 to 30 bytes, and its second row
        // starts 3 bytes later.
        image.pixels.resize(image.rowBytes() * image.height);
        ok = writeTiff(saved, image, COMPRESSION_NONE, Layout::Strips, false);
    } else if (mode == "invert" || mode == "white") {
        const size_t count = size_t(image.width) * image.height * image.samples;
        for (size_t i = 0; i < count; ++i) {
            if (image.bits == 16) {
                uint16_t v;
                std::memcpy(&v, image.pixels.data() + i * 2, 2);
                // Inversion uses the full 16-bit range: 0 becomes 65535 and 1000 becomes 64535.
                v = mode == "white" ? 65535 : uint16_t(65535 - v);
                std::memcpy(image.pixels.data() + i * 2, &v, 2);
            } else {
                image.pixels[i] = mode == "white" ? 255 : uint8_t(255 - image.pixels[i]);
            }
        }
        ok = writeTiff(saved, image, COMPRESSION_NONE, Layout::Strips, false);
    } else if (mode == "same-pixels") {
        // LZW is lossless, so the file differs from an uncompressed one while the decoded samples
        // stay equal.
        ok = writeTiff(saved, image, COMPRESSION_LZW, Layout::Strips, false);
    } else if (mode == "tiled") {
        ok = writeTiff(saved, image, COMPRESSION_ADOBE_DEFLATE, Layout::Tiles, false);
    } else if (mode == "separate") {
        ok = writeTiff(saved, image, COMPRESSION_LZW, Layout::Separate, false);
    } else if (mode == "to8" || mode == "to16") {
        ok = writeTiff(saved, convert(image, mode == "to8" ? 8 : 16), COMPRESSION_NONE, Layout::Strips, false);
    } else if (mode == "float") {
        ok = writeTiff(saved, convert(image, 32), COMPRESSION_NONE, Layout::Strips, true);
    } else if (mode == "tag-profile") {
        // Replaces any profile that came with the image. If the profile file is missing or empty,
        // the result carries no profile tag.
        image.icc = readBytes(env("FAKE_APP_ICC"));
        ok = writeTiff(saved, image, COMPRESSION_NONE, Layout::Strips, false);
    } else if (mode == "file") {
        ok = writeBytes(saved, readBytes(env("FAKE_APP_RESULT")));
    } else {
        std::fprintf(stderr, "fake application: unknown mode %s\n", mode.c_str());
        return 5;
    }
    // Copied before the rename, while the result still has its temporary name. A failed copy also
    // stops the rename, leaving the handed file as it was.
    if (const std::string copy = env("FAKE_APP_SAVED_COPY"); ok && !copy.empty())
        ok = writeBytes(copy, readBytes(saved));
    if (!ok || std::rename(saved.c_str(), path.c_str()) != 0)
        return 6;
    return 0;
}
