#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// An event handler that a form assigns to a control: a single function that
// may pass results back through reference parameters, and whose presence the
// control can test ("is a handler assigned?"). Calling an empty slot does nothing.
template <class Signature>
class HandlerSlot;

template <class R, class... Args>
class HandlerSlot<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    HandlerSlot() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, HandlerSlot>)
    HandlerSlot(F&& f) : m_fn(std::forward<F>(f)) {}

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, HandlerSlot> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
    HandlerSlot& operator=(F&& f)
    {
        m_fn = Function(std::forward<F>(f));
        return *this;
    }
    HandlerSlot& operator=(std::nullptr_t)
    {
        m_fn = nullptr;
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool assigned() const { return static_cast<bool>(m_fn); }

    // Calls the handler when one is assigned; an empty slot returns R{}.
    template <class... CallArgs>
    R operator()(CallArgs&&... args) const
    {
        if (!m_fn) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_fn(std::forward<CallArgs>(args)...);
    }

    const Function& function() const { return m_fn; }

private:
    Function m_fn;
};

// Takes a handler out of its slot for the lifetime of the guard and puts it
// back afterwards ("detach the handler while ..."), also on early return.
template <class Slot>
class DetachedHandler {
public:
    explicit DetachedHandler(Slot& slot) : m_slot(slot), m_saved(std::move(slot)) { m_slot = nullptr; }
    ~DetachedHandler() { m_slot = std::move(m_saved); }
    DetachedHandler(const DetachedHandler&) = delete;
    DetachedHandler& operator=(const DetachedHandler&) = delete;

private:
    Slot& m_slot;
    Slot m_saved;
};
