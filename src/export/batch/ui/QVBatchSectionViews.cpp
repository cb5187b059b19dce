/*
 * Lays out the four sections of the export options at fixed positions and joins their controls to
 * the presenters. A user's act goes straight to the presenter through a signal connection, and
 * values come back when updateFromPresenter() reads the presenter and rewrites the controls. The
 * constructors do not call that method, so the owner has to, both after building a view and after
 * the presenter changes. Refreshes must not look like user acts: they either block signals or set
 * controls whose connected signal fires for user input alone.
 */
#include "export/batch/ui/QVBatchSectionViews.h"

#include "export/batch/settings/QVBatchFormatCatalogue.h"
#include "services/QVSLocalization.h"
#include "toolkit/theme/QVUIStyle.h"


namespace Catalogue = QVBatchFormatCatalogue;

namespace {

// The key is decoded as Latin-1, so a literal with characters outside that set would not match its
// entry.
QString localized(const char* english) { return QVSLocalization::localizedStringForKey(QString::fromLatin1(english)); }

// Only rewrites a field the user is not typing into.
void showText(QLineEdit* field, const QString& text)
{
    // Equal text is skipped because setText() moves the cursor to the end and clears the undo
    // history. When it does run, it emits textChanged but not textEdited, which is what the
    // sections listen to, so the presenter hears no echo.
    if (!field->hasFocus() && field->text() != text)
        field->setText(text);
}

void selectIndex(QComboBox* popup, int index)
{
    // The sections connect to activated, which setCurrentIndex() does not emit; the block also
    // silences currentIndexChanged for other listeners. An index of -1 clears the selection, and
    // the pop-up then paints no title.
    const QSignalBlocker block(popup);
    popup->setCurrentIndex(index);
}

} // namespace

QVBatchSavingViewController::QVBatchSavingViewController(QVBatchSavingPresenter& presenter, ChooseFolder chooseFolder,
                                                         QWidget* parent)
    : QWidget(parent), m_presenter(presenter), m_chooseFolder(std::move(chooseFolder))
{
    using S = QVBatchPresetUISamples;
    m_browse = S::roundedButtonWithTitle(S::localizedUpper("Browse..."), S::controlTextColor(), S::controlBGColor(),
                                         this);
    m_path = S::createTitleLabelWithTitle(QString(), S::labelColor(), this);
    m_path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_path->setFont(S::controlFont(10));
    m_overwrite = S::createCheckboxWithTitle(S::localizedUpper("Overwrite without warning"), true, this);
    // "|-offs-[browse(102)]-offs-[overwrite]-0-|", "V:|-8-[browse(28)]-14-[path(12)]"
    m_browse->setGeometry(16, 8, 102, 28);
    // 134 is the 16-point margin, the 102-point button and another 16; the width of 206 carries
    // the box to x 340, where the path label ends too.
    m_overwrite->setGeometry(134, 8, 340 - 134, 28);
    m_path->setGeometry(16, 50, 340 - 16, 12);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // With an empty ChooseFolder the button does nothing. The optional list is handed on as it
        // arrives, so telling a missing list from a chosen one is left to the presenter.
        if (m_chooseFolder)
            m_chooseFolder([this](const std::optional<QStringList>& paths) { m_presenter.chooseFilesPanelDidEnd(paths); });
    });
    connect(m_overwrite, &QCheckBox::toggled, this, [this](bool on) { m_presenter.shouldOverwriteSwitched(on); });
}

void QVBatchSavingViewController::updateFromPresenter()
{
    const QString path = m_presenter.pathText();
    // Cutting in the middle keeps both the start of the path and its last folder in view; the
    // tooltip below carries the whole path.
    m_path->setText(m_path->fontMetrics().elidedText(path, Qt::ElideMiddle, m_path->width()));
    m_path->setToolTip(path);
    // toggled fires for setChecked() as well as for clicks, so without the block a refresh would
    // report a switch back to the presenter.
    const QSignalBlocker block(m_overwrite);
    m_overwrite->setChecked(m_presenter.overwriteChecked());
}

