#pragma once

// Base of the long-lived services: `T::shared()` is one heap object made on first
// use (thread-safe) and never destroyed, so it can still be used while other
// statics are torn down at exit. T stays constructible directly, with its
// collaborators handed in, for tests.
//
//   class QVQueueManager : public QVSingleton<QVQueueManager> { ... };
template <typename T>
class QVSingleton {
public:
    static T& shared()
    {
        static T* const instance = new T();
        return *instance;
    }

protected:
    QVSingleton() = default;
    ~QVSingleton() = default;
    QVSingleton(const QVSingleton&) = delete;
    QVSingleton& operator=(const QVSingleton&) = delete;
};
