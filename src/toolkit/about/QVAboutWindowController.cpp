/*
 * Builds the content of a frameless about window, fills it with texts from the application bundle
 * and places the window over another window or the screen. Loading creates the views first and
 * then sets their texts, since the labels do not exist before that. The text and position helpers
 * work only on what they are given, apart from the localized version format, so they can be used
 * without a window. The credits view gets the controller's clock and starts scrolling as soon as
 * the content is laid out.
 */
#include "toolkit/about/QVAboutWindowController.h"

#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVSystemClock.h"
#include "services/QVSLocalization.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewVariants.h"
#include "toolkit/windows/QVWindowButton.h"
#include "toolkit/windows/QVWindowTitleBar.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <mutex>

namespace {

// Each serves as a row title in roles() and as the key for that role's entries in names(); a text
// differing between the two would leave the role without rows.
const QString kSupportTeam = QStringLiteral("Support Team");
const QString kPartnerships = QStringLiteral("Partnerships");

void registerInterface()
{
    // Several controllers may be constructed, but the window factory is registered only once, by
    // the first.
    static std::once_flag once;
    std::call_once(once, [] {
        QVInterfaceRegistry::shared().registerInterface(QString::fromLatin1(QVAboutWindowController::kInterfaceName),
                                                        [] { return new QVAboutWindow; });
    });
}

// Fills each "%@" in turn with the next argument; text inside the arguments is
// never read as a placeholder.
QString fillPlaceholders(const QString& format, const QStringList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'@') {
            // "version %@ (%@)" with 2.1 and 345 becomes "version 2.1 (345)". A placeholder
            // without an argument becomes empty, surplus arguments are ignored, and a '%' not
            // followed by '@' is copied as it is.
            out += next < args.size() ? args[next] : QString();
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

QVLabel* makeLabel(double size, const QColor& color)
{
    auto* label = QVMakeView<QVLabel>();
    // If the font cannot be provided, the label keeps its default one.
    if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", size))
        label->setFont(*font);
    label->setTitleColor(color);
    label->setBackgroundColor(Qt::transparent);
    label->setAlignment(QVLabel::AlignmentCenter);
    return label;
}

} // namespace

QVAboutWindow::QVAboutWindow(QWidget* parent) : QVWindow(parent)
{
    // No title bar and no window buttons: the content is the whole window.
    setBackgroundColor(QVUIStyle::themeBGColor());
    // Gives the window an alpha channel, so pixels the content leaves unpainted can show what lies
    // behind.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = QVMakeView<QVRoundedView>();
    content->setBackgroundColor(QVUIStyle::themeBGColor());
    setContentView(content);
}

QVClock& QVAboutWindowController::defaultClock()
{
    return QVSystemClock::mainThreadClock();
}

QVAboutWindowController::QVAboutWindowController(const QVBundle& bundle, QVClock& clock, std::function<QDate()> today)
    : m_bundle(bundle), m_clock(clock), m_today(std::move(today))
{
    if (!m_today)
        m_today = [] { return QDate::currentDate(); };
    registerInterface();
}

QVAboutWindowController::~QVAboutWindowController()
{
    // The wheel filter is attached to the application object, so it is taken off here without
    // waiting for the view's own end.
    if (m_credits)
        m_credits->stopWatchingScroll();
}

QString QVAboutWindowController::displayName(const QVBundle& bundle)
{
    const QString name = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString();
    // A missing key and an empty value both read as an empty string, and both fall back to the
    // bundle name.
    return name.isEmpty() ? bundle.bundleName() : name;
}

QString QVAboutWindowController::appNameText(const QVBundle& bundle)
{
    return displayName(bundle).toUpper();
}

QString QVAboutWindowController::versionText(const QVBundle& bundle)
{
    const QString format = QVSLocalization::localizedStringForKey(QStringLiteral("version %@ (%@)"));
    const QString version = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    const QString build = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
    // Arguments are filled by position, version first and build second, so a translated format has
    // to keep that order. Capitals are applied last and therefore also affect letters inside the
    // version or build.
    return fillPlaceholders(format, {version, build}).toUpper();
}

QString QVAboutWindowController::noticeText(const QString& notice, const QString& name, int year)
{
    QString out = notice;
    // Replaces every occurrence and respects case: "<AppName> <Year>" with Demo and 2000 becomes
    // "Demo 2000". A notice without these marks is returned unchanged.
    out.replace(QStringLiteral("<AppName>"), name);
    out.replace(QStringLiteral("<Year>"), QString::number(year));
    return out;
}

QStringList QVAboutWindowController::roles() const
{
    return {kSupportTeam, kPartnerships};
}

QMap<QString, QStringList> QVAboutWindowController::names() const
{
    QVariantMap addresses;
    const QString path = m_bundle.pathForResource(QStringLiteral("Credits"), QStringLiteral("plist"),
                                                  QStringLiteral("About"));
    // A missing or unreadable file leaves the map empty; the rows then still exist and show their
    // role titles beside blank addresses.
    if (!path.isEmpty())
        addresses = QVPropertyList::readDictionaryFile(path).value_or(QVariantMap());
    // The empty second entry gives each role a blank row after its address, which separates the
    // roles. Two roles therefore make four rows.
    return {{kSupportTeam, {addresses.value(QStringLiteral("SupportEmail")).toString(), QString("")}},
            {kPartnerships, {addresses.value(QStringLiteral("PartnershipsEmail")).toString(), QString("")}}};
}

void QVAboutWindowController::windowDidLoad()
{
    QVWindowController::windowDidLoad();
    // Must precede configLable(), which writes into the labels created here.
    buildContent();
    configLable();
}

void QVAboutWindowController::buildContent()
{
    QVLayerView* content = window()->contentView();
    const double w = aboutWindowSize().width();
    // The content gets the fixed about size at the origin; the frames below are measured against
    // its width w.
    content->setFrame(QRectF(QPointF(0, 0), aboutWindowSize()));
    m_appNameLabel = makeLabel(22, Qt::white);
    m_versionLabel = makeLabel(12, QColor(139, 139, 139));
    m_copyrightLabel = makeLabel(11, QColor(139, 139, 139));
    m_credits = QVMakeView<QVAboutCreditsView>(m_clock);
    // The rows are created now but get their final frames only in the layout pass further down.
    m_credits->setCredits(roles(), names());
    const QList<std::pair<QVLayerView*, QRectF>> placed{
        {m_appNameLabel, QRectF(0, 48, w, 34)},
        {m_versionLabel, QRectF(0, 86, w, 20)},
        {m_copyrightLabel, QRectF(0, 112, w, 20)},
        {m_credits, QRectF(20, 170, w - 40, 100)},
    };
    // Views are added in list order, each with a frame in the content's coordinates. The credits
    // are inset by 20 on both sides, hence their width of w - 40.
    for (const auto& [view, frame] : placed) {
        content->addSubview(view);
        view->setFrame(frame);
    }
    // Without a system frame the window needs its own ways out: a close
    // button, Esc and Ctrl+W. Closing only orders it out; it is kept.
    m_closeButton = QVMakeWindowButton(QStringLiteral("close"),
                                       QStringLiteral("QVAboutWindow.%1").arg(quintptr(window()), 0, 16));
    m_closeButton->setFrameOrigin(QPointF(10, 10));
    // Keeps the button above the other content, so that it stays visible and clickable.
    m_closeButton->setZPosition(100);
    // The close actions may fire late, so they hold a guarded pointer that turns null once the
    // window is destroyed.
    QPointer<QVWindow> guard(window());
    m_closeButton->setAction([guard](QVAbstractButton*) {
        if (guard)
            guard->close();
    });
    content->addSubview(m_closeButton);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        // The window is the parent and deletes the action with itself.
        auto* closeKey = new QAction(window());
        closeKey->setShortcut(key);
        connect(closeKey, &QAction::triggered, window(), [guard] {
            if (guard)
                guard->close();
        });
        // A shortcut works only once its action belongs to a widget; creating it with the window
        // as parent is not enough.
        window()->addAction(closeKey);
    }
    // The automatic scroll reads the clip's height, which is set during layout. Started earlier,
    // it would work with a height that is not yet valid.
    content->layoutSubtreeIfNeeded();
    // The credits run past by themselves; the wheel pauses them.
    m_credits->setupChangeScroll();
    m_credits->cofigAutomaticScroll();
}

