// A tiny file system of its own (a tmpfs) that fills up quickly, for what a full disk does.
// Mounting needs root; without it Available() is false and the test says why it skips.
#pragma once

#include <cstddef>
#include <string>

namespace halvex::samples {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Available() const { return mounted_; }
    // Why it is not available.
    const std::string& Reason() const { return reason_; }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace halvex::samples
