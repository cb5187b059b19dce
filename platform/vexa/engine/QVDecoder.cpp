/*
 * Turns photo files into pixels for the engine and into small QImages for display. A file passes
 * readHeader() first, which tries LibRaw for RAW extensions and otherwise sniffs the loader and
 * checks it against a fixed list; decodeWith() then hands over to decodeRaw() or decodeVips().
 * Both give a QVSourceImage with its pixels, an optional RGB profile and the upright full size.
 * embeddedThumbnail() takes a shorter way through a stored preview but ends in the same
 * normalise(), resizeTo() and toQImage8(). Decode failures are logged, written to the optional
 * error and returned as empty results.
 */
#include "vexa/engine/QVDecoder.h"

#include "vexa/engine/QVColour.h"
#include "foundation/QVGeometry.h"
#include "foundation/QVLog.h"
#include "vexa/QVCancelFlagWrapper.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using vips::VImage;

// A negative fileSize means no file state was recorded, and then nothing counts as changed. A
// missing file does count as changed. Size and time are both compared, since a rewrite can keep
// one of them.
bool QVSourceImage::fileChangedSince(const QString& path) const
{
    if (fileSize < 0)
        return false;
    const QFileInfo now(path);
    return !now.exists() || now.size() != fileSize || now.lastModified().toMSecsSinceEpoch() != fileModifiedMs;
}