QVBatchNamingViewController::QVBatchNamingViewController(QVBatchNamingPresenter& presenter, QWidget* parent)
    : QWidget(parent), m_presenter(presenter)
{
    using S = QVBatchPresetUISamples;
    // The segmented control: four pill segments, the chosen one in the theme colour.
    auto* segmentBar = new QWidget(this);
    segmentBar->setGeometry(0, 0, 308, 28);
    segmentBar->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(S::controlBGColor().name()));
    // A button group is exclusive by default, so checking one segment unchecks the one before it.
    m_segmentGroup = new QButtonGroup(this);
    const QStringList titles = m_presenter.segmentTitles();
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = new QPushButton(titles[i], segmentBar);
        b->setCheckable(true);
        b->setFont(S::controlFont());
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        // Four segments of 77 fill the 308-point bar exactly, the last starting at 231. A fifth
        // title would start at 308, outside the bar.
        b->setGeometry(i * 77, 0, 77, 28);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }"
                                        "QPushButton:checked { color: %2; background: rgb(30,30,30);"
                                        " border-radius: 12px; margin: 2px; }")
                             .arg(S::controlTextColor().name(), QVUIStyle::themeColor().name()));
        // The id is the title's position. It is what idClicked passes to the presenter and what
        // updateFromPresenter() looks up with selectedSegment(), so both must count alike.
        m_segmentGroup->addButton(b, i);
        m_segments << b;
    }
    connect(m_segmentGroup, &QButtonGroup::idClicked, this, [this](int id) { m_presenter.namingSegmentDidChange(id); });

    m_popup = S::createPopupButton(this);
    m_popup->setGeometry(0, 36, 130, 28);
    // activated fires when the user picks an item, even the one already chosen, and not when code
    // moves the index.
    connect(m_popup, &QComboBox::activated, this, [this](int i) { m_presenter.namingPopupSelectionDidChange(i); });

    // The option editors share the place right of the pop-up.
    const QRect editor(138, 36, 324 - 138, 28);
    // The text field, the counter editor and the timestamp pop-up lie on top of each other,
    // starting 8 points right of the 130-point pop-up. updateFromPresenter() shows at most one of
    // them.
    m_text = S::createEditableField(this);
    m_text->setGeometry(editor);
    connect(m_text, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_presenter.batchOptionDidChangeValue(text); });
    m_counterEditor = new QWidget(this);
    m_counterEditor->setGeometry(editor);
    m_startsWith = S::createNonEditableField(m_counterEditor);
    m_startsWith->setText(localized("Starts with"));
    // The label must have its text before it is sized, because its width also places the counter
    // field. If the caption takes 70 points, the field starts at 78 and gets 186 - 70 - 8 = 108.
    m_startsWith->adjustSize();
    m_startsWith->setGeometry(0, 0, m_startsWith->width(), 28);
    m_counter = S::createEditableField(m_counterEditor);
    m_counter->setGeometry(m_startsWith->width() + 8, 0, editor.width() - m_startsWith->width() - 8, 28);
    // Typed text is converted by counterValueFromText() first, so the presenter receives the
    // converted value and not the raw text.
    connect(m_counter, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_presenter.batchOptionDidChangeValue(QVBatchNamingPresenter::counterValueFromText(text));
    });
    m_timestamp = S::createPopupButton(this);
    m_timestamp->setGeometry(editor.x(), editor.y(), 110, 28);
    // These titles are set once, here; a refresh changes the selection but does not rebuild the
    // list.
    m_timestamp->setItems(m_presenter.dateTitles());
    connect(m_timestamp, &QComboBox::activated, this, [this](int) {
        m_presenter.batchOptionDidChangeValue(m_presenter.timestampValueFromTitle(m_timestamp->currentText()));
    });

    m_example = new QLabel(this);
    m_example->setFont(S::controlFont());
    m_example->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(S::labelColor().name()));
    m_example->setGeometry(0, 76, 324, 17);
}

void QVBatchNamingViewController::updateFromPresenter()
{
    // button() returns null for an id that no segment has, and the segment checked before then
    // stays. setChecked() does not emit idClicked, so no block is needed.
    if (auto* b = m_segmentGroup->button(int(m_presenter.selectedSegment())))
        b->setChecked(true);
    QStringList titles;
    QList<qint64> tags;
    for (const auto& item : m_presenter.popupItems()) {
        titles << item.title;
        tags << item.tag;
    }
    // The list is rebuilt when the titles differ from those shown, so an ordinary refresh leaves
    // the items alone. The loop runs once the counts are known to match, which keeps itemText(i)
    // in range.
    if (m_popup->count() != titles.size() || [&] {
            for (int i = 0; i < titles.size(); ++i)
                if (m_popup->itemText(i) != titles[i])
                    return true;
            return false;
        }())
        m_popup->setItems(titles, tags);
    // Has to follow the rebuild, since setItems() drops the old selection.
    selectIndex(m_popup, int(m_presenter.popupSelectedIndex()));
    // The codes are 2 for the text field, 3 for the counter and 4 for the timestamp pop-up. With
    // any other value all three are hidden.
    const quint64 editor = m_presenter.visibleEditor();
    m_text->setVisible(editor == 2);
    m_counterEditor->setVisible(editor == 3);
    m_timestamp->setVisible(editor == 4);
    if (editor == 2)
        showText(m_text, m_presenter.editorText());
    if (editor == 3 && !m_counter->hasFocus())
        showText(m_counter, m_presenter.editorText());
    if (editor == 4)
        selectIndex(m_timestamp, int(m_presenter.editorDateIndex()));
    // 324 is the label's own width; a longer example ends in an ellipsis instead of being cut off.
    m_example->setText(m_example->fontMetrics().elidedText(m_presenter.exampleText(), Qt::ElideRight, 324));
}

