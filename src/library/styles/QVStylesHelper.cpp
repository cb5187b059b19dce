/*
 * Turns an unpacked style entry into a preset. styleDicFromPath picks the preset file, parses it
 * through dictionaryFromData, has collectResourceNames gather the file names its effects use, and
 * refuses the whole style when a name is not among the listed resources or a listed path fails the
 * location checks. A folder's resource paths are made absolute on the way, and stylePresetFromPath
 * hands the finished dictionary to QVPreset. The only state kept is the style extension, read from
 * the bundle once.
 */
#include "library/styles/QVStylesHelper.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVPropertyList.h"
#include "vexa/QVPreset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Compared with the file's size before it is opened, which bounds what readAll brings into memory;
// a file of exactly 16,777,216 bytes still passes.
constexpr qint64 kMaxPresetFileBytes = 16 * 1024 * 1024;

std::optional<QVariantMap> dictionaryFromData(const QByteArray& data)
{
    // Data that parses but whose root is not a dictionary goes on to the Base64 attempt as well.
    if (auto value = QVPropertyList::fromData(data); value && value->typeId() == QMetaType::QVariantMap)
        return value->toMap();
    // Base64 text in one unbroken run; anything outside the alphabet refuses it.
    const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    if (auto value = QVPropertyList::fromData(decoded.decoded); value && value->typeId() == QMetaType::QVariantMap)
        return value->toMap();
    return std::nullopt;
}

// A resource path named by the package, made absolute under base; empty when
// it is absolute or leaves base.
QString resolvedResourcePath(const QString& base, const QString& relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QChar(0)))
        return {};
    const QString cleanBase = QDir::cleanPath(base);
    const QString resolved = QDir::cleanPath(cleanBase + QLatin1Char('/') + relative);
    // The slash at the end matters: with base /s/Contents, ../Contents2/a.png resolves to
    // /s/Contents2/a.png, which a bare prefix test would let in. A lone dot resolves to the base
    // itself and is refused too, while img/../a.png becomes /s/Contents/a.png and passes.
    if (!resolved.startsWith(cleanBase + QLatin1Char('/')))
        return {};
    // A link inside the package could still point out of it.
    const QFileInfo info(resolved);
    if (info.exists()) {
        // Both sides are made canonical because the base may itself lie under a link; comparing a
        // canonical path with a plain one would then refuse files that are inside.
        const QString canonicalBase = QFileInfo(cleanBase).canonicalFilePath();
        if (!info.canonicalFilePath().startsWith(canonicalBase + QLatin1Char('/')))
            return {};
    }
    return resolved;
}

// The file names an effect's optional data gives (path-typed data only), anywhere in the layers.
void collectResourceNames(const QVariant& value, QStringList& names)
{
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            collectResourceNames(item, names);
        return;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = value.toMap();
    // A map without this key gives type 0 and adds no name itself, but its values are still
    // searched below.
    const int type = map.value(QStringLiteral("OptionalDataType")).toInt();
    const QVariant data = map.value(QStringLiteral("OptionalData"));
    if (type == 4)
        names.append(data.toString());
    else if (type == 5)
        names.append(data.toMap().value(QStringLiteral("QVParameterOptionalDataPathKey")).toString());
    // Effects can sit at any depth, so the other values are searched too; the resources table is
    // left out because the names are checked against it.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key() != QVPreset::kResourcesKey)
            collectResourceNames(it.value(), names);
}

} // namespace

QString QVStylesHelper::styleFileExtensionFromInfo(const QVariantMap& info)
{
    QString extension;
    for (const QVariant& entry : info.value(QStringLiteral("CFBundleDocumentTypes")).toList()) {
        const QVariantMap type = entry.toMap();
        const QString name = type.value(QStringLiteral("CFBundleTypeName")).toString();
        // The space in the suffix keeps a name such as MyStyle from matching.
        if (name != QLatin1String("Style") && !name.endsWith(QLatin1String(" Style")))
            continue;
        const QVariantList extensions = type.value(QStringLiteral("CFBundleTypeExtensions")).toList();
        if (!extensions.isEmpty())
            extension = extensions.first().toString();
    }
    return extension;
}

QString QVStylesHelper::styleFileExtension()
{
    // A static local is initialised once even when two threads arrive together, so the worker and
    // the main thread can both ask.
    static const QString extension = [] {
        const QString declared = styleFileExtensionFromInfo(QVBundle::mainBundle().infoDictionary());
        return declared.isEmpty() ? QStringLiteral("vstyle") : declared;
    }();
    return extension;
}

std::optional<QVariantMap> QVStylesHelper::styleDicFromPath(const QString& path)
{
    const QFileInfo entry(path);
    if (!entry.exists() || entry.isSymLink())
        return std::nullopt;
    const bool isFolder = entry.isDir();
    const QString contents = path + QStringLiteral("/Contents");
    const QString presetPath = isFolder ? contents + QStringLiteral("/preset.vstyle") : path;
    const QFileInfo presetInfo(presetPath);
    if (!presetInfo.isFile() || presetInfo.isSymLink() || presetInfo.size() > kMaxPresetFileBytes)
        return std::nullopt;
    QFile file(presetPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto dictionary = dictionaryFromData(file.readAll());
    if (!dictionary)
        return std::nullopt;

    const QString resourcesKey = QVPreset::kResourcesKey;
    const QVariantMap resources = dictionary->value(resourcesKey).toMap();
    // An effect reads only files its own package lists: any other name would
    // be taken as a path on disk.
    QStringList names;
    collectResourceNames(QVariant(*dictionary), names);
    for (const QString& name : std::as_const(names)) {
        if (!name.isEmpty() && !resources.contains(name)) {
            QVLogWarning("Style %s is damaged: an effect names a file that is not one of its resources: %s",
                         qPrintable(path), qPrintable(name));
            return std::nullopt;
        }
    }
    if (!dictionary->contains(resourcesKey))
        return dictionary;
    QVariantMap resolved;
    for (auto it = resources.begin(); it != resources.end(); ++it) {
        const QString value = it.value().toString();
        // A folder's values are rewritten to absolute paths. A single file has no Contents folder
        // to resolve against, so its values are only checked and stay as written.
        if (isFolder) {
            const QString absolute = resolvedResourcePath(contents, value);
            if (absolute.isEmpty()) {
                QVLogWarning("Style %s names a resource outside its package: %s", qPrintable(path), qPrintable(value));
                return std::nullopt;
            }
            // In the single-file case below, a .. component is refused even in a/../b.png, which
            // would stay inside; a name like a..b.png passes.
            resolved.insert(it.key(), absolute);
        } else if (QDir::isAbsolutePath(value) || value.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            QVLogWarning("Style %s names a resource outside its package: %s", qPrintable(path), qPrintable(value));
            return std::nullopt;
        }
    }
    if (isFolder && !resolved.isEmpty())
        dictionary->insert(resourcesKey, resolved);
    return dictionary;
}

std::shared_ptr<QVPreset> QVStylesHelper::stylePresetFromPath(const QString& path)
{
    const auto dictionary = styleDicFromPath(path);
    return dictionary ? QVPreset::initWithDic(*dictionary) : nullptr;
}
