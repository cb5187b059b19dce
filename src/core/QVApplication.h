#pragma once

#include <QApplication>

// The application object. Edit keys (see QVEditActionForKey) go first to the
// focused widget's edit slot; when it has none the key is delivered as usual.
class QVApplication : public QApplication {
    Q_OBJECT
public:
    QVApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
