#pragma once

#include "window/quickpreview/QVQuickPreviewImageScreen.h"

#include <QImage>
#include <QPointer>

#include <functional>

class QVImageView;
class QVView;

// Shows the photo's processed preview, fitted, until the real single-image
// screen is embedded. The loader hands the preview back on any thread.
class QVQuickPreviewStandInScreen : public QVQuickPreviewImageScreen {
public:
    using PreviewLoader = std::function<void(const QString& path, std::function<void(const QImage&)> done)>;

    explicit QVQuickPreviewStandInScreen(PreviewLoader loader);
    ~QVQuickPreviewStandInScreen() override;

    QVLayerView* view() override;
    void showProcessedImageWithPath(const QString& path) override;
    QString shownPath() const { return m_path; }
    QImage shownImage() const;

private:
    PreviewLoader m_loader;
    QPointer<QVView> m_view;
    QPointer<QVImageView> m_imageView;
    QString m_path;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