namespace qvdecode {
namespace {

// Opens through a fresh source each time: libvips caches loads by file name,
// so a photo rewritten on disk would otherwise come back with its old pixels.
VImage openFile(const QString& path, vips::VOption* options)
{
    return VImage::new_from_source(vips::VSource::new_from_file(path.toUtf8().constData()), "", options);
}

// The loaders we trust with files from anywhere. Never destroyed: engine
// workers may still be decoding while the process runs its exit handlers.
const QSet<QString>& allowedLoaders()
{
    static const auto* loaders = new QSet<QString>{QStringLiteral("jpegload"), QStringLiteral("pngload"),
                                                   QStringLiteral("tiffload"), QStringLiteral("webpload"),
                                                   QStringLiteral("heifload")};
    return *loaders;
}

bool cancelled(const std::shared_ptr<QVCancelFlagWrapper>& cancel) { return cancel && cancel->isCancelled(); }

bool fail(QVError* error, int code, const QString& text)
{
    QVLogWarning("%s", qUtf8Printable(text));
    if (error)
        *error = makeError(code, text);
    return false;
}

bool withinLimits(qint64 width, qint64 height, const QString& path, QVError* error)
{
    const QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    if (width <= 0 || height <= 0)
        return fail(error, DecodeFailed, QStringLiteral("%1 declares no pixels").arg(path));
    // The sides are tested first, so the product is formed from bounded numbers. It needs 64 bits:
    // 60000 x 50000 is 3,000,000,000, more than a 32-bit int holds.
    if (width > config.maxImageSide || height > config.maxImageSide || width * height > config.maxImagePixels)
        return fail(error, TooLarge, QStringLiteral("%1 is too large (%2 x %3 pixels)").arg(path).arg(width).arg(height));
    return true;
}

QString findLoader(const QString& path)
{
    // Sniffed from the same kind of source the decode opens, so the loader
    // checked is the loader used (a file name is never read as load options).
    const char* loader = nullptr;
    try {
        const vips::VSource source = vips::VSource::new_from_file(path.toUtf8().constData());
        loader = vips_foreign_find_load_source(source.get_source());
    } catch (const vips::VError&) {
    }
    // libvips appends to one error buffer; text left by a failed sniff would show up in a later,
    // unrelated message.
    vips_error_clear();
    if (!loader)
        return {};
    // The answer may be a class name or a nickname. "VipsForeignLoadJpegSource" loses its
    // 15-letter prefix and "source" and becomes "jpegload"; "jpegload_source" ends as "jpegload"
    // too. allowedLoaders() holds names in this form.
    QString name = QString::fromLatin1(loader);
    // Nicknames of the loaders, without the class prefix or source suffix.
    if (name.startsWith(QLatin1String("VipsForeignLoad")))
        name = name.mid(15).toLower().remove(QLatin1String("source")).remove(QLatin1String("file")) + QStringLiteral("load");
    name.remove(QLatin1String("_source"));
    return name;
}

// A missing tag or a value outside 1 to 8 is read as 1, upright, so callers can compare with 5
// without further checks.
int orientationOf(const VImage& image)
{
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0)
        return 1;
    const int orientation = image.get_int(VIPS_META_ORIENTATION);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// Orientations 5 to 8 include a quarter turn, which swaps the sides: 6000 x 4000 with orientation
// 6 becomes 4000 x 6000. Applying it twice gives the first size again, and decodeVips() uses that
// to go back to the stored layout.
QSize oriented(int width, int height, int orientation)
{
    return orientation >= 5 ? QSize(height, width) : QSize(width, height);
}

// LibRaw's flip codes to the EXIF orientation numbers.
int orientationFromFlip(int flip)
{
    switch (flip) {
    case 3: return 3;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
    }
}

struct RawHandle {
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
    ~RawHandle() { raw->recycle(); }
};

bool openRaw(RawHandle& handle, const QString& path, QVError* error)
{
    const QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    handle.raw->imgdata.params.max_raw_memory_mb = static_cast<unsigned>(config.rawMaxMemoryMB);
    const int status = handle.raw->open_file(QFile::encodeName(path).constData());
    if (status != LIBRAW_SUCCESS)
        return fail(error, status == LIBRAW_FILE_UNSUPPORTED ? UnsupportedFormat : CannotOpen,
                    QStringLiteral("%1: %2").arg(path, QString::fromLatin1(libraw_strerror(status))));
    const auto& sizes = handle.raw->imgdata.sizes;
    // Two sizes are checked: the raw one includes the sensor's masked margins and decides what
    // unpack() allocates, the other is the visible picture.
    return withinLimits(sizes.raw_width, sizes.raw_height, path, error) &&
           withinLimits(sizes.width, sizes.height, path, error);
}

// Exact target dimensions: a plain resize may land one pixel off.
VImage resizeTo(const VImage& image, const QSize& target)
{
    if (image.width() == target.width() && image.height() == target.height())
        return image;
    const double hscale = static_cast<double>(target.width()) / image.width();
    const double vscale = static_cast<double>(target.height()) / image.height();
    VImage out = image.resize(hscale, VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3));
    if (out.width() != target.width() || out.height() != target.height()) {
        // Extending by copying repeats the edge pixels, so a missing last row or column does not
        // turn black.
        out = out.embed(0, 0, target.width(), target.height(), VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return out;
}

// Brings any decoded image to 3 or 4 bands of uchar or ushort, sRGB-like or
// with an RGB profile; returns the profile to use (empty for sRGB).
VImage normalise(VImage image, QByteArray& icc)
{
    icc.clear();
    const VipsInterpretation interpretation = image.interpretation();
    if (interpretation == VIPS_INTERPRETATION_CMYK) {
        // The result is already sRGB, so this path returns with icc empty; handing on the CMYK
        // profile would describe pixels that no longer exist.
        image = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_PERCEPTUAL));
        return image.cast(VIPS_FORMAT_UCHAR);
    }
    if (image.get_typeof(VIPS_META_ICC_NAME)) {
        size_t length = 0;
        const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
        const QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(length));
        if (qvcolour::isUsableRgbProfile(bytes))
            icc = bytes;
    }
    const bool sixteen = image.format() != VIPS_FORMAT_UCHAR && image.format() != VIPS_FORMAT_CHAR;
    if (image.bands() < 3) {
        // Grey, with or without alpha, becomes three or four bands here; InputConverter reads
        // three samples per pixel and would run past narrower ones.
        image = image.colourspace(sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
        icc.clear(); // a grey profile does not describe the RGB pixels made here
    }
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    if (image.format() == VIPS_FORMAT_FLOAT || image.format() == VIPS_FORMAT_DOUBLE) {
        // colourspace scales floats by their interpretation. A plain cast would turn values in 0
        // to 1 into just 0 and 1.
        image = image.colourspace(VIPS_INTERPRETATION_RGB16);
    } else if (image.format() != VIPS_FORMAT_UCHAR && image.format() != VIPS_FORMAT_USHORT) {
        image = image.cast(sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    }
    return image;
}

std::shared_ptr<QVSourceImage> decodeRaw(const QString& path, const QSize& fitSize,
                                         const std::shared_ptr<QVCancelFlagWrapper>& cancel, QVError* error)
{
    RawHandle handle;
    if (!openRaw(handle, path, error))
        return nullptr;
    auto& data = handle.raw->imgdata;
    const int orientation = orientationFromFlip(data.sizes.flip);
    const QSize canvas = oriented(data.sizes.width, data.sizes.height, orientation);
    // Upright throughout: LibRaw turns its output by the flip itself, so no autorot follows and
    // sizes are compared in canvas orientation.
    const QSize target = shrinkToFitRoundingToNearest(canvas, fitSize);
    data.params.output_bps = 16;
    data.params.output_color = 1; // sRGB
    // These are the exponent and toe slope of the sRGB curve. The source leaves this method with
    // an empty icc, so its samples are later taken as sRGB and have to be encoded that way.
    data.params.gamm[0] = 1.0 / 2.4;
    data.params.gamm[1] = 12.92;
    data.params.no_auto_bright = 1; // exposure is the enhancement's job
    data.params.use_camera_wb = 1;
    // Half-size decoding makes one pixel from each 2 x 2 sensor cell and is much faster, but is
    // taken only if it still covers the target. For a 6000 x 4000 canvas, a target of 1600 x 1067
    // doubles to 3200 x 2134 and qualifies; 4000 x 2667 does not.
    data.params.half_size = !fitSize.isEmpty() && target.width() * 2 <= canvas.width() && target.height() * 2 <= canvas.height();
    if (cancelled(cancel)) {
        fail(error, Cancelled, QStringLiteral("Loading %1 was cancelled").arg(path));
        return nullptr;
    }
    int status = handle.raw->unpack();
    // Cancellation is polled between the slow LibRaw steps, not inside them. Below it is tested
    // before status, so a cancelled load reports Cancelled even if LibRaw also failed.
    if (status == LIBRAW_SUCCESS && !cancelled(cancel))
        status = handle.raw->dcraw_process();
    if (cancelled(cancel)) {
        fail(error, Cancelled, QStringLiteral("Loading %1 was cancelled").arg(path));
        return nullptr;
    }
    if (status != LIBRAW_SUCCESS) {
        fail(error, DecodeFailed, QStringLiteral("%1: %2").arg(path, QString::fromLatin1(libraw_strerror(status))));
        return nullptr;
    }
    int memError = 0;
    libraw_processed_image_t* processed = handle.raw->dcraw_make_mem_image(&memError);
    // The copy below assumes three 16-bit samples per pixel, so any other layout is refused. The
    // buffer belongs to the caller and is cleared on each path from here.
    if (!processed || processed->type != LIBRAW_IMAGE_BITMAP || processed->colors != 3 || processed->bits != 16) {
        if (processed)
            LibRaw::dcraw_clear_mem(processed);
        fail(error, DecodeFailed, QStringLiteral("%1: no RGB image decoded").arg(path));
        return nullptr;
    }
    VipsImage* copied = vips_image_new_from_memory_copy(processed->data, processed->data_size, processed->width,
                                                        processed->height, 3, VIPS_FORMAT_USHORT);
    if (!copied) {
        LibRaw::dcraw_clear_mem(processed);
        vips_error_clear();
        fail(error, DecodeFailed, QStringLiteral("%1: out of memory").arg(path));
        return nullptr;
    }
    VImage image(copied);
    LibRaw::dcraw_clear_mem(processed);
    image = image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    auto source = std::make_shared<QVSourceImage>();
    // The decoded image may already be half size, so the fit is worked out again from its real
    // dimensions. canvasSize keeps the full upright size, whatever was decoded.
    source->image = resizeTo(image, shrinkToFitRoundingToNearest(QSize(image.width(), image.height()), target)).copy_memory();
    source->canvasSize = canvas;
    source->raw = true;
    return source;
}

std::shared_ptr<QVSourceImage> decodeVips(const QString& path, const QString& loader, const QSize& fitSize,
                                          const std::shared_ptr<QVCancelFlagWrapper>& cancel, QVError* error,
                                          bool inMemory = true)
{
    // Opening reads the header; pixels are decoded when something asks for them. The limits are
    // therefore checked before any large work, and the file is opened a second time once the load
    // options are known.
    VImage header = openFile(path, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    if (!withinLimits(header.width(), header.height(), path, error))
        return nullptr;
    const int orientation = orientationOf(header);
    const QSize canvas = oriented(header.width(), header.height(), orientation);
    const QSize target = shrinkToFitRoundingToNearest(canvas, fitSize);
    // The loader shrinks before autorot turns the picture, so its comparison needs the target in
    // the file's own layout.
    const QSize stored = oriented(target.width(), target.height(), orientation); // before rotation

    vips::VOption* options = VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    // Quarter turns read columns, which a sequential read cannot give.
    options->set("access", orientation >= 5 ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL);
    if (loader == QLatin1String("jpegload")) {
        int shrink = 1;
        // The JPEG decoder can shrink by 2, 4 or 8 while decoding, which saves time and memory.
        // With a 6000 x 4000 file and stored at 1500 x 1000, 2 and 4 still cover it and 8 gives a
        // width of 750, so 4 is used; resizeTo() does the rest.
        while (shrink < 8 && header.width() / (shrink * 2) >= stored.width() && header.height() / (shrink * 2) >= stored.height())
            shrink *= 2;
        options->set("shrink", shrink);
    }
    VImage image = openFile(path, options);
    if (cancelled(cancel)) {
        fail(error, Cancelled, QStringLiteral("Loading %1 was cancelled").arg(path));
        return nullptr;
    }
    image = image.autorot();
    QByteArray icc;
    image = normalise(image, icc);
    auto source = std::make_shared<QVSourceImage>();
    source->image = resizeTo(image, target);
    // copy_memory() runs the whole pipeline here, inside decodeWith()'s try block. Without it the
    // image stays tied to the file, and a truncated file shows up as a VError when the caller
    // reads pixels.
    if (inMemory)
        source->image = source->image.copy_memory();
    source->icc = icc;
    source->canvasSize = canvas;
    return source;
}

} // namespace

QVError makeError(int code, const QString& text)
{
    return QVError(QStringLiteral("QVVexaErrorDomain"), code, {{QStringLiteral("NSLocalizedDescription"), text}});
}

bool isRawExtension(const QString& path)
{
    // Never destroyed, as the loaders above.
    static const auto* extensions = new QSet<QString>{
        QStringLiteral("dng"), QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("crw"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("arw"), QStringLiteral("srf"), QStringLiteral("sr2"), QStringLiteral("raf"),
        QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("rwl"), QStringLiteral("pef"), QStringLiteral("srw"),
        QStringLiteral("3fr"), QStringLiteral("fff"), QStringLiteral("erf"), QStringLiteral("kdc"), QStringLiteral("dcr"),
        QStringLiteral("mos"), QStringLiteral("mrw"), QStringLiteral("mef"), QStringLiteral("iiq"), QStringLiteral("x3f"),
        QStringLiteral("raw"), QStringLiteral("rwz"),
    };
    // Only the suffix is judged, in lower case, so "IMG.CR2" matches; whether the content is RAW
    // is found out by openRaw().
    return extensions->contains(QFileInfo(path).suffix().toLower());
}

std::optional<QVImageHeader> readHeader(const QString& path, QVError* error)
{
    // Has to precede the libvips calls below, so that start-up and its loader block have run
    // before the file is sniffed.
    QVVexaService::ensureInitialised();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        fail(error, CannotOpen, QStringLiteral("Cannot open %1").arg(path));
        return std::nullopt;
    }
    if (info.size() == 0) {
        fail(error, DecodeFailed, QStringLiteral("%1 is empty").arg(path));
        return std::nullopt;
    }
    if (isRawExtension(path)) {
        RawHandle handle;
        // Kept apart from error: when the RAW attempt fails and an ordinary loader succeeds, the
        // caller must not see a leftover error.
        QVError rawError;
        if (openRaw(handle, path, &rawError)) {
            QVImageHeader header;
            header.orientation = orientationFromFlip(handle.raw->imgdata.sizes.flip);
            header.size = oriented(handle.raw->imgdata.sizes.width, handle.raw->imgdata.sizes.height, header.orientation);
            header.raw = true;
            header.loader = QStringLiteral("libraw");
            return header;
        }
        // TooLarge is final. A DNG is also a TIFF, so falling through could open the same file by
        // another loader.
        if (rawError.code == TooLarge) {
            if (error)
                *error = rawError;
            return std::nullopt;
        }
        // Not a RAW file after all: fall through to the content-sniffing loaders.
    }
    const QString loader = findLoader(path);
    if (!allowedLoaders().contains(loader)) {
        fail(error, UnsupportedFormat, QStringLiteral("%1 is not an image format the engine reads").arg(path));
        return std::nullopt;
    }
    try {
        VImage image = openFile(path, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        if (!withinLimits(image.width(), image.height(), path, error))
            return std::nullopt;
        QVImageHeader header;
        header.orientation = orientationOf(image);
        header.size = oriented(image.width(), image.height(), header.orientation);
        header.loader = loader;
        return header;
    } catch (const vips::VError& e) {
        vips_error_clear();
        fail(error, DecodeFailed, QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()).trimmed()));
        return std::nullopt;
    }
}

namespace {

std::shared_ptr<QVSourceImage> decodeWith(const QString& path, const QSize& fitSize,
                                          const std::shared_ptr<QVCancelFlagWrapper>& cancel, QVError* error, bool inMemory)
{
    const QFileInfo before(path);
    const std::optional<QVImageHeader> header = readHeader(path, error);
    if (!header)
        return nullptr;
    // The vips calls in both decoders throw; this is where such errors become codes. Running out
    // of memory is reported as TooLarge, not as a damaged file.
    try {
        std::shared_ptr<QVSourceImage> source = header->raw ? decodeRaw(path, fitSize, cancel, error)
                                                            : decodeVips(path, header->loader, fitSize, cancel, error, inMemory);
        if (source) {
            source->fileSize = before.size();
            source->fileModifiedMs = before.lastModified().toMSecsSinceEpoch();
        }
        return source;
    } catch (const vips::VError& e) {
        vips_error_clear();
        fail(error, DecodeFailed, QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()).trimmed()));
        return nullptr;
    } catch (const std::bad_alloc&) {
        fail(error, TooLarge, QStringLiteral("%1: out of memory while decoding").arg(path));
        return nullptr;
    }
}

} // namespace

