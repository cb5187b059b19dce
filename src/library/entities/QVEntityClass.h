#pragma once

#include "library/entities/QVStorableEntity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Entity kinds as callers of the typed cache pass them.
enum QVEntityType : qint64 {
    QVEntityTypeNone = 0,
    QVEntityTypeThumb = 1,
    QVEntityTypePreview = 2,
    QVEntityTypePreviewLensed = 3,
    QVEntityTypeOriginal = 4,
    QVEntityTypeBlurredThumb = 5,
    QVEntityTypeProcessedThumb = 6,
    QVEntityTypeProcessedPreview = 7,
    QVEntityTypeProcessedImage = 8,
    QVEntityTypeFace = 9,
};

// What a class object does for the caches: its name, an empty instance
// (initWithPath:) and decoding an archive (initWithData:). One static
// instance per entity class; compare by address.
class QVEntityClass {
public:
    QVEntityClass(QString name, std::function<std::shared_ptr<QVStorableEntity>()> make);

    const QString& name() const { return m_name; }
    // An empty entity; the path is not kept.
    std::shared_ptr<QVStorableEntity> initWithPath(const QString& path) const;
    // The entity the archive describes, or nothing for bytes that are not an
    // archive of this class's version (corrupt or hostile data included).
    std::shared_ptr<QVStorableEntity> initWithData(const QByteArray& data) const;

    template <class T>
    static const QVEntityClass& of()
    {
        static const QVEntityClass cls(QString::fromLatin1(T::staticClassName),
                                       [] { return std::make_shared<T>(); });
        return cls;
    }

    // Kinds 1 to 9; nothing for any other number.
    static const QVEntityClass* forType(qint64 kind);

private:
    QString m_name;
    std::function<std::shared_ptr<QVStorableEntity>()> m_make;
};
