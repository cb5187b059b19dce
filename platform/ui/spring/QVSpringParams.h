#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

// Records that describe one spring. Owners keep them (shared) and change single
// fields; the spring calls read them once when the spring starts.
//
// copy() answers a record of the receiver's own class. It carries speed,
// bounciness, anchor, scale, the size-scale record's originalSize, frame and
// position; the size record's sizes and the corner radius start at zero in the
// copy, and callers that copy those set them afterwards.
class QVSpringParams {
public:
    QVSpringParams() = default;
    QVSpringParams(double bounciness, double speed) : m_bounciness(bounciness), m_speed(speed) {}
    virtual ~QVSpringParams() = default;

    // Bounciness 10, speed 10.
    static std::shared_ptr<QVSpringParams> defaultParams() { return std::make_shared<QVSpringParams>(10, 10); }

    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    double bounciness() const { return m_bounciness; }
    void setBounciness(double bounciness) { m_bounciness = bounciness; }
    // Speed 20, bounciness 0: the collapse spring of the menus.
    void resetSpringEffect()
    {
        m_speed = 20;
        m_bounciness = 0;
    }

    virtual std::shared_ptr<QVSpringParams> copy() const { return copyInto(std::make_shared<QVSpringParams>()); }

protected:
    template <class T>
    std::shared_ptr<T> copyInto(std::shared_ptr<T> record) const
    {
        record->m_speed = m_speed;
        record->m_bounciness = m_bounciness;
        return record;
    }

private:
    double m_bounciness = 0;
    double m_speed = 0;
};

// Typed copy: copy() of a record known to be a T.
template <class T>
std::shared_ptr<T> QVCopySpringParams(const std::shared_ptr<T>& record)
{
    return record ? std::static_pointer_cast<T>(record->copy()) : nullptr;
}

// Records whose spring first moves the layer's anchor point (without moving the
// layer); no anchor means the anchor point is centred.
class QVSpringAnchoredParams : public QVSpringParams {
public:
    using QVSpringParams::QVSpringParams;
    std::optional<QPointF> anchor() const { return m_anchor; }
    void setAnchor(std::optional<QPointF> anchor) { m_anchor = anchor; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        return copyAnchored(std::make_shared<QVSpringAnchoredParams>());
    }

protected:
    template <class T>
    std::shared_ptr<T> copyAnchored(std::shared_ptr<T> record) const
    {
        copyInto(record);
        record->setAnchor(m_anchor);
        return record;
    }

private:
    std::optional<QPointF> m_anchor;
};

// From originalSize (or the layer's current size, see the size spring) to targetSize.
class QVSpringSizeParams : public QVSpringAnchoredParams {
public:
    using QVSpringAnchoredParams::QVSpringAnchoredParams;
    static std::shared_ptr<QVSpringSizeParams> defaultParams() { return std::make_shared<QVSpringSizeParams>(10, 10); }

    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& size) { m_originalSize = size; }
    QSizeF targetSize() const { return m_targetSize; }
    void setTargetSize(const QSizeF& size) { m_targetSize = size; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        return copyAnchored(std::make_shared<QVSpringSizeParams>());
    }

private:
    QSizeF m_originalSize{0, 0};
    QSizeF m_targetSize{0, 0};
};

class QVSpringScaleParams : public QVSpringAnchoredParams {
public:
    using QVSpringAnchoredParams::QVSpringAnchoredParams;
    // Scale 1.1, speed 10, bounciness 10.
    static std::shared_ptr<QVSpringScaleParams> defaultParams() { return paramsWithScale(1.1, 10, 10); }
    static std::shared_ptr<QVSpringScaleParams> paramsWithScale(double scale, double speed, double bounciness)
    {
        auto p = std::make_shared<QVSpringScaleParams>(bounciness, speed);
        p->setScale(scale);
        return p;
    }

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        return copyScale(std::make_shared<QVSpringScaleParams>());
    }

protected:
    template <class T>
    std::shared_ptr<T> copyScale(std::shared_ptr<T> record) const
    {
        copyAnchored(record);
        record->setScale(m_scale);
        return record;
    }

private:
    double m_scale = 0;
};

// A scale carried out as a resize: the layer goes from originalSize to
// targetSize = originalSize × scale, each side rounded half away from zero.
class QVSpringSizeScaleParams : public QVSpringScaleParams {
public:
    using QVSpringScaleParams::QVSpringScaleParams;
    static std::shared_ptr<QVSpringSizeScaleParams> defaultParams() { return paramsWithScale(1.1, 10, 10); }
    static std::shared_ptr<QVSpringSizeScaleParams> paramsWithScale(double scale, double speed, double bounciness)
    {
        auto p = std::make_shared<QVSpringSizeScaleParams>(bounciness, speed);
        p->setScale(scale);
        return p;
    }

    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& size) { m_originalSize = size; }
    QSizeF targetSize() const;
    std::shared_ptr<QVSpringParams> copy() const override
    {
        auto record = copyScale(std::make_shared<QVSpringSizeScaleParams>());
        record->m_originalSize = m_originalSize;
        return record;
    }

private:
    QSizeF m_originalSize{0, 0};
};

class QVSpringFrameParams : public QVSpringParams {
public:
    using QVSpringParams::QVSpringParams;
    static std::shared_ptr<QVSpringFrameParams> defaultParams() { return paramsWithFrame(QRectF(), 10, 10); }
    static std::shared_ptr<QVSpringFrameParams> paramsWithFrame(const QRectF& frame, double speed, double bounciness)
    {
        auto p = std::make_shared<QVSpringFrameParams>(bounciness, speed);
        p->setFrame(frame);
        return p;
    }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        auto record = copyInto(std::make_shared<QVSpringFrameParams>());
        record->m_frame = m_frame;
        return record;
    }

private:
    QRectF m_frame;
};

class QVSpringPositionParams : public QVSpringParams {
public:
    using QVSpringParams::QVSpringParams;
    static std::shared_ptr<QVSpringPositionParams> defaultParams() { return paramsWithPosition(QPointF(), 10, 10); }
    static std::shared_ptr<QVSpringPositionParams> paramsWithPosition(const QPointF& position, double speed,
                                                                      double bounciness)
    {
        auto p = std::make_shared<QVSpringPositionParams>(bounciness, speed);
        p->setPosition(position);
        return p;
    }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position) { m_position = position; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        auto record = copyInto(std::make_shared<QVSpringPositionParams>());
        record->m_position = m_position;
        return record;
    }

private:
    QPointF m_position;
};

class QVSpringCornerRadiusParams : public QVSpringParams {
public:
    using QVSpringParams::QVSpringParams;
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    std::shared_ptr<QVSpringParams> copy() const override
    {
        return copyInto(std::make_shared<QVSpringCornerRadiusParams>());
    }

private:
    double m_cornerRadius = 0;
};
