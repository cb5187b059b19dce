#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QVNotificationCenter;

// What the single-image screen asks of the facade's image services, so that
// tests can hand in their own. facade() forwards to the shared facade.
// Completions may arrive on any thread.
class QVSingleImageServices {
public:
    virtual ~QVSingleImageServices() = default;
    static QVSingleImageServices& facade();

    virtual QImage processedImageAtPath(const QString& path, qint64 imageType) = 0;
    virtual QImage originalImageAtPath(const QString& path, qint64 imageType) = 0;
    virtual QImage lensedPreviewAtPath(const QString& path) = 0;
    virtual void loadBlurredImageAtPath(const QString& path, std::function<void(const QImage&)> completion) = 0;
    // The result comes as "QVAppDidProcessImage" on notificationCenter().
    virtual void processImageAtPath(const QString& path, qint64 imageType, qint64 priority) = 0;
    virtual void cancelProcessingImageAtPath(const QString& path, qint64 imageType) = 0;
    virtual void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes) = 0;
    virtual void cleanAt(const QString& path, const QList<int>& imageTypes) = 0;
    virtual double boostAmountForImagePath(const QString& path) = 0;
    virtual void updateBoostAmount(double amount, const QString& path) = 0;
    virtual bool autoLensCorrectionEnabled() = 0;
    virtual bool isRAW(const QString& path) = 0;
    virtual QSizeF imageSizeAtPath(const QString& path) = 0;
    // Where the processed-image notice and the screen's notices are posted (null: the default centre).
    virtual QVNotificationCenter* notificationCenter() { return nullptr; }
};
