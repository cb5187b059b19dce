#pragma once

#include "foundation/QVError.h"
#include "telemetry/feedback/QVFeedbackSheet.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Form check codes, domain "QVNetworkErrorDomain".
constexpr int QVFeedbackErrorInvalidEmail = 100;
constexpr int QVFeedbackErrorEmptyField = 101;

// Sends a sheet; the completion runs on the main thread, once.
class QVFeedbackSending {
public:
    using Completion = std::function<void(std::optional<QVError> error)>;
    virtual ~QVFeedbackSending() = default;
    virtual void sendFeedback(const QVFeedbackSheet& sheet, Completion completion) = 0;
};

// The form's alerts; each blocks until answered.
class QVFeedbackAlerting {
public:
    virtual ~QVFeedbackAlerting() = default;
    virtual void showAlertCompleteFields() = 0;
    virtual void showAlertInvalidEmail() = 0;
    virtual void showAlertNetworkError(const QVError& error) = 0;
    // 1 after "OK", 7 after "Send more".
    virtual int showAlertFeedbackSent() = 0;
};

// The feedback form without its widgets: the texts, the attachment, the check
// before sending and the editing/sending states. The view mirrors it through
// the callbacks. Main thread only.
class QVFeedbackForm {
public:
    enum class State { Editing, Sending };

    QVFeedbackForm(std::shared_ptr<QVFeedbackSending> sender, std::shared_ptr<QVFeedbackAlerting> alerts);
    ~QVFeedbackForm();

    // A text of spaces counts as filled: only an empty text is missing.
    static bool validateEmail(const QString& email);
    static std::optional<QVFeedbackSheet> validateData(const QString& name, const QString& email,
                                                       const QString& message,
                                                       const std::optional<QString>& imagePath,
                                                       std::optional<QVError>& error);

    QString name() const { return m_name; }
    QString email() const { return m_email; }
    QString message() const { return m_message; }
    void setName(const QString& text) { m_name = text; }
    void setEmail(const QString& text) { m_email = text; }
    void setMessage(const QString& text) { m_message = text; }

    std::optional<QString> attachedImagePath() const { return m_attachedImagePath; }
    // nullopt (or an empty path) removes the attachment. Ignored while sending.
    void attachImageWithPath(const std::optional<QString>& path);
    // The chooser's answer: nothing chosen keeps the attachment.
    void chooserDidFinish(const std::optional<QStringList>& paths);

    State state() const { return m_state; }
    // The send action: check, then send; the states follow.
    void sendFeedback();

    // The view follows these.
    std::function<void()> onStateChanged;
    std::function<void()> onAttachmentChanged;
    // The message was emptied ("Send more").
    std::function<void()> onMessageCleared;
    // "OK" after a sent form: the window closes.
    std::function<void()> onClose;

private:
    void setState(State state);
    void didSend(const std::optional<QVError>& error);

    std::shared_ptr<QVFeedbackSending> m_sender;
    std::shared_ptr<QVFeedbackAlerting> m_alerts;
    QString m_name, m_email, m_message;
    std::optional<QString> m_attachedImagePath;
    State m_state = State::Editing;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
