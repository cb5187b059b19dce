#pragma once

#include <QString>

#include <optional>

// What the library reads from an export batch preset: whether its resizing
// has a value, which joins the task key. The export subsystem's batch preset
// implements it and adds the rest (format, colour space) for the engine.
class QVTaskBatchPreset {
public:
    virtual ~QVTaskBatchPreset() = default;
    // The resizing's value when there is one at all (any string, empty too).
    virtual std::optional<QString> resizingValue() const = 0;
};