std::shared_ptr<QVSourceImage> decode(const QString& path, const QSize& fitSize,
                                      const std::shared_ptr<QVCancelFlagWrapper>& cancel, QVError* error)
{
    return decodeWith(path, fitSize, cancel, error, true);
}

std::shared_ptr<QVSourceImage> decodeStreaming(const QString& path, const std::shared_ptr<QVCancelFlagWrapper>& cancel,
                                               QVError* error)
{
    // An empty QSize asks for full size. inMemory false reaches only decodeVips(); a RAW photo is
    // decoded into memory either way.
    return decodeWith(path, QSize(), cancel, error, false);
}

QImage toQImage8(const QVSourceImage& source)
{
    try {
        VImage image = source.image;
        if (!source.icc.isEmpty()) {
            // Converts through the profile attached to the image and gives 8 bits, so the division
            // below is for 16-bit pixels without a profile.
            image = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_PERCEPTUAL));
        }
        // 65535 / 257 is exactly 255, and 32896 / 257 is 128; a cast alone would clip everything
        // above 255.
        if (image.format() != VIPS_FORMAT_UCHAR)
            image = (image / 257).cast(VIPS_FORMAT_UCHAR);
        if (image.bands() > 3)
            image = image.extract_band(0, VImage::option()->set("n", 3));
        image = image.copy_memory();
        const int width = image.width();
        const int height = image.height();
        QImage out(width, height, QImage::Format_RGB888);
        const auto* data = static_cast<const quint8*>(image.data());
        // Copied row by row because QImage pads lines to four bytes: at width 5 a row has 15 bytes
        // of pixels but the next starts after 16. The casts keep the offset from overflowing int.
        for (int y = 0; y < height; ++y)
            std::memcpy(out.scanLine(y), data + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
        out.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return out;
    } catch (const vips::VError& e) {
        vips_error_clear();
        QVLogWarning("Cannot convert an image for display: %s", e.what());
        return {};
    }
}

