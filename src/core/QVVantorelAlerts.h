#pragma once

#include "foundation/QVError.h"

#include <QString>

#include <functional>
#include <memory>

class QVAlertPresenter;

// Result codes shared with the callers of the alerts.
enum QVAlertResult : int {
    QVAlertResultCancel = 0,
    QVAlertResultOK = 1,
    QVAlertResultQuit = 3,
    QVAlertResultStartOver = 4,
    QVAlertResultSaveFirst = 5,
    QVAlertResultSendMore = 7,
    QVAlertResultOverwrite = 8,
    QVAlertResultCreateNew = 9,
};

// The application's alerts: each shows one modal alert with fixed, localized
// texts and blocks until it is answered. An alert closed without a button
// answers as its cancelling choice (Cancel, Create New, OK), never as a
// destructive one. Main thread only.
class QVVantorelAlerts {
public:
    // The presenter used from now on; null restores the message-box presenter.
    static void setPresenter(std::shared_ptr<QVAlertPresenter> presenter);
    // Plays the attention sound before the alerts about unusable files;
    // the sound manager by default.
    static void setAttentionSoundPlayer(std::function<void()> player);
    // The support address named in the style error; without one, the
    // "QVSupportEmail" setting (user defaults, then Info.plist).
    static void setSupportEmail(const QString& email);

    static void showAllertNotSupportExtension(const QString& formatName);
    // At most one is on screen: files refused while it is open join it (by
    // name) instead of opening another alert on top.
    static void showAlertSourceNotAvailable(const QStringList& fileNames = {});
    static void showAlertLessThanMinimumSize();
    static void showAlertCompleteFields();
    static void showAlertInvalidEmail();
    static void showAlertNetworkError(const QVError& error);
    // Names the refused packages, when known.
    static void showAlertErrorAddStyles(const QStringList& refusedNames = {});
    static void showAlertSuccessAddStyles();
    static void showAlertNeedsRestartForLanguageSwitch();
    static QVAlertResult showAlertOkCancelWithTitle(const QString& title, const QString& message);
    static bool showAlertDeleteBatchPresetWithName(const QString& presetName);
    static QVAlertResult showAlertWantStartOverWithQuitButton(bool quit, bool save, bool cancel);
    static QVAlertResult showAlertImageWasNotFound();
    // After the attention sound; details names what was not written.
    static void showAlertImageCannotBeSaved(const QString& details = QString());
    static QVAlertResult showAlertFeedbackSent();
    // applyToAll, when given, receives the state of the suppression check box.
    static QVAlertResult showAlertRenameExportImage(const QString& fileName, bool* applyToAll);
};
