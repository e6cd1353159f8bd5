#pragma once

#include "engine/core/CriticalSection.h"

#include <atomic>
#include <source_location>

/// A re-entrant lock that spins a little before it sleeps, and shows a debugger which function holds it.
class NamedLock {
public:
    /// `name` is a literal.
    explicit NamedLock(const char* name) : m_name(name) {}

    /// Holds the lock for a scope.
    class Guard {
    public:
        explicit Guard(NamedLock& lock, std::source_location holder = std::source_location::current()) : m_lock(lock)
        {
            if (!lock.m_section.TryEnter())
                lock.EnterContended();
            m_outerOwner = lock.m_owner.load(std::memory_order_relaxed);
            lock.m_owner.store(holder.function_name(), std::memory_order_relaxed);
        }

        ~Guard()
        {
            m_lock.m_owner.store(m_outerOwner, std::memory_order_relaxed);
            m_lock.m_section.Leave();
        }

        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        NamedLock& m_lock;
        const char* m_outerOwner;
    };

private:
    static constexpr int kSpinCount = 4000;

    void EnterContended()
    {
        for (int spin = 0; spin < kSpinCount; ++spin) {
            if (!m_owner.load(std::memory_order_relaxed) && m_section.TryEnter())
                return;
        }
        m_section.Enter();
    }

    CSkThread_CriticalSection m_section;
    [[maybe_unused]] const char* m_name;
    std::atomic<const char*> m_owner = nullptr;
};
