#pragma once

#include "toolkit/images/QVImageView.h"

#include <QImage>

#include <functional>

// The blurred picture of a dragged photo, drawn enlarged by imageScale and
// shifted with the pointer (parallax): the image moves by
// (imageScale - 1) / 1.5 of the pointer's distance from the centre, in whole
// points. Main thread only.
class QVBlurredMovableImageView : public QVImageView {
    Q_OBJECT
public:
    // Where the blurred image comes from; both are replaceable for tests.
    using Validator = std::function<bool(const QString& path)>;
    using BlurLoader = std::function<void(const QString& path, std::function<void(const QImage&)> completion)>;

    using QVImageView::QVImageView;

    void initialize() override;

    double imageScale() const { return m_imageScale; }
    QString imageURL() const { return m_imageURL; }

    // Shows the blurred image of the file. Answers true when an image is or
    // will be shown: at once (and recentred) for the file already shown, else
    // once loaded, unless another file was asked for meanwhile (then the
    // late image is dropped and its completion never runs). A file that is no
    // photo clears the view and answers false; the completion does not run.
    bool setImageURL(const QString& path, std::function<void()> completion);
    // Point in the view's own coordinates.
    void moveContents(const QPointF& point);
    // The parallax shift of the last move (zero after a reset).
    QPointF contentsShift() const { return m_shift; }
    // The shift a point gives for a bounds size and scale.
    static QPointF shiftForPoint(const QPointF& point, const QSizeF& size, double imageScale);

    void updateContents(const QImage& image) override;

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    void setBlurLoader(BlurLoader loader) { m_loader = std::move(loader); }
    // Used by views made after the call (the application sets none).
    static void setDefaultSources(Validator validator, BlurLoader loader);

private:
    void applyTransform();

    double m_imageScale = 1.5;
    QString m_imageURL;
    QPointF m_shift;
    Validator m_validator;
    BlurLoader m_loader;
};
