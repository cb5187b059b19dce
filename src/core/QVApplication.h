#pragma once

#include <QApplication>

// The application object. Edit keys (see QVEditActionForKey) go first to the
// focused widget's edit slot; when it has none the key is delivered as usual.
class QVApplication : public QApplication {
    Q_OBJECT
public:
    QVApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The edit-key part of notify: true when the focused widget took the
    // key's edit action, so the event is consumed.
    static bool dispatchEditKey(QObject* receiver, QEvent* event);
};
