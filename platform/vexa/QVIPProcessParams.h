#pragma once

#include <QRectF>
#include <QSizeF>

// Colour spaces a render can be delivered in.
enum class QVIPColorSpace : int {
    sRGB = 1,
    AdobeRGB1998 = 2,
    ProPhotoRGB = 3,
};

// One render request: the canvas rectangle, the size it is delivered at, the
// colour space and bits per channel of the result, and how it runs.
class QVIPProcessParams {
public:
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF& rect) { m_rect = rect; }

    QSizeF fitSize() const { return m_fitSize; }
    void setFitSize(const QSizeF& size) { m_fitSize = size; }

    // 1 sRGB, 2 Adobe RGB (1998), 3 ProPhoto RGB; other values fall back to sRGB.
    int colorspace() const { return m_colorspace; }
    void setColorspace(int colorspace) { m_colorspace = colorspace; }

    // 8 or 16 bits per channel; anything else is treated as 16.
    int depth() const { return m_depth; }
    void setDepth(int depth) { m_depth = depth; }

    bool disableCache() const { return m_disableCache; }
    void setDisableCache(bool disable) { m_disableCache = disable; }

    bool isAsync() const { return m_isAsync; }
    void setIsAsync(bool async) { m_isAsync = async; }

    // Completions always run on a background thread; the flag is kept for callers that set it.
    bool runCallbackInBackground() const { return m_runCallbackInBackground; }
    void setRunCallbackInBackground(bool background) { m_runCallbackInBackground = background; }

private:
    QRectF m_rect;
    QSizeF m_fitSize;
    int m_colorspace = 1;
    int m_depth = 16;
    bool m_disableCache = false;
    bool m_isAsync = true;
    bool m_runCallbackInBackground = true;
};
