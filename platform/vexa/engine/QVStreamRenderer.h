#pragma once

#include "vexa/engine/QVRenderer.h"

#include "foundation/QVError.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <vips/vips8>

#include <functional>
#include <memory>
#include <optional>

// The full-size path: the render as a libvips image computed region by region
// on libvips' own threads, so decoding, the kernels and the encoder overlap
// and no whole intermediate image is ever held. qvrender::render stays the
// reference; this path gives its pixels.
namespace qvstream {

// True when every operation of the plan is one this path can run on bands
// of rows: the enhancement and style operations. Spatial operations (lens
// remaps, the face effect) count too, as their per-row part does nothing:
// their work is a WholeImagePass the caller runs first. An operation not
// listed (one that reads neighbours within its row, say) makes the plan
// take the reference render.
bool streamsByRow(const QVRenderPlan& plan);

// The canvas rectangle of the source at outSize, as a lazy image: crop and
// resize run as libvips operations, then the prepared plan's kernels and the
// output encoding. The result has 3 bands (4 when keepAlpha and the source
// has alpha), uchar for depth 8 and ushort otherwise, carries the profile of
// the output colour space and no other metadata. It holds the source and the
// plan until it is closed. When cancelled() turns true, reading it fails.
// Throws vips::VError when the pipeline cannot be built.
vips::VImage renderImage(const std::shared_ptr<const QVSourceImage>& source, const QRectF& canvasRect,
                         const QSize& outSize, const std::shared_ptr<const QVRenderPlan>& plan,
                         const QVRenderOutput& output, bool keepAlpha, const std::function<bool()>& cancelled);

// A rendered QImage (as qvrender::render makes them) wrapped for saving;
// alpha is kept only with keepAlpha. Packed rows are shared, not copied, so
// the image must outlive the result.
vips::VImage wrapImage(const QImage& image, int colorspace, bool keepAlpha);

enum class FileFormat { Jpeg, Png, Tiff };

// The format for a type identifier ("public.jpeg", "public.png", "public.tiff").
std::optional<FileFormat> formatForType(const QString& type);
bool formatHasAlpha(FileFormat format);
bool formatHasSixteenBits(FileFormat format);

// Sinks the image into path. It is written to a private temporary file in
// the same folder and renamed into place only when the whole save succeeded,
// so a failed or cancelled save leaves an existing file as it was. quality
// (0..1) is used by JPEG only.
bool saveImage(const vips::VImage& image, const QString& path, FileFormat format, double quality, QVError* error);

struct FileTarget {
    QString path;
    FileFormat format = FileFormat::Jpeg;
    double quality = 0.85;
};

// Whole-image operations run before the per-row chain: given the full-size
// source, the corrected full-size source (null when cancelled or failed).
using WholeImagePass = std::function<std::shared_ptr<const QVSourceImage>(const std::shared_ptr<const QVSourceImage>&)>;

// Renders the photo into a file. The full-size pixels are the loaded source
// when it is full size, else a decode of sourcePath: streaming, unless a
// whole-image pass needs them all in memory first. When the plan streams by
// row they then flow through renderImage into the encoder; other plans get
// the reference render. The plan must have been prepared; alpha and 16 bits
// are kept where the format has them.
bool renderToFile(const std::shared_ptr<const QVSourceImage>& loaded, const QString& sourcePath, const QRectF& rect,
                  const QSize& outSize, const std::shared_ptr<const QVRenderPlan>& plan, const QVRenderOutput& output,
                  const FileTarget& target, const WholeImagePass& wholeImage, const std::function<bool()>& cancelled,
                  QVError* error);

} // namespace qvstream
