#pragma once

#include "library/operations/QVCallbackOperation.h"

#include <QString>

// A callback operation about one source photo.
class QVPathOperation : public QVCallbackOperation {
public:
    explicit QVPathOperation(QString sourcePath) : m_sourcePath(std::move(sourcePath)) {}
    const QString& sourcePath() const { return m_sourcePath; }

private:
    const QString m_sourcePath;
};
