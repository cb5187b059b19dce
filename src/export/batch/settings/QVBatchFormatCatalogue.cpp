#include "export/batch/settings/QVBatchFormatCatalogue.h"

#include "services/QVSLocalization.h"

namespace QVBatchFormatCatalogue {

namespace {

QString localizedUpper(const char* text)
{
    return QVSLocalization::localizedStringForKey(QString::fromLatin1(text)).toUpper();
}

} // namespace

QList<SaveType> saveTypes()
{
    return {{QStringLiteral("public.jpeg"), QStringLiteral("JPEG")},
            {QStringLiteral("public.jpeg-2000"), QStringLiteral("JPEG 2000")},
            {QStringLiteral("public.png"), QStringLiteral("PNG")},
            {QStringLiteral("public.tiff"), QStringLiteral("TIFF")}};
}

QStringList saveTypeTitles()
{
    QStringList titles;
    for (const auto& t : saveTypes())
        titles << t.title;
    return titles;
}

std::optional<QString> saveTypeIdentifierForTitle(const QString& title)
{
    for (const auto& t : saveTypes())
        if (t.title.compare(title, Qt::CaseInsensitive) == 0)
            return t.identifier;
    return std::nullopt;
}

qint64 indexOfSaveTypeWithIdentifier(const QString& identifier)
{
    const auto types = saveTypes();
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types[i].identifier.compare(identifier, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QList<QVBatchTitleParams> colorSpaces()
{
    return {QVBatchTitleParams::paramsWithTag(1, QStringLiteral("sRGB")),
            QVBatchTitleParams::paramsWithTag(2, QStringLiteral("Adobe RGB")),
            QVBatchTitleParams::paramsWithTag(3, QStringLiteral("ProPhoto RGB"))};
}

QStringList colorSpaceTitles()
{
    QStringList titles;
    for (const auto& c : colorSpaces())
        titles << c.title;
    return titles;
}

qint64 indexForColorSpace(qint64 colorSpace)
{
    const auto spaces = colorSpaces();
    for (qsizetype i = 0; i < spaces.size(); ++i)
        if (spaces[i].tag == colorSpace)
            return i;
    return 0;
}

qint64 colorSpaceAtIndex(qint64 index)
{
    const auto spaces = colorSpaces();
    return index >= 0 && index < spaces.size() ? spaces[index].tag : spaces.first().tag;
}

QStringList compressionTypesTitles()
{
    return {localizedUpper("None"), QStringLiteral("LZW"), QStringLiteral("PackBits")};
}

QList<qint64> compressionTypesValues() { return {1, 5, 32773}; }

QStringList depthsTitles() { return {QStringLiteral("8 Bits"), QStringLiteral("16 Bits")}; }

QList<qint64> depthValues() { return {8, 16}; }

QList<QVBatchTitleParams> resizeTypes()
{
    return {QVBatchTitleParams::paramsWithTag(0, QStringLiteral("Original")),
            QVBatchTitleParams::paramsWithTag(1, QStringLiteral("Long Edge")),
            QVBatchTitleParams::paramsWithTag(2, QStringLiteral("Short Edge")),
            QVBatchTitleParams::paramsWithTag(3, QStringLiteral("Dimensions"))};
}

QStringList resizeTypesTitles()
{
    QStringList titles;
    for (const auto& r : resizeTypes())
        titles << QVSLocalization::localizedStringForKey(r.title).toUpper();
    return titles;
}

} // namespace QVBatchFormatCatalogue