QImage embeddedThumbnail(const QString& path, int longSide)
{
    const std::optional<QVImageHeader> header = readHeader(path);
    if (!header || longSide <= 0)
        return {};
    QByteArray bytes;
    int orientation = header->orientation;
    if (header->raw) {
        RawHandle handle;
        if (!openRaw(handle, path, nullptr) || handle.raw->unpack_thumb() != LIBRAW_SUCCESS)
            return {};
        const auto& thumb = handle.raw->imgdata.thumbnail;
        if (thumb.tformat != LIBRAW_THUMBNAIL_JPEG || !thumb.thumb || thumb.tlength == 0)
            return {};
        // Copied, since the thumbnail belongs to handle, which ends with this block.
        bytes = QByteArray(thumb.thumb, static_cast<qsizetype>(thumb.tlength));
    } else {
        try {
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.toStdString());
            if (!image.get())
                return {};
            image->readMetadata();
            Exiv2::PreviewManager previews(*image);
            const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
            // The list is sorted by size; take the smallest that is large enough.
            for (const Exiv2::PreviewProperties& properties : list) {
                // For longSide 512 and JPEG previews of 160, 1024 and 3000 pixels, this takes
                // 1024. If none is large enough, bytes stays empty and the result is a null image.
                if (static_cast<int>(std::max(properties.width_, properties.height_)) < longSide)
                    continue;
                if (properties.mimeType_ != "image/jpeg")
                    continue;
                const Exiv2::PreviewImage preview = previews.getPreviewImage(properties);
                bytes = QByteArray(reinterpret_cast<const char*>(preview.pData()), static_cast<qsizetype>(preview.size()));
                break;
            }
        } catch (const Exiv2::AnyError& e) {
            QVLogDebug("No embedded preview in %s: %s", qUtf8Printable(path), e.what());
            return {};
        }
    }
    if (bytes.isEmpty())
        return {};
    // Embedded previews are JPEG; anything else in their place is not decoded.
    const char* bufferLoader = vips_foreign_find_load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    vips_error_clear();
    if (!bufferLoader || QString::fromLatin1(bufferLoader).compare(QLatin1String("VipsForeignLoadJpegBuffer"), Qt::CaseInsensitive) != 0)
        return {};
    try {
        // libvips does not copy the buffer, so bytes must outlive the pipeline; copy_memory()
        // below finishes it while bytes still exists.
        VImage preview = VImage::new_from_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), "",
                                                 VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (!withinLimits(preview.width(), preview.height(), path, nullptr))
            return {};
        // The preview's own orientation tag, when it has one, wins over the photo's.
        if (preview.get_typeof(VIPS_META_ORIENTATION))
            orientation = orientationOf(preview);
        preview = preview.copy(VImage::option()->set("orientation", orientation)).autorot();
        const QSize previewSize(preview.width(), preview.height());
        // A letterboxed or cropped preview would not match the photo.
        const double photoAspect = static_cast<double>(header->size.width()) / header->size.height();
        // The tolerance is 2 percent of the photo's ratio. A 6000 x 4000 photo has 1.5, so a
        // difference up to 0.03 passes: 1616 x 1080 (1.496) does, 160 x 120 (1.333) does not.
        const double previewAspect = static_cast<double>(previewSize.width()) / previewSize.height();
        if (std::fabs(photoAspect - previewAspect) > 0.02 * photoAspect)
            return {};
        QByteArray icc;
        preview = normalise(preview, icc);
        QVSourceImage source;
        source.image = resizeTo(preview, shrinkToFitRoundingToNearest(previewSize, QSize(longSide, longSide))).copy_memory();
        source.icc = icc;
        return toQImage8(source);
    } catch (const vips::VError& e) {
        vips_error_clear();
        QVLogDebug("Embedded preview of %s unreadable: %s", qUtf8Printable(path), e.what());
        return {};
    }
}

} // namespace qvdecode
