#pragma once

#include "telemetry/feedback/QVFeedbackForm.h"
#include "telemetry/feedback/window/QVAttachedImageView.h"
#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/loading/QVLoadingSpinnerView.h"
#include "toolkit/text/QVTextField.h"
#include "toolkit/windows/QVWindowController.h"

#include <QPointer>

#include <functional>
#include <memory>

// The feedback form's view: three fields, the send and attach buttons, the
// attachment chip in the attach button's place and the spinner in the send
// button's. It mirrors a QVFeedbackForm, which checks and sends. Main thread only.
class QVFeedbackViewController : public QVViewControllerWithoutNib, public QVAttachedImageViewDelegate {
    Q_OBJECT
public:
    // Opens the one-file chooser; the completion gets the chosen paths, nothing on cancel.
    using ChooseFiles = std::function<void(std::function<void(const std::optional<QStringList>&)>)>;

    QVFeedbackViewController(std::shared_ptr<QVFeedbackSending> sender, std::shared_ptr<QVFeedbackAlerting> alerts,
                             ChooseFiles chooseFiles);
    ~QVFeedbackViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;

    void configureTextFields(const QList<QVTextField*>& fields);
    Q_INVOKABLE void attachClicked();
    void attachImageWithPath(const std::optional<QString>& path);
    void setAttachmentVisible(bool visible);
    void setSpinnerVisible(bool visible);
    Q_INVOKABLE void sendFeedback();

    bool respondsToAttachedImageViewRemoveButtonClicked() const override { return true; }
    void attachedImageViewRemoveButtonClicked(QVAttachedImageView* view) override;

    QVFeedbackForm& form() { return *m_form; }
    std::optional<QString> attachedImagePath() const { return m_form->attachedImagePath(); }
    // "OK" after a sent form.
    std::function<void()> onClose;

    QVTextField* nameField() const { return m_nameField; }
    QVTextField* emailField() const { return m_emailField; }
    QVTextField* feedbackField() const { return m_feedbackField; }
    QVSpringButton* sendButton() const { return m_sendButton; }
    QVSpringButton* attachButton() const { return m_attachButton; }
    QVAttachedImageView* removeAttachmentView() const { return m_removeAttachmentView; }
    QVLoadingSpinnerView* spinnerView() const { return m_spinnerView; }

private:
    void buildForm();
    void updateFromState();

    std::unique_ptr<QVFeedbackForm> m_form;
    ChooseFiles m_chooseFiles;
    QPointer<QVTextField> m_nameField, m_emailField, m_feedbackField;
    QPointer<QVSpringButton> m_sendButton, m_attachButton;
    QPointer<QVAttachedImageView> m_removeAttachmentView;
    QPointer<QVLoadingSpinnerView> m_spinnerView;
};
