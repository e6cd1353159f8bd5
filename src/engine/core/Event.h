#pragma once

#include "engine/core/Callback.h"
#include "engine/core/GUID.h"

#include <functional>
#include <memory>

/// The base of every event's argument record: `struct SkDoorEventArgs : SkEventArgs { CSkDoor* door; };`, raised with
/// `m_opened.Trigger({{}, this})`.
struct SkEventArgs {
    void* userData = nullptr; ///< What the handler being called was registered with.
};

class SkHandlerList;

/// Keeps a handler registered for as long as it lives. Either it or the event may go first.
class [[nodiscard]] SkSubscription {
public:
    SkSubscription() = default;
    SkSubscription(SkSubscription&&) noexcept = default;
    SkSubscription& operator=(SkSubscription&& other) noexcept;
    ~SkSubscription() { Reset(); }

    void Reset();
    /// False when it was reset, or the event was cleared or destroyed.
    bool IsActive() const;

private:
    friend class SkEventBase;

    std::weak_ptr<SkHandlerList> m_handlers;
    CSkGUID m_key = CSkGUID::Null();
};

/// What every CSkEvent has, whatever its argument record.
class SkEventBase {
public:
    SkEventBase(const SkEventBase&) = delete;
    SkEventBase& operator=(const SkEventBase&) = delete;

    /// False when no handler has that key.
    bool UnregisterHandler(const CSkGUID& key);
    void Clear();
    bool HasHandlers() const;

protected:
    using Handler = std::function<bool(SkEventArgs&)>;

    SkEventBase() = default;
    ~SkEventBase() { Clear(); }

    void Add(const CSkGUID& key, std::int32_t priority, Handler handler, void* userData);
    SkSubscription AddScoped(std::int32_t priority, Handler handler);
    void Raise(SkEventArgs& args)
    {
        if (m_handlers)
            CallHandlers(args);
    }

private:
    void CallHandlers(SkEventArgs& args);

    std::shared_ptr<SkHandlerList> m_handlers; ///< Null until the first handler: most events never get one.
};

/// A list of handlers that run by falling priority, and within one priority in the order of registration.
///
/// A handler takes `Args&` or nothing. It returns nothing, or a bool, where false keeps the later handlers from
/// running. It may add and remove any handler, trigger the event again or destroy it. One thread at a time.
template <class Args = SkEventArgs>
class CSkEvent : public SkEventBase {
public:
    CSkEvent() = default;

    /// Registers a handler until the result is destroyed: the way to listen, unless the key matters.
    template <class Function>
    SkSubscription Subscribe(Function handler, std::int32_t priority = 0)
    {
        return AddScoped(priority, Wrap(std::move(handler)));
    }

    /// A key that is already registered keeps its priority and place, and gets the new handler and user data.
    template <class Function>
    void RegisterHandlerEx(const CSkGUID& key, std::int32_t priority, Function handler, void* userData = nullptr)
    {
        Add(key, priority, Wrap(std::move(handler)), userData);
    }

    template <class Function>
    void RegisterHandler(const CSkGUID& key, Function handler)
    {
        RegisterHandlerEx(key, 0, std::move(handler));
    }

    template <class Function>
    void RegisterHandlerWithData(const CSkGUID& key, Function handler, void* userData)
    {
        RegisterHandlerEx(key, 0, std::move(handler), userData);
    }

    void Trigger(Args& args) { Raise(args); }
    void Trigger(Args&& args = {}) { Raise(args); }

private:
    template <class Function>
    static Handler Wrap(Function function)
    {
        return [function = std::move(function)]([[maybe_unused]] SkEventArgs& args) mutable {
            if constexpr (std::is_invocable_v<Function&, Args&>)
                return SkCallAndContinue(function, static_cast<Args&>(args));
            else
                return SkCallAndContinue(function);
        };
    }
};
