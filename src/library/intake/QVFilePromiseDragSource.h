#pragma once

#include <QString>
#include <QStringList>

// A drag whose source writes its files only when asked (a browser, a photo
// library). The drop view wraps the platform's drag in one of these.
class QVFilePromiseDragSource {
public:
    virtual ~QVFilePromiseDragSource() = default;
    // The drag carries promised files.
    virtual bool hasPromisedFiles() const = 0;
    // Asks the source to write its files into the folder and answers their
    // names, as the source gives them (they are not trusted).
    virtual QStringList namesOfPromisedFilesDroppedAtDestination(const QString& directoryPath) = 0;
};
