#pragma once

#include "TestSupport.h"
#include "ui/view/QVLayerView.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <functional>
#include <vector>

namespace vantorel::window_test {

// A real photo on disk: a gradient with a few shapes, so blur and thumbnails
// have something to show.
inline QString writePhoto(const QString& dir, const QString& name, QSize size = QSize(1200, 900),
                          QColor tint = QColor(200, 120, 60))
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, tint);
    g.setColorAt(1, QColor(30, 60, 140));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(250, 230, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), size.width() * 0.12, size.width() * 0.12);
    p.setBrush(QColor(40, 120, 50));
    p.drawRect(QRectF(0, size.height() * 0.7, size.width(), size.height() * 0.3));
    p.end();
    const QString path = dir + "/" + name;
    image.save(path, nullptr, 90);
    return path;
}

// A cheap stand-in for the library's blur: scale down and up.
inline QImage softened(const QImage& image)
{
    return image.scaled(24, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(360, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Saves a render under <build>/shots/<name>.png and answers it.
inline QImage saveShot(const QImage& image, const QString& name)
{
    const QString dir = vantorel::test::binaryDir() + "/shots";
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
    return image;
}

// Requests held until the test answers them.
struct DeferredLoader {
    struct Request {
        QString path;
        std::function<void(const QImage&)> completion;
    };
    std::vector<Request> requests;
    std::function<void(const QString&, std::function<void(const QImage&)>)> loader()
    {
        return [this](const QString& path, std::function<void(const QImage&)> completion) {
            requests.push_back({path, std::move(completion)});
        };
    }
};

} // namespace vantorel::window_test
