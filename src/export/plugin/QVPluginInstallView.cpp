/*
 * Builds the installer window's content in code and places it by arithmetic on the current bounds.
 * The factory creates and adds the subviews once, and layout then only moves them, running the
 * same row routine for both hosts with a different top. Button titles, status texts and check
 * images are left blank here for the controller to fill in.
 */
#include "export/plugin/QVPluginInstallView.h"

#include "services/QVSLocalization.h"
#include "toolkit/theme/QVUIStyle.h"

namespace {

constexpr double kIconSide = 18;
constexpr double kSpinnerSide = 24;
constexpr double kStatusWidth = 90;

QString loc(const char* key) { return QVSLocalization::localizedStringForKey(QString::fromUtf8(key)); }

QVLabel* makeLabel(const QString& title, const char* fontName, double size, const QColor& color, quint64 alignment)
{
    auto* label = QVMakeView<QVLabel>();
    label->setFontName(QString::fromLatin1(fontName));
    label->setFontSize(size);
    label->setTitleColor(color);
    label->setTitle(title);
    label->setAlignment(alignment);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

// Only the background is set here; title, font and action come from the controller once the view
// is loaded.
QVRoundedSpringButton* makeButton(const QColor& background)
{
    auto* button = QVMakeView<QVRoundedSpringButton>();
    button->setBackgroundColor(background);
    return button;
}

} // namespace

QString QVPluginInstallView::photoshopDetailText() { return loc("Filter plug-in"); }
QString QVPluginInstallView::lightroomDetailText() { return loc("External editor"); }

QVPluginInstallView* QVPluginInstallView::makeFromInterface()
{
    // The initial frame is the size the row constants were chosen for, and layout later follows
    // the real bounds.
    auto* view = QVMakeView<QVPluginInstallView>(QRectF(0, 0, 560, 215));
    view->setBackgroundColor(QVUIStyle::themeBGColor());
    const QColor grey(145, 145, 145);
    view->m_title = makeLabel(loc("Install Plug-ins"), "SF Pro Display Medium", 16, Qt::white, QVLabel::AlignmentCenter);
    view->m_psName = makeLabel(QStringLiteral("Photoshop"), "SF Pro Display Medium", 16, Qt::white, QVLabel::AlignmentLeft);
    view->m_lrName = makeLabel(QStringLiteral("Lightroom"), "SF Pro Display Medium", 16, Qt::white, QVLabel::AlignmentLeft);
    view->m_psDetail = makeLabel(photoshopDetailText(), "SF Pro Display", 12, grey, QVLabel::AlignmentLeft);
    view->m_lrDetail = makeLabel(lightroomDetailText(), "SF Pro Display", 12, grey, QVLabel::AlignmentLeft);
    view->m_psStatus = makeLabel(QString(), "SF Pro Display Medium", 13, Qt::white, QVLabel::AlignmentLeft);
    view->m_lrStatus = makeLabel(QString(), "SF Pro Display Medium", 13, Qt::white, QVLabel::AlignmentLeft);
    view->m_psIcon = QVMakeView<QVImageView>();
    view->m_lrIcon = QVMakeView<QVImageView>();
    for (QVImageView* icon : {view->m_psIcon.data(), view->m_lrIcon.data()})
        icon->setContentMode(QVImageView::ContentModeAspectFit);
    view->m_progressPS = QVMakeView<QVLoadingSpinnerView>();
    view->m_progressLR = QVMakeView<QVLoadingSpinnerView>();
    view->m_installPS = makeButton(QVUIStyle::themeColor());
    view->m_installLR = makeButton(QVUIStyle::themeColor());
    view->m_cancel = makeButton(QColor(70, 70, 70));
    view->m_separator = QVMakeView<QVView>();
    view->m_separator->setBackgroundColor(QColor(255, 255, 255, 28));
    // The list type is spelled out because the members are pointers to different classes, from
    // which the compiler could not deduce a common element type.
    for (QVLayerView* v : std::initializer_list<QVLayerView*>{
             view->m_title, view->m_psName, view->m_psDetail, view->m_progressPS, view->m_psIcon, view->m_psStatus,
             view->m_installPS, view->m_separator, view->m_lrName, view->m_lrDetail, view->m_progressLR,
             view->m_lrIcon, view->m_lrStatus, view->m_installLR, view->m_cancel})
        view->addSubview(v);
    // The view is built by hand, so the wake-up call is made explicitly, after the subviews are in
    // place.
    view->awakeFromNib();
    return view;
}

// Columns are worked out from the right edge inwards, while name and detail keep a fixed place at
// the left. At width 560 the button starts at 410, the status at 304 and the icon at 278. The
// detail ends at 266, so a wider kDetailWidth would soon run under the spinner, which starts at
// 275.
void QVPluginInstallView::layoutRow(double top, QVLabel* name, QVLabel* detail, QVLoadingSpinnerView* spinner,
                                    QVImageView* icon, QVLabel* status, QVRoundedSpringButton* button)
{
    const double width = bounds().width();
    const double middle = top + kRowHeight / 2;
    const double buttonX = width - kMargin - kButtonWidth;
    name->setFrame(QRectF(kMargin, top + 3, kDetailWidth, 22));
    detail->setFrame(QRectF(kMargin, top + 27, kDetailWidth, 16));
    const double statusX = buttonX - 16 - kStatusWidth;
    status->setFrame(QRectF(statusX, middle - 10, kStatusWidth, 20));
    const double iconX = statusX - 8 - kIconSide;
    icon->setFrame(QRectF(iconX, middle - kIconSide / 2, kIconSide, kIconSide));
    // The spinner is larger than the icon but shares its centre, so one can replace the other
    // without a visible shift: 278 + 9 - 12 gives 275.
    spinner->setFrame(QRectF(iconX + kIconSide / 2 - kSpinnerSide / 2, middle - kSpinnerSide / 2, kSpinnerSide,
                             kSpinnerSide));
    button->setFrame(QRectF(buttonX, middle - kButtonHeight / 2, kButtonWidth, kButtonHeight));
}

void QVPluginInstallView::layout()
{
    QVView::layout();
    const QRectF b = bounds();
    m_title->setFrame(QRectF(0, 14, b.width(), 22));
    layoutRow(kRowTop, m_psName, m_psDetail, m_progressPS, m_psIcon, m_psStatus, m_installPS);
    // The line sits in the middle of the gap between the rows: the first ends at 92, the line is
    // at 96 and the second row starts at 100.
    m_separator->setFrame(QRectF(kMargin, kRowTop + kRowHeight + kRowGap / 2, b.width() - 2 * kMargin, 1));
    layoutRow(kRowTop + kRowHeight + kRowGap, m_lrName, m_lrDetail, m_progressLR, m_lrIcon, m_lrStatus, m_installLR);
    // This button hangs from the bottom edge, unlike the rows; at height 215 it starts at 163,
    // below the second row's end at 148.
    m_cancel->setFrame(
        QRectF(b.width() - kMargin - kButtonWidth, b.height() - 20 - kButtonHeight, kButtonWidth, kButtonHeight));
}
