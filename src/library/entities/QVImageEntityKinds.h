/*
 * Generates the concrete image entity classes from one macro. Each gets its name as a string and a
 * makeEmpty that returns a new object of its own type, while storage, decoding and cost come from
 * QVImageEntity.
 */
#pragma once

#include "library/entities/QVImageEntity.h"

// The eight image kinds differ only in their class name, which keys them in
// the caches and names their archive's data key.
#define QV_DECLARE_IMAGE_ENTITY(Name)                                                       \
    class Name : public QVImageEntity {                                                     \
    public:                                                                                 \
        static constexpr const char* staticClassName = #Name;                               \
        QString className() const override { return QString::fromLatin1(staticClassName); } \
                                                                                            \
    protected:                                                                              \
        std::shared_ptr<QVStorableEntity> makeEmpty() const override                        \
        {                                                                                   \
            return std::make_shared<Name>();                                                \
        }                                                                                   \
    };

// #Name turns the argument into text, so this line yields a class whose staticClassName is
// "QVImageThumbEntity". Renaming a class therefore changes its cache keys, and archives stored
// under the old name are no longer found.
QV_DECLARE_IMAGE_ENTITY(QVImageThumbEntity)
QV_DECLARE_IMAGE_ENTITY(QVImagePreviewEntity)
QV_DECLARE_IMAGE_ENTITY(QVImagePreviewLensedEntity)
QV_DECLARE_IMAGE_ENTITY(QVImageOriginalEntity)
QV_DECLARE_IMAGE_ENTITY(QVBlurredThumbEntity)
QV_DECLARE_IMAGE_ENTITY(QVProcessedThumbEntity)
QV_DECLARE_IMAGE_ENTITY(QVProcessedPreviewEntity)
QV_DECLARE_IMAGE_ENTITY(QVProcessedImageEntity)

#undef QV_DECLARE_IMAGE_ENTITY
