/*
 * Turns the sheet's optional values into a field map; an absent value leaves its key out, while a
 * present but empty string is still inserted.
 */
#include "telemetry/feedback/QVFeedbackSheet.h"

std::optional<QVariantMap> QVFeedbackSheet::serialize() const
{
    QVariantMap fields;
    if (name)
        fields.insert(QStringLiteral("name"), *name);
    if (email)
        fields.insert(QStringLiteral("email"), *email);
    if (message)
        fields.insert(QStringLiteral("text"), *message);
    if (imagePath)
        fields.insert(QStringLiteral("image"),
                      QVariantMap{{QStringLiteral("imagePath"), *imagePath}, {QStringLiteral("name"), kImagePartName}});
    return fields;
}
