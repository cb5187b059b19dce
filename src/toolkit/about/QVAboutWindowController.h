#pragma once

#include "foundation/QVBundle.h"
#include "toolkit/about/QVAboutCreditsView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/windows/QVWindowButton.h"
#include "toolkit/windows/QVWindowController.h"

#include <QDate>
#include <QPointer>

#include <functional>

// The about window itself: a dark window without title; only a close button.
class QVAboutWindow : public QVWindow {
    Q_OBJECT
public:
    explicit QVAboutWindow(QWidget* parent = nullptr);
};

// The about window's controller: the application's name, version and build,
// the bundle's legal notice with "<AppName>" and "<Year>" filled in, and the
// credits table of contact roles. Made once and kept; every about command
// shows the same window again (startForWindow). The e-mail addresses are
// values of the build, read from the bundle's About/Credits.plist.
// Main thread only.
class QVAboutWindowController : public QVWindowController {
    Q_OBJECT
public:
    static constexpr const char* kInterfaceName = "QVAboutWindowController";
    static QSizeF aboutWindowSize() { return QSizeF(340, 320); }

    // today gives the current date (the year of the notice).
    explicit QVAboutWindowController(const QVBundle& bundle = QVBundle::mainBundle(),
                                     QVClock& clock = QVAboutWindowController::defaultClock(),
                                     std::function<QDate()> today = {});
    // Stops watching the application's scroll wheel.
    ~QVAboutWindowController() override;
    static QVClock& defaultClock();

    QString windowControllerNibName() const override { return QString::fromLatin1(kInterfaceName); }
    QSizeF fixedSize() const override { return aboutWindowSize(); }
    void windowDidLoad() override;

    // Centres the window over the given one (or the main screen) and brings it to the front.
    void startForWindow(QWidget* over);
    // Over a window: its origin + round((its size − ours) / 2); over the screen:
    // screen origin + screen size / 2 − our size / 2, not rounded.
    static QPointF aboutOrigin(const QSizeF& aboutSize, const std::optional<QRectF>& windowFrame,
                               const QRectF& screenFrame);

    // The texts: display name in capitals; "version %@ (%@)" localized, filled
    // and in capitals; the notice with its tokens replaced.
    static QString appNameText(const QVBundle& bundle);
    static QString versionText(const QVBundle& bundle);
    static QString noticeText(const QString& notice, const QString& displayName, int year);
    static QString displayName(const QVBundle& bundle);

    QStringList roles() const;
    QMap<QString, QStringList> names() const;

    QVLabel* appNameLabel() const { return m_appNameLabel; }
    QVLabel* versionLable() const { return m_versionLabel; }
    QVLabel* copyrightLabel() const { return m_copyrightLabel; }
    QVAboutCreditsView* tableView() const { return m_credits; }
    QVWindowButton* closeButton() const { return m_closeButton; }

private:
    void configLable();
    void buildContent();

    const QVBundle& m_bundle;
    QVClock& m_clock;
    std::function<QDate()> m_today;
    QPointer<QVLabel> m_appNameLabel, m_versionLabel, m_copyrightLabel;
    QPointer<QVAboutCreditsView> m_credits;
    QPointer<QVWindowButton> m_closeButton;
};
