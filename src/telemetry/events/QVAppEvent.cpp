/*
 * Turns one telemetry record into its stored bytes, back again, and into the map that is uploaded.
 * A new record takes its context from QVAppEventContext::current() at construction; one read by
 * fromData() keeps the context stored with it, so an upload in a later launch still names the run
 * that made the record. serialize() and fromData() mirror each other key by key, while
 * serializeDic() is one-way and strips folders from error text and call-stack lines.
 */
#include "telemetry/events/QVAppEvent.h"

#include "foundation/QVAppVersion.h"
#include "foundation/QVPropertyList.h"
#include "services/QVServiceUtils.h"
#include "telemetry/QVTelemetryHost.h"

#include <QRegularExpression>

namespace {

// Both serialize() and fromData() use these keys. Changing the class key, class name or type key
// makes fromData() refuse logs already on disk; changing another one silently loses that value.
const QString kClassKey = QStringLiteral("$class");
const QString kClassName = QStringLiteral("QVAppEvent");
const QString kTypeKey = QStringLiteral("QVTypeKey");
const QString kInfoKey = QStringLiteral("QVInfoKey");
const QString kCallstackKey = QStringLiteral("QVCallstackKey");
const QString kAppVersionKey = QStringLiteral("QVAppVersionKey");
const QString kOSVersionKey = QStringLiteral("QVOSVersionKey");
const QString kLocationKey = QStringLiteral("QVAppLocationTypeKey");
const QString kSessionKey = QStringLiteral("QVAppSessionIDKey");

// Needed because toULongLong() turns a missing or non-numeric value into 0, which is
// QVAppEventTypeError: without this test a broken record would read back as an error event.
bool isInteger(const QVariant& value)
{
    const int id = value.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::ULongLong || id == QMetaType::UInt;
}

// Absolute and home-relative paths in text that leaves the machine keep only
// their last component: folders carry the user's name (home folders, where
// an unpacked build runs from, the photo's folder in an error text).
QString withoutFolders(QString text)
{
    // The path must follow the text's start, a space, or one of ( [ : = " ', which \1 puts back.
    // "(~/pics/a.jpg)" becomes "(a.jpg)", while "and/or" stays whole because a letter precedes its
    // slash.
    static const QRegularExpression folders(QStringLiteral("(^|[\\s(\\[:=\"'])~?/(?:[^\\s()\\[\\]/\"']*/)*"));
    return text.replace(folders, QStringLiteral("\\1"));
}

} // namespace

QVAppEventContext QVAppEventContext::current()
{
    // Both versions are fixed for the run; read them once.
    static const QString appVersion = QVAppVersion().version();
    static const QString osVersion = QVServiceUtils::systemVersion();
    QVAppEventContext context{appVersion, osVersion, 0, QString()};
    // Read afresh on each call, unlike the versions, because the host may be set after the first
    // record was made.
    if (QVTelemetryHost* host = QVTelemetryHost::shared()) {
        context.locationType = host->appLocationType();
        context.sessionID = host->sessionID();
    }
    return context;
}

QVAppEvent::QVAppEvent(QVAppEventType type, QVariantMap info, std::optional<QStringList> callStackSymbols)
    : QVAppEvent(type, std::move(info), std::move(callStackSymbols), QVAppEventContext::current())
{
}

// Takes the context as given; fromData() relies on this to keep the stored launch instead of the
// current one.
QVAppEvent::QVAppEvent(QVAppEventType type, QVariantMap info, std::optional<QStringList> callStackSymbols,
                       QVAppEventContext context)
    : m_type(type), m_info(std::move(info)), m_callStack(std::move(callStackSymbols)), m_context(std::move(context))
{
}

QByteArray QVAppEvent::serialize() const
{
    QVariantMap root{
        {kClassKey, kClassName},
        {kTypeKey, qint64(m_type)},
        {kInfoKey, m_info},
        {kAppVersionKey, m_context.appVersion},
        {kOSVersionKey, m_context.OSVersion},
        {kLocationKey, qint64(m_context.locationType)},
        {kSessionKey, m_context.sessionID},
    };
    // No stack and an empty stack stay distinct: the key is left out only for the former, and
    // fromData() tests for the key, not for its content.
    if (m_callStack)
        root.insert(kCallstackKey, *m_callStack);
    // An empty array signals failure; QVAppEventStorage::saveEvent() refuses to store it.
    return QVPropertyList::toData(root, QVPropertyList::Format::Binary).value_or(QByteArray());
}

std::optional<QVAppEvent> QVAppEvent::fromData(const QByteArray& data)
{
    // Only the binary form is accepted, so a property list in text form is refused before any
    // parsing.
    if (!data.startsWith("bplist"))
        return std::nullopt;
    const std::optional<QVariant> value = QVPropertyList::fromData(data);
    if (!value || value->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap root = value->toMap();
    if (root.value(kClassKey).toString() != kClassName || !isInteger(root.value(kTypeKey)))
        return std::nullopt;
    std::optional<QStringList> callStack;
    if (root.contains(kCallstackKey))
        callStack = root.value(kCallstackKey).toStringList();
    // Only the class and type are required; absent versions, location or session become empty
    // strings or 0.
    QVAppEventContext context{root.value(kAppVersionKey).toString(), root.value(kOSVersionKey).toString(),
                              root.value(kLocationKey).toULongLong(), root.value(kSessionKey).toString()};
    return QVAppEvent(root.value(kTypeKey).toULongLong(), root.value(kInfoKey).toMap(), std::move(callStack),
                      std::move(context));
}

QVariantMap QVAppEvent::serializeDic() const
{
    QVariantMap form{
        {QStringLiteral("app_v"), m_context.appVersion},
        {QStringLiteral("os_v"), m_context.OSVersion},
        {QStringLiteral("location"), m_context.locationType},
        {QStringLiteral("num_start_app"), m_context.sessionID},
    };
    // Tests for the key first, since value() would otherwise put an invalid QVariant into the
    // form.
    auto copy = [&](const QString& infoKey, const char* formKey) {
        if (m_info.contains(infoKey))
            form.insert(QString::fromLatin1(formKey), m_info.value(infoKey));
    };
    switch (m_type) {
    case QVAppEventTypeImageLoad:
    case QVAppEventTypeImageExport:
        copy(QVImageExtensionKey, "ext_img");
        copy(QVImageSizeKey, "res_img");
        copy(QVCountKey, "num");
        if (m_type == QVAppEventTypeImageLoad) {
            copy(QVImageCountKey, "count_img");
        } else {
            copy(QVImageExportTypeKey, "export_type");
            copy(QVImageSliderValueKey, "per_slider");
        }
        break;
    case QVAppEventTypeError:
    case QVAppEventTypeInfo:
        copy(QVCodeName, "code");
        if (m_info.contains(QVReasonName))
            form.insert(QStringLiteral("type"), withoutFolders(m_info.value(QVReasonName).toString()));
        if (m_callStack && !m_callStack->isEmpty()) {
            // mid() copies, so the record keeps its full stack: of 12 lines, the first 10 are
            // cleaned and uploaded, and callStack() still returns 12.
            QStringList lines = m_callStack->mid(0, kUploadedCallStackLines);
            for (QString& line : lines)
                line = withoutFolders(line);
            form.insert(QStringLiteral("callstack"), lines.join(QLatin1Char('\n')));
        }
        break;
    // fromData() accepts type numbers outside the four known ones; such a record uploads just the
    // common fields.
    default:
        break;
    }
    return form;
}
