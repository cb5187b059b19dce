#pragma once

#include "foundation/QVAsyncOperation.h"

#include <functional>
#include <memory>

// A synchronous operation that runs one function and finishes when it returns.
class QVBlockOperation : public QVAsyncOperation {
public:
    explicit QVBlockOperation(std::function<void()> block) : m_block(std::move(block)) {}
    static std::shared_ptr<QVBlockOperation> make(std::function<void()> block)
    {
        return std::make_shared<QVBlockOperation>(std::move(block));
    }

    bool isAsynchronous() const override { return false; }

protected:
    void main() override;

private:
    std::function<void()> m_block;
};