QVBatchFormatViewController::QVBatchFormatViewController(QVBatchFormatPresenter& presenter, QWidget* parent)
    : QWidget(parent), m_presenter(presenter)
{
    using S = QVBatchPresetUISamples;
    m_format = S::createPopupButton(this);
    m_format->setItems(Catalogue::saveTypeTitles());
    m_format->setGeometry(0, 0, 130, 28);
    // This pop-up reports the chosen title, where the others in this section report the index.
    connect(m_format, &QComboBox::activated, this,
            [this](int) { m_presenter.formatButtonSelectionChanged(m_format->currentText()); });

    m_quality = new QWidget(this);
    m_quality->setGeometry(0, 34, 230, 28);
    auto* title = S::createTitleLabelWithTitle(S::localizedUpper("Quality"), S::controlTextColor(), m_quality);
    title->setGeometry(0, 0, 70, 28);
    m_slider = new QSlider(Qt::Horizontal, m_quality);
    // The range goes first because setValue() clamps to the range in force at that moment.
    m_slider->setRange(QVBatchFormatPresenter::kQualityMinimum, QVBatchFormatPresenter::kQualityMaximum);
    // Set before valueChanged is connected, so this starting value reaches neither the presenter
    // nor the number label.
    m_slider->setValue(85);
    m_slider->setFocusPolicy(Qt::NoFocus);
    // The row's 230 points split into 70 for the title, 125 for the slider and 35 for the number.
    m_slider->setGeometry(70, 0, 230 - 70 - 35, 28);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgb(80,80,80); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 12px; height: 12px; margin: -4px 0; border-radius: 6px; }")
                                .arg(QVOrangeColor().name()));
    m_qualityValue = S::createTitleLabelWithTitle(QString(), S::controlTextColor(), m_quality);
    m_qualityValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_qualityValue->setGeometry(230 - 35, 0, 35, 28);
    // valueChanged also fires when code moves the slider, which is why updateFromPresenter()
    // blocks it. While the user drags, it fires for each new value.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_qualityValue->setText(QString::number(v));
        m_presenter.qualitySliderChanged(v);
    });

    m_profile = S::createPopupButton(this);
    m_profile->setItems(Catalogue::colorSpaceTitles());
    m_profile->setGeometry(0, 68, 130, 28);
    connect(m_profile, &QComboBox::activated, this, [this](int i) { m_presenter.colorProfileSelectionChanged(i); });

    // Takes the slider's place for TIFF: "|[compressionLabel]-[compression(88)]-(>=10)-[depthLabel]-[depth(68)]|"
    m_compressionArea = new QWidget(this);
    // Spans y 28 to 63 and so covers the quality row at 34 to 62, yet ends above the profile
    // pop-up at 68. The controls inside sit 3 points down, at y 31.
    m_compressionArea->setGeometry(0, 28, 324, 35);
    auto* compressionLabel =
        S::createTitleLabelWithTitle(S::localizedUpper("Compression"), S::controlTextColor(), m_compressionArea);
    compressionLabel->setGeometry(0, 3, 90, 28);
    m_compression = S::createPopupButton(m_compressionArea);
    m_compression->setItems(Catalogue::compressionTypesTitles(), Catalogue::compressionTypesValues());
    m_compression->setGeometry(98, 3, 88, 28);
    auto* depthLabel = S::createTitleLabelWithTitle(S::localizedUpper("Depth"), S::controlTextColor(), m_compressionArea);
    // Measured back from the right edge: 324 - 68 - 8 - 44 = 204, which leaves 18 points after the
    // compression pop-up, whose right edge is at 186.
    depthLabel->setGeometry(324 - 68 - 8 - 44, 3, 44, 28);
    m_depth = S::createPopupButton(m_compressionArea);
    m_depth->setItems(Catalogue::depthsTitles(), Catalogue::depthValues());
    m_depth->setGeometry(324 - 68, 3, 68, 28);
    // The values stored as tags are not sent; both handlers pass the row's index, and the
    // presenter works out the value.
    connect(m_compression, &QComboBox::activated, this, [this](int i) { m_presenter.compressionTypeChanged(i); });
    connect(m_depth, &QComboBox::activated, this, [this](int i) { m_presenter.depthChanged(i); });
}

