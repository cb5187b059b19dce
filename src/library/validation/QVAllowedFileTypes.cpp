/*
 * Gathers the file extensions declared by a bundle's document types into one flat list; a missing
 * key simply contributes nothing, and duplicates are kept.
 */
#include "library/validation/QVAllowedFileTypes.h"

#include "foundation/QVBundle.h"

#include <QVariantList>

QStringList QVAllowedFileTypesFromInfo(const QVariantMap& info)
{
    QStringList extensions;
    const QVariantList types = info.value(QStringLiteral("CFBundleDocumentTypes")).toList();
    for (const QVariant& type : types) {
        const QVariantList list = type.toMap().value(QStringLiteral("CFBundleTypeExtensions")).toList();
        for (const QVariant& extension : list) {
            // Only true strings are taken: a number in the list is skipped rather than converted
            // to text.
            if (extension.typeId() == QMetaType::QString)
                extensions.append(extension.toString());
        }
    }
    return extensions;
}

const QStringList& QVAllowedFileTypes()
{
    static const QStringList types = QVAllowedFileTypesFromInfo(QVBundle::mainBundle().infoDictionary());
    return types;
}
