// One child process, started without a shell, with an empty environment and only the descriptors
// it is given, in its own process group, and always reaped by its own id.
#pragma once

#include "Descriptor.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace lumatrel::engine {

class ChildProcess
{
public:
    ChildProcess() = default;
    // Kills and reaps a child that still runs, so no zombie or orphan outlives the object.
    ~ChildProcess();

    ChildProcess(ChildProcess const&) = delete;
    ChildProcess& operator=(ChildProcess const&) = delete;

    // inheritedDescriptor becomes descriptor 3 of the child; 0, 1 and 2 are /dev/null and every
    // other descriptor is closed. Returns false with a message when the program cannot be run.
    bool start(std::string const& program, std::vector<std::string> const& arguments, int inheritedDescriptor,
        std::string& error);

    pid_t pid() const { return pid_; }
    // Becomes readable when the child has exited; -1 where the kernel has no process descriptors.
    int exitDescriptor() const { return exitDescriptor_.get(); }
    bool running() const { return pid_ > 0 && !reaped_; }

    // Signals the child's process group (the child and anything it started).
    void signal(int signalNumber);
    // Reaps the child if it has exited; true once it has been reaped.
    bool reapIfExited();
    void waitForExit();
    int exitStatus() const { return exitStatus_; }

private:
    void reaped(int status);

    pid_t pid_ = -1;
    Descriptor exitDescriptor_;
    bool reaped_ = false;
    int exitStatus_ = -1;
};

} // namespace lumatrel::engine
