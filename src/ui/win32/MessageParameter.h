#pragma once

namespace halvex::ui {

// Win32 carries handles and pointers in the integers of its messages and subclass data.
template <class Pointer, class Integer> Pointer ToPointer(Integer value) {
    return reinterpret_cast<Pointer>(value); // NOLINT(performance-no-int-to-ptr)
}

} // namespace halvex::ui
