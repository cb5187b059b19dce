/*
 * Lays out the feedback form and keeps its widgets in step with a QVFeedbackForm. Edits flow from
 * the fields into the form, and the form's callbacks flow back to swap the attach button for the
 * chip, swap the send button for the spinner, empty the message field or ask for closing.
 * buildForm() creates the widgets and connects both directions, viewDidLoad() styles them and sets
 * the starting visibility, and viewDidLayout() places them by hand, so the widgets must exist
 * before the later steps.
 */
#include "telemetry/feedback/window/QVFeedbackViewController.h"

#include "services/QVSLocalization.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

// Form geometry inside the 557 x 577 window, below its 36-point title bar.
constexpr double kMargin = 40;
constexpr double kFieldHeight = 44;
constexpr double kFieldGap = 14;
constexpr double kButtonHeight = 40;
constexpr double kSendWidth = 180;
constexpr double kAttachWidth = 150;
constexpr double kChipHeight = 18;
constexpr double kSpinnerSide = 32;

QString localized(const char* english) { return QVSLocalization::localizedStringForKey(QString::fromUtf8(english)); }

// The field comes back without a parent; buildForm() puts it into the view tree with addSubview().
QVTextField* makeField(const char* placeholder)
{
    auto* field = new QVTextField;
    field->setTextColor(Qt::white);
    field->setCornerRadius(6);
    field->setFieldBorderColor(QColor(80, 80, 80));
    field->setFieldBorderWidth(1);
    field->setLayerBackgroundColor(QColor(59, 59, 59));
    field->setPlaceholderColor(QColor(139, 139, 139));
    field->setPlaceholderString(QString::fromUtf8(placeholder));
    return field;
}

} // namespace

QVFeedbackViewController::QVFeedbackViewController(std::shared_ptr<QVFeedbackSending> sender,
                                                   std::shared_ptr<QVFeedbackAlerting> alerts, ChooseFiles chooseFiles)
    : m_form(std::make_unique<QVFeedbackForm>(std::move(sender), std::move(alerts)))
    , m_chooseFiles(std::move(chooseFiles))
{
}

QVFeedbackViewController::~QVFeedbackViewController() = default;

void QVFeedbackViewController::loadView()
{
    QVViewControllerWithoutNib::loadView();
    buildForm();
}

void QVFeedbackViewController::buildForm()
{
    QVView* root = mainView();
    root->setBackgroundColor(QVUIStyle::themeBGColor());
    m_nameField = makeField("Name");
    m_emailField = makeField("Email");
    m_feedbackField = makeField("Your feedback");
    m_feedbackField->lineEdit()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sendButton = QVMakeView<QVRoundedSpringButton>();
    m_sendButton->setBackgroundColor(QVUIStyle::themeColor());
    m_attachButton = QVMakeView<QVSpringButton>();
    m_removeAttachmentView = QVMakeView<QVAttachedImageView>();
    m_removeAttachmentView->setDelegate(this);
    m_spinnerView = QVMakeView<QVLoadingSpinnerView>();
    for (QVLayerView* v : std::initializer_list<QVLayerView*>{m_nameField, m_emailField, m_feedbackField, m_sendButton,
                                                             m_attachButton, m_removeAttachmentView, m_spinnerView})
        root->addSubview(v);
    // Keyboard focus moves from name to email to message.
    m_nameField->setNextKeyView(m_emailField);
    m_emailField->setNextKeyView(m_feedbackField);

    m_nameField->onTextChanged = [this](const QString& text) { m_form->setName(text); };
    m_emailField->onTextChanged = [this](const QString& text) { m_form->setEmail(text); };
    m_feedbackField->onTextChanged = [this](const QString& text) { m_form->setMessage(text); };
    m_form->onStateChanged = [this] { updateFromState(); };
    // The name is set before the chip is shown, because showing it requests a layout that measures
    // the label. The chip shows the last path component only: "/tmp/shot.png" becomes "shot.png".
    m_form->onAttachmentChanged = [this] {
        const std::optional<QString> path = m_form->attachedImagePath();
        m_removeAttachmentView->setAttachmentFilename(path ? QFileInfo(*path).fileName() : QString());
        setAttachmentVisible(path.has_value());
    };
    // The field has to be emptied along with the form's message, since sendFeedback() copies the
    // field's text back into the form.
    m_form->onMessageCleared = [this] { m_feedbackField->setStringValue(QString()); };
    // The outer onClose is read when the form fires, not when this is connected, so the owner may
    // assign it after the view is built. Unset, it is skipped.
    m_form->onClose = [this] {
        if (onClose)
            onClose();
    };
}

void QVFeedbackViewController::viewDidLoad()
{
    QVViewControllerWithoutNib::viewDidLoad();
    QList<QVTextField*> fields;
    // The members are QPointers, so a field that has already been destroyed is left out.
    for (QVTextField* field : {m_nameField.data(), m_emailField.data(), m_feedbackField.data()})
        if (field)
            fields << field;
    configureTextFields(fields);

    m_sendButton->setFontName(QStringLiteral("SF Pro Display Bold"));
    m_sendButton->setFontSize(14);
    m_sendButton->setFontColor(Qt::white);
    m_sendButton->setTitle(localized("SEND FEEDBACK").toUpper());
    m_sendButton->setTarget(this);
    // The action is given by name and must match the Q_INVOKABLE method; the compiler does not
    // check the text after a rename.
    m_sendButton->setAction("sendFeedback");

    m_attachButton->setFontName(QStringLiteral("SF Pro Display"));
    m_attachButton->setFontSize(15);
    m_attachButton->setFontColor(Qt::white);
    m_attachButton->setTitle(localized("Attach image"));
    m_attachButton->setIconImage(QVImageNamed(QStringLiteral("attach_image")), QSizeF(16, 17));
    m_attachButton->setTarget(this);
    m_attachButton->setAction("attachClicked");

    // A new form starts with the attach and send buttons showing, and the chip and spinner hidden.
    setAttachmentVisible(false);
    setSpinnerVisible(false);
}

