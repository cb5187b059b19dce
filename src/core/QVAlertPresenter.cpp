/*
 * Shows one alert as a modal message box and turns the clicked button into a numbered answer,
 * while m_running lets updateRunningAlert() change its texts during the wait.
 */
#include "core/QVAlertPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

QVAlertAnswer QVMessageBoxAlertPresenter::runModal(const QVAlertRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : request.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    QCheckBox* suppression = nullptr;
    if (request.showsSuppressionButton) {
        suppression = new QCheckBox(request.suppressionButtonTitle, &box);
        box.setCheckBox(suppression);
    }
    // exec() spins its own event loop, so a second alert can open inside it; the outer one is put
    // back afterwards for updates to reach again.
    const QPointer<QMessageBox> outer = m_running;
    m_running = &box;
    box.exec();
    m_running = outer;

    QVAlertAnswer answer;
    const int index = buttons.indexOf(box.clickedButton());
    // A button's place in the request sets the code: the second gives 1000 + 1 = 1001, and an
    // index of -1 means no listed button was clicked.
    answer.response = index >= 0 ? kQVAlertFirstButtonReturn + index : kQVAlertNoButtonReturn;
    answer.suppressionChecked = suppression && suppression->isChecked();
    return answer;
}

void QVMessageBoxAlertPresenter::updateRunningAlert(const QVAlertRequest& request)
{
    if (!m_running)
        return;
    m_running->setText(request.messageText);
    m_running->setInformativeText(request.informativeText);
}