void QVAboutWindowController::configLable()
{
    m_appNameLabel->setTitle(appNameText(m_bundle));
    m_versionLabel->setTitle(versionText(m_bundle));
    const QString notice = m_bundle.objectForInfoDictionaryKey(QStringLiteral("NSHumanReadableCopyright")).toString();
    // The year is asked for when the text is set, so it does not change while the window is kept.
    m_copyrightLabel->setTitle(noticeText(notice, displayName(m_bundle), m_today().year()));
}

QPointF QVAboutWindowController::aboutOrigin(const QSizeF& about, const std::optional<QRectF>& windowFrame,
                                             const QRectF& screenFrame)
{
    // An about size of 400 x 300 over a window at (100, 50) of 800 x 600 gives (100 + 200, 50 +
    // 150) = (300, 200). If the window is the smaller one the offset is negative, and the about
    // window extends past it equally on both sides.
    if (windowFrame) {
        return windowFrame->topLeft() + QPointF(std::round((windowFrame->width() - about.width()) / 2),
                                                std::round((windowFrame->height() - about.height()) / 2));
    }
    // Without a window to sit over, the centre of the screen is used; adding its top left corner
    // covers screens that do not begin at (0, 0).
    return screenFrame.topLeft() + QPointF(screenFrame.width() / 2, screenFrame.height() / 2)
        - QPointF(about.width() / 2, about.height() / 2);
}

void QVAboutWindowController::startForWindow(QWidget* over)
{
    QVWindow* w = window();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRectF screenFrame = screen ? QRectF(screen->geometry()) : QRectF();
    std::optional<QRectF> overFrame;
    // Left empty when no window is given, which makes aboutOrigin() choose the screen.
    if (over)
        overFrame = QRectF(over->geometry());
    const QPointF origin = aboutOrigin(w->frame().size(), overFrame, screenFrame);
    // Only the position changes, the size is kept. It is set before the window is shown, so the
    // window does not appear elsewhere and then jump, and it is worked out again on each call
    // because the other window may have moved.
    w->setFrame(QRectF(origin, w->frame().size()));
    w->makeKeyAndOrderFront();
}
