#pragma once
// What a store operation gives back instead of throwing: its value, or the engine error
// (3022, 3200, 3426, the layer's own numbers) for the window to report. `E` may carry
// more than the error (what the error was about).
//
//     const auto opened = store.open(id);
//     if (!opened)
//         report(opened.error());

#include "db/Error.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace mv::db {

template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) { }
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_state); }
    T& value() { return std::get<0>(m_state); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) { }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};

// Runs `operation` on the engine and gives back its value, or the engine's error instead
// of the exception: the one place where a store's work becomes a result.
template <typename F>
auto attempt(F&& operation) -> Result<std::invoke_result_t<F>>
{
    using T = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<T>) {
            operation();
            return Result<void>();
        } else {
            return Result<T>(operation());
        }
    } catch (const Exception& e) {
        return Result<T>(e.error());
    }
}

} // namespace mv::db
