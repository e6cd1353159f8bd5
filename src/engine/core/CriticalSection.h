#pragma once

#include <mutex>

/// Something that one thread at a time can hold. Hold it with std::scoped_lock.
class CSkThread_SyncObject {
public:
    virtual ~CSkThread_SyncObject() = default;

    virtual void Enter() = 0;
    virtual void Leave() = 0;

    // The names that the standard lock guards call.
    void lock() { Enter(); }
    void unlock() { Leave(); }
};

/// The engine's lock. The thread that holds it may enter it again, and leaves it as many times.
class CSkThread_CriticalSection final : public CSkThread_SyncObject {
public:
    void Enter() override { m_mutex.lock(); }
    void Leave() override { m_mutex.unlock(); }

    /// Enters unless another thread holds the lock; never waits. Scoped: std::unique_lock(lock, std::try_to_lock).
    [[nodiscard]] bool TryEnter() { return m_mutex.try_lock(); }
    [[nodiscard]] bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex m_mutex;
};
