#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

// One application-modal alert as the alerts class asks for it.
struct QVAlertRequest {
    QString messageText;
    QString informativeText;
    QStringList buttons; // in order; the first answers kQVAlertFirstButtonReturn
    bool showsSuppressionButton = false;
    QString suppressionButtonTitle;
};

constexpr int kQVAlertFirstButtonReturn = 1000;
// The alert was closed without a button (window closed, Escape, aborted).
constexpr int kQVAlertNoButtonReturn = -1;

struct QVAlertAnswer {
    int response = kQVAlertNoButtonReturn;
    bool suppressionChecked = false;
};

// Shows an alert and blocks until it is answered. Main thread only.
class QVAlertPresenter {
public:
    virtual ~QVAlertPresenter() = default;
    virtual QVAlertAnswer runModal(const QVAlertRequest& request) = 0;
    // Replaces the texts of the alert runModal is showing now, if any.
    virtual void updateRunningAlert(const QVAlertRequest& request) { (void)request; }
};

// The real presenter: a QMessageBox with the buttons in order.
class QVMessageBoxAlertPresenter : public QVAlertPresenter {
public:
    QVAlertAnswer runModal(const QVAlertRequest& request) override;
    void updateRunningAlert(const QVAlertRequest& request) override;

private:
    QPointer<QMessageBox> m_running; // the innermost alert on screen
};
