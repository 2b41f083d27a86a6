/*
 * Starts a program for a test, waits for its exit code or kills it, with one implementation for
 * Windows and one for POSIX systems. The constructor throws if the start fails. Wait clears
 * running_, and Kill ends in Wait, so the destructor kills only a child that nobody has waited
 * for.
 */
#include "ChildProcess.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace halvex::samples {

#ifdef _WIN32

namespace {

// Quoted as the C runtime splits a command line: backslashes count only before a quote.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char character : argument) {
        if (character == '\\') {
            ++backslashes;
            continue;
        }
        // Held-back backslashes are doubled before a quote, plus one to escape it: one backslash
        // and a quote become three and a quote. Before other characters they stay as they are.
        quoted.append(character == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(character);
    }
    // The closing quote follows, so trailing backslashes are doubled or the last would escape it.
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::string commandLine = Quoted(program);
    for (const std::string& argument : arguments) {
        commandLine.push_back(' ');
        commandLine += Quoted(argument);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Once, on a fresh Wine prefix under load, a first start failed; it is tried a few times.
    for (int attempt = 1; !CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &started);
         ++attempt) {
        // The third failure throws, after two pauses of half a second.
        if (attempt == 3) {
            throw std::runtime_error("cannot start " + program + ": error " +
                                     std::to_string(GetLastError()));
        }
        Sleep(500);
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    running_ = true;
}

ChildProcess::~ChildProcess() {
    if (running_) {
        Kill();
    }
    if (process_ != nullptr) {
        CloseHandle(process_);
    }
}

int ChildProcess::Wait() {
    WaitForSingleObject(process_, INFINITE);
    running_ = false;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return static_cast<int>(status);
}

void ChildProcess::Kill() {
    TerminateProcess(process_, 255);
    // Termination is only requested above; waiting makes sure the process has ended.
    Wait();
}

#else

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The null pointer marks the end of the argument list.
    argv.push_back(nullptr);
    if (posix_spawn(&process_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    running_ = true;
}

ChildProcess::~ChildProcess() {
    if (running_) {
        Kill();
    }
}

int ChildProcess::Wait() {
    int status = 0;
    ::waitpid(process_, &status, 0);
    running_ = false;
    // A child ended by a signal, as by Kill, has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill() {
    ::kill(process_, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie.
    Wait();
}

#endif

} // namespace halvex::samples
