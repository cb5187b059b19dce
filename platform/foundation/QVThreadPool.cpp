#include "foundation/QVThreadPool.h"

#include "foundation/QVAlternateSignalStack.h"
#include "foundation/QVThreadHandOff.h"

#include <QRunnable>

namespace {

// A task crosses to the pool's thread through Qt's queue (QVThreadHandOff.h);
// one the pool drops unrun is destroyed on whichever thread drops it.
class PoolTask : public QRunnable {
public:
    explicit PoolTask(std::function<void()> work) : m_work(std::move(work)) {}
    ~PoolTask() override { QVThreadHandOffAcquire(this); }

    void run() override
    {
        QVThreadHandOffAcquire(this);
        QVEnsureAlternateSignalStack();
        if (m_work)
            m_work();
    }

private:
    std::function<void()> m_work;
};

} // namespace

QVThreadPool::QVThreadPool() : m_own(std::make_unique<QThreadPool>()), m_pool(m_own.get()) {}

QVThreadPool::QVThreadPool(QThreadPool& pool) : m_pool(&pool) {}

// An own pool waits for its tasks as it goes.
QVThreadPool::~QVThreadPool() = default;

QVThreadPool& QVThreadPool::shared()
{
    static QVThreadPool* pool = new QVThreadPool(*QThreadPool::globalInstance());
    return *pool;
}

void QVThreadPool::start(std::function<void()> work)
{
    auto* task = new PoolTask(std::move(work));
    QVThreadHandOffRelease(task);
    m_pool->start(task); // the pool deletes it once run
}
