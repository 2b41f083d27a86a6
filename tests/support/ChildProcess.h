// A program started beside the test, for what needs two programs at once: it runs until it ends,
// is waited for, or is killed.
#pragma once

#include <string>
#include <vector>

namespace halvex::samples {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess(); // kills it when it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Its exit status; -1 when it did not exit by itself.
    int Wait();
    // Ends it at once, as a power cut or SIGKILL would.
    void Kill();

private:
#ifdef _WIN32
    void* process_ = nullptr;
#else
    int process_ = -1;
#endif
    bool running_ = false;
};

} // namespace halvex::samples
