#pragma once

#include <QString>

#include <atomic>

// The outcome of checking one path. Filled by one validation operation;
// readers on other threads test isComplete() first, and complete is written
// last (release/acquire), so the other fields are settled once it reads true.
// Once complete, exactly one of valid, filesSizeToLow, filesNotAvailable and
// unsupportedExtension is true.
class QVImageValidationOperationResult {
public:
    QString path;
    bool valid = false;
    bool filesSizeToLow = false;
    bool filesNotAvailable = false;
    bool unsupportedExtension = false;

    bool isComplete() const { return m_complete.load(std::memory_order_acquire); }
    void setComplete() { m_complete.store(true, std::memory_order_release); }

private:
    std::atomic<bool> m_complete{false};
};
