#pragma once

#include "library/entities/QVStorableEntity.h"

#include <QImage>

#include <atomic>

// Tested by the cache manager before it asks an entity for an image.
class QVImageEntityContainable {
public:
    virtual ~QVImageEntityContainable() = default;
    virtual QImage image() const = 0;
    virtual void setImage(const QImage& image) = 0;
};

// An entity whose cache object is the TIFF encoding of one image. The decoded
// image is kept beside the data once made, and both count towards cost().
class QVImageEntity : public QVStorableEntity, public QVImageEntityContainable {
public:
    // A QImage is encoded to TIFF and also kept decoded. Other objects go to
    // the validating base setter: refused ones change nothing, accepted data
    // replaces the encoding and drops the decoded image of the old one.
    void setCacheObject(const QVariant& object) override;
    QList<int> cachedClasses() const override;

    // Encoded bytes plus the decoded pixels held at this moment.
    quint64 cost() const override;

    // Decodes the data on first request; a null image when there is no data
    // or it does not decode.
    QImage image() const override;
    void setImage(const QImage& image) override;

protected:
    void storeCacheObject(const QVariant& object) override;

private:
    void updateCostLocked() const;

    mutable QImage m_image;
    // Kept current under m_mutex so the memory cache can read it cheaply
    // for every entry at every insertion.
    mutable std::atomic<quint64> m_cost{0};
};