void QVBatchFormatViewController::updateFromPresenter()
{
    selectIndex(m_format, int(m_presenter.formatIndex()));
    m_quality->setVisible(m_presenter.qualityVisible());
    {
        // Without the block, a refresh would come back to the presenter as a quality change.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_presenter.qualityValue());
    }
    // The blocked signal did not update the number, so it is set here. Reading it from the slider
    // shows the value after clamping to the range.
    m_qualityValue->setText(QString::number(m_slider->value()));
    selectIndex(m_profile, int(m_presenter.colorProfileIndex()));
    m_compressionArea->setVisible(m_presenter.compressionVisible());
    // The area covers the slider's place; the profile pop-up stays below it.
    selectIndex(m_compression, int(m_presenter.compressionIndex()));
    selectIndex(m_depth, int(m_presenter.depthIndex()));
}

QVBatchResizeViewController::QVBatchResizeViewController(QVBatchResizePresenter& presenter, QWidget* parent)
    : QWidget(parent), m_presenter(presenter)
{
    using S = QVBatchPresetUISamples;
    m_resize = S::createPopupButton(this);
    m_resize->setItems(Catalogue::resizeTypesTitles());
    m_resize->setGeometry(0, 0, 130, 28);
    connect(m_resize, &QComboBox::activated, this, [this](int i) { m_presenter.resizePopupButtonSwitched(i); });
    m_enlarge = S::createCheckboxWithTitle(localized("Don't Enlarge"), true, this);
    m_enlarge->setGeometry(0, 34, 324, 28);
    connect(m_enlarge, &QCheckBox::toggled, this, [this](bool on) { m_presenter.dontEnlargeCheckboxClicked(on); });

    // "[resize]-8-[field1(50)]-4-[label1(20)]-4-[field2(50)]-4-[label2(20)]"
    const int x = 138;
    m_field1 = S::createEditableField(this);
    m_field1->setAlignment(Qt::AlignCenter);
    // Each position is the one before plus its width and a 4-point gap: 138, 192, 216 and 270,
    // ending at 290.
    m_field1->setGeometry(x, 0, 50, 28);
    m_label1 = S::createNonEditableField(this);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setGeometry(x + 54, 0, 20, 28);
    m_field2 = S::createEditableField(this);
    m_field2->setAlignment(Qt::AlignCenter);
    m_field2->setGeometry(x + 78, 0, 50, 28);
    m_label2 = S::createNonEditableField(this);
    m_label2->setAlignment(Qt::AlignCenter);
    m_label2->setGeometry(x + 132, 0, 20, 28);
    m_label2->setText(localized("px"));
    // An edit in either field sends both texts, so the presenter always gets the pair, even while
    // the second field is hidden.
    for (QLineEdit* field : {m_field1, m_field2})
        connect(field, &QLineEdit::textEdited, this,
                [this](const QString&) { m_presenter.fieldsDidChange(m_field1->text(), m_field2->text()); });
}

void QVBatchResizeViewController::updateFromPresenter()
{
    selectIndex(m_resize, int(m_presenter.resizeIndex()));
    {
        // The check box is connected through toggled, which a plain setChecked() would fire.
        const QSignalBlocker block(m_enlarge);
        m_enlarge->setChecked(m_presenter.dontEnlargeChecked());
    }
    // 0 hides the fields, 3 shows both as "field1 x field2 px", and any other value shows the
    // first field alone with "px" behind it.
    const quint64 editor = m_presenter.visibleEditor();
    m_field1->setVisible(editor != 0);
    m_label1->setVisible(editor != 0);
    m_field2->setVisible(editor == 3);
    m_label2->setVisible(editor == 3);
    m_label1->setText(editor == 3 ? localized("x") : localized("px"));
    // Both are filled whatever is visible, since the next edit sends both. A field with the focus
    // is left as typed.
    showText(m_field1, m_presenter.field1Text());
    showText(m_field2, m_presenter.field2Text());
}
