// How a failure travels from the core to a front end: as a value. A Result holds what a call
// made, or the Failure that stopped it; a Status is a Result with nothing to hand back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace halvex {

// One line for the user, naming the file or the number and the reason:
// "cannot open 'rom.bin': No such file or directory".
struct Failure {
    std::string message;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : outcome_(std::move(value)) {}
    Result(Failure failure) : outcome_(std::move(failure)) {}

    explicit operator bool() const { return outcome_.index() == 0; }
    T& operator*() { return std::get<0>(outcome_); }
    const T& operator*() const { return std::get<0>(outcome_); }
    T* operator->() { return &std::get<0>(outcome_); }
    const T* operator->() const { return &std::get<0>(outcome_); }
    const Failure& Error() const { return std::get<1>(outcome_); }

private:
    std::variant<T, Failure> outcome_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }
    const Failure& Error() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

// A file name as messages show it: in single quotes.
inline std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '\'').append(name).append(1, '\'');
    return quoted;
}

} // namespace halvex
