/*
 * Drives a feedback form: checks the fields, hands a sheet to the sender and reacts to the result
 * through alerts and optional callbacks. m_state moves from Editing to Sending in sendFeedback()
 * and back in didSend(), and while Sending a second send or a change of attachment is ignored.
 * m_alive lets late completions notice that the form is gone.
 */
#include "telemetry/feedback/QVFeedbackForm.h"

#include "services/QVServiceUtils.h"
#include "telemetry/network/QVNetworkManager.h"

#include <QStringList>

QVFeedbackForm::QVFeedbackForm(std::shared_ptr<QVFeedbackSending> sender, std::shared_ptr<QVFeedbackAlerting> alerts)
    : m_sender(std::move(sender)), m_alerts(std::move(alerts))
{
}

// Clears the flag for completions still pending; they hold only a weak reference to it and must
// not touch this afterwards.
QVFeedbackForm::~QVFeedbackForm() { *m_alive = false; }

bool QVFeedbackForm::validateEmail(const QString& email) { return QVServiceUtils::validateEmail(email); }

std::optional<QVFeedbackSheet> QVFeedbackForm::validateData(const QString& name, const QString& email,
                                                            const QString& message,
                                                            const std::optional<QString>& imagePath,
                                                            std::optional<QVError>& error)
{
    // Checked before the address format, so an empty email is reported as an empty field, not as
    // invalid. error is written only on failure.
    if (name.isEmpty() || email.isEmpty() || message.isEmpty()) {
        error = QVError(QVNetworkErrorDomain, QVFeedbackErrorEmptyField);
        return std::nullopt;
    }
    if (!validateEmail(email)) {
        error = QVError(QVNetworkErrorDomain, QVFeedbackErrorInvalidEmail);
        return std::nullopt;
    }
    QVFeedbackSheet sheet;
    sheet.name = name;
    sheet.email = email;
    sheet.message = message;
    if (imagePath && !imagePath->isEmpty())
        sheet.imagePath = imagePath;
    return sheet;
}

void QVFeedbackForm::attachImageWithPath(const std::optional<QString>& path)
{
    // The attachment controls are inert while sending.
    if (m_state == State::Sending)
        return;
    m_attachedImagePath = path && !path->isEmpty() ? path : std::nullopt;
    if (onAttachmentChanged)
        onAttachmentChanged();
}

void QVFeedbackForm::chooserDidFinish(const std::optional<QStringList>& paths)
{
    // A cancelled or empty choice keeps the current attachment; of several paths the first is
    // used.
    if (paths && !paths->isEmpty())
        attachImageWithPath(paths->first());
}

void QVFeedbackForm::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (onStateChanged)
        onStateChanged();
}

void QVFeedbackForm::sendFeedback()
{
    if (m_state == State::Sending)
        return;
    std::optional<QVError> error;
    const std::optional<QVFeedbackSheet> sheet = validateData(m_name, m_email, m_message, m_attachedImagePath, error);
    if (!sheet) {
        if (error && error->code == QVFeedbackErrorEmptyField)
            m_alerts->showAlertCompleteFields();
        else
            m_alerts->showAlertInvalidEmail();
        return;
    }
    // Set before the sender is called: a completion that comes at once sets Editing, and setting
    // Sending after it would lock the form.
    setState(State::Sending);
    std::weak_ptr<bool> alive = m_alive;
    // The completion may come at once (a refused attachment) or later.
    m_sender->sendFeedback(*sheet, [this, alive](std::optional<QVError> failure) {
        if (!alive.expired() && *alive.lock())
            didSend(failure);
    });
}

void QVFeedbackForm::didSend(const std::optional<QVError>& error)
{
    // Must precede the attachment reset below, which attachImageWithPath() ignores while Sending.
    setState(State::Editing);
    if (error) {
        m_alerts->showAlertNetworkError(*error);
        return;
    }
    // The form may be destroyed while the alert is up, so a local reference is tested before any
    // member is used again.
    const std::weak_ptr<bool> alive = m_alive;
    const int result = m_alerts->showAlertFeedbackSent();
    if (alive.expired())
        return;
    // Result 7 clears message and attachment but keeps name and email; 1 asks the owner to close;
    // other results leave the form as it is.
    if (result == 7) {
        m_message.clear();
        if (onMessageCleared)
            onMessageCleared();
        attachImageWithPath(std::nullopt);
    } else if (result == 1 && onClose) {
        onClose();
    }
}