void QVFeedbackViewController::viewDidLayout()
{
    QVViewControllerWithoutNib::viewDidLayout();
    const QRectF b = view()->bounds();
    const double width = b.width() - 2 * kMargin;
    // The rows run downwards from below the title bar. In a view of 557 x 577 the width is 477,
    // name starts at 60, email at 118 and the message at 176.
    double y = 36 + 24;
    m_nameField->setFrame(QRectF(kMargin, y, width, kFieldHeight));
    y += kFieldHeight + kFieldGap;
    m_emailField->setFrame(QRectF(kMargin, y, width, kFieldHeight));
    y += kFieldHeight + kFieldGap;
    // The button row is measured from the bottom and the message field fills the space between,
    // ending 24 above it. At a height of 577 the row starts at 497 and the message is 297 high.
    const double buttonsY = b.height() - kMargin - kButtonHeight;
    m_feedbackField->setFrame(QRectF(kMargin, y, width, buttonsY - 24 - y));
    m_sendButton->setFrame(QRectF(b.width() - kMargin - kSendWidth, buttonsY, kSendWidth, kButtonHeight));
    m_attachButton->setFrame(QRectF(kMargin, buttonsY, kAttachWidth, kButtonHeight));
    // The chip is as wide as icon, name and button together, but stops 20 short of the send
    // button. With a width of 477 the cap is 277: a label of 100 gives 127, and one of 400 is cut
    // to 277. The max below keeps a very narrow view from producing a negative width.
    const double chipWidth = std::min(width - kSendWidth - 20,
                                      15 + m_removeAttachmentView->filenameLabel()->intrinsicContentSize().width()
                                          + QVAttachedImageView::kButtonSide);
    m_removeAttachmentView->setFrame(
        QRectF(kMargin, buttonsY + (kButtonHeight - kChipHeight) / 2, std::max(0.0, chipWidth), kChipHeight));
    // The spinner is centred on the send button's frame, so that frame has to be set first.
    const QPointF sendCentre = m_sendButton->frame().center();
    m_spinnerView->setFrame(
        QRectF(sendCentre.x() - kSpinnerSide / 2, sendCentre.y() - kSpinnerSide / 2, kSpinnerSide, kSpinnerSide));
}

void QVFeedbackViewController::configureTextFields(const QList<QVTextField*>& fields)
{
    // Without a localized font the fields keep the fonts they have; the insets apply either way.
    const std::optional<QFont> font = QVLocalizationFontFactory::localizedFont(QStringLiteral("SF Pro Display"), 15);
    for (QVTextField* field : fields) {
        if (font) {
            field->setFont(*font);
            field->setPlaceholderFont(*font);
        }
        field->setTextInsets(QMarginsF(20, 5, 20, 0));
    }
}

void QVFeedbackViewController::attachClicked()
{
    if (!m_chooseFiles || m_form->state() == QVFeedbackForm::State::Sending)
        return;
    // The chooser may answer after this controller is gone; the QPointer then drops the answer.
    QPointer<QVFeedbackViewController> self(this);
    m_chooseFiles([self](const std::optional<QStringList>& paths) {
        if (self)
            self->m_form->chooserDidFinish(paths);
    });
}

void QVFeedbackViewController::attachImageWithPath(const std::optional<QString>& path)
{
    m_form->attachImageWithPath(path);
}

// The attach button and the chip share one place, so exactly one of them is shown. Showing the
// chip needs a new layout because its width follows the file name.
void QVFeedbackViewController::setAttachmentVisible(bool visible)
{
    m_attachButton->setHidden(visible);
    m_removeAttachmentView->setHidden(!visible);
    if (visible)
        view()->setNeedsLayout();
}

void QVFeedbackViewController::setSpinnerVisible(bool visible)
{
    if (visible)
        m_spinnerView->startAnimating();
    else
        m_spinnerView->stopAnimating();
    m_spinnerView->setHidden(!visible);
    m_sendButton->setHidden(visible);
    // While sending, the attachment controls stay in place but take no input, which matches the
    // form ignoring attachment changes in that state.
    m_attachButton->setUserInteractionEnabled(!visible);
    m_removeAttachmentView->setUserInteractionEnabled(!visible);
}

void QVFeedbackViewController::updateFromState()
{
    setSpinnerVisible(m_form->state() == QVFeedbackForm::State::Sending);
}

void QVFeedbackViewController::sendFeedback()
{
    // The fields' last edits count even when no change was reported yet.
    m_form->setName(m_nameField->stringValue());
    m_form->setEmail(m_emailField->stringValue());
    m_form->setMessage(m_feedbackField->stringValue());
    m_form->sendFeedback();
}

// Only the form is told; the chip is relabelled and hidden when onAttachmentChanged comes back.
void QVFeedbackViewController::attachedImageViewRemoveButtonClicked(QVAttachedImageView*)
{
    attachImageWithPath(std::nullopt);
}
