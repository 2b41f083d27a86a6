/*
 * Starts a program with its two outputs sent to temporary files, waits for it to end, then reads
 * the files back. Failing to make the files or to start the program throws; a program that runs
 * and fails is reported through its exit status.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace halvex::samples {

namespace {

std::string ReadAllFrom(int descriptor) {
    std::string text;
    char buffer[4096];
    // A read gives 0 at the end of the file and a negative number on an error; both end the loop.
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return text;
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // Output goes to files rather than pipes, so that a chatty program cannot block on a full pipe.
    char outputName[] = "/tmp/halvex-out-XXXXXX";
    char errorName[] = "/tmp/halvex-err-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so the names are writable arrays.
    const int output = ::mkstemp(outputName);
    const int error = ::mkstemp(errorName);
    if (output < 0 || error < 0) {
        throw std::runtime_error("cannot make files for a program's output");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument list has no count; the null pointer ends it.
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::lseek(output, 0, SEEK_SET);
    ::lseek(error, 0, SEEK_SET);
    ::unlink(outputName);
    ::unlink(errorName);
    // The child shared these file offsets, hence the seek back to the start before reading. The
    // names are already unlinked, but the open descriptors keep the content until ReadAllFrom
    // closes them. A program ended by a signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAllFrom(output), ReadAllFrom(error)};
}

} // namespace halvex::samples
