/*
 * Forks a child per case and collects its standard output and its result through two pipes. A
 * single loop in the parent starts children while slots are free, polls their pipes, kills those
 * past the deadline and judges each one when both its pipes are closed. The case object exists on
 * both sides of the fork, so what its run changes in the child reaches the parent only through the
 * pipes.
 */
#include "child_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vrax::sweep {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  std::unique_ptr<Case> c;
  pid_t pid = -1;
  // A descriptor of -1 is closed; when both are, the child is ready for finish.
  int output_fd = -1, result_fd = -1;
  Clock::time_point deadline;
  Outcome outcome;
};

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // A signal may interrupt the write before any byte went out; other errors give up, and the
    // parent sees a shorter result.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads what is available; false at end of file.
bool drain(int fd, std::string& into) {
  char buffer[65536];
  // One read per call, made only after poll reported an event, so it does not hold up the other
  // children.
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

[[noreturn]] void run_child(Case& c, int output_fd, int result_fd) {
  int null_fd = ::open("/dev/null", O_RDONLY);
  ::dup2(null_fd, STDIN_FILENO);
  ::dup2(output_fd, STDOUT_FILENO);
  std::string result;
  c.run(result);
  // _exit below does not flush stdio, so text still buffered would be lost without this.
  std::fflush(nullptr);
  // The marker says the call came back; what follows is the case's result.
  write_all(result_fd, "R", 1);
  write_all(result_fd, result.data(), result.size());
  ::_exit(0);
}

bool start(Child& child, std::chrono::seconds deadline) {
  int output_pipe[2], result_pipe[2];
  if (::pipe(output_pipe) != 0) return false;
  if (::pipe(result_pipe) != 0) {
    ::close(output_pipe[0]);
    ::close(output_pipe[1]);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered in the parent may be written twice
  pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {output_pipe[0], output_pipe[1], result_pipe[0], result_pipe[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    ::close(output_pipe[0]);
    ::close(result_pipe[0]);
    run_child(*child.c, output_pipe[1], result_pipe[1]);
  }
  ::close(output_pipe[1]);
  ::close(result_pipe[1]);
  // The parent's write ends are closed by now; if they stayed open, reading would never reach end
  // of file and later children would inherit them.
  child.pid = pid;
  child.output_fd = output_pipe[0];
  child.result_fd = result_pipe[0];
  child.deadline = Clock::now() + deadline;
  return true;
}

void finish(Child& child, Summary& summary) {
  ::waitpid(child.pid, &child.outcome.status, 0);
  // "Rabc" means the call returned with result "abc"; a child that ended inside the call wrote no
  // marker, so returned stays false.
  if (!child.outcome.result.empty() && child.outcome.result[0] == 'R') {
    child.outcome.returned = true;
    child.outcome.result.erase(0, 1);
  }
  std::string what;
  // Tested first because a timed-out child was killed and would otherwise be reported as ended by
  // signal 9. The case's own judge is asked only after exit status 0.
  if (child.outcome.timed_out) {
    what = "no end within the deadline (a hang)";
  } else if (WIFSIGNALED(child.outcome.status)) {
    what = "ended by signal " + std::to_string(WTERMSIG(child.outcome.status));
  } else if (!WIFEXITED(child.outcome.status) || WEXITSTATUS(child.outcome.status) != 0) {
    what = "exit status " + std::to_string(WEXITSTATUS(child.outcome.status));
  } else {
    what = child.c->judge(child.outcome);
  }
  (child.outcome.returned ? summary.returned : summary.ended) += 1;
  if (!what.empty()) {
    if (!child.outcome.output.empty()) what += "\n  output:\n" + child.outcome.output;
    // Failures are listed in the order the children finish, not in case order.
    summary.failures.push_back({child.c->describe(), what});
  }
}

}  // namespace

Summary run_cases(std::size_t count, const std::function<std::unique_ptr<Case>(std::size_t)>& make,
                  std::chrono::seconds deadline) {
  // hardware_concurrency may return 0 when the number is unknown; two children still run then.
  const std::size_t parallel = std::max(2u, std::thread::hardware_concurrency());
  Summary summary;
  std::vector<Child> active;
  std::size_t next = 0;
  while (next < count || !active.empty()) {
    while (next < count && active.size() < parallel) {
      Child child;
      child.c = make(next);
      // When this fails with others running, the case is dropped and next stays put, so make may
      // be called again for the same index.
      if (!start(child, deadline)) {
        // Out of processes or pipes: wait for the running children first.
        if (!active.empty()) break;
        summary.failures.push_back({child.c->describe(), "could not start a child process"});
        ++next;
        continue;
      }
      ++next;
      active.push_back(std::move(child));
    }
    // Rebuilt each turn in the order of active: child i has entries 2i and 2i+1. poll skips an
    // entry of -1 and leaves its revents at 0.
    std::vector<pollfd> fds;
    for (const Child& child : active) {
      fds.push_back({child.output_fd, POLLIN, 0});
      fds.push_back({child.result_fd, POLLIN, 0});
    }
    ::poll(fds.data(), fds.size(), 100);
    // The poll above waits at most 100 ms, so deadlines are checked even when no child writes.
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < active.size();) {
      Child& child = active[i];
      const pollfd& out = fds[2 * i];
      const pollfd& res = fds[2 * i + 1];
      // A hang-up also sets revents; data still in the pipe is read first, and a later read of 0
      // bytes closes it.
      if (child.output_fd >= 0 && out.revents != 0 && !drain(child.output_fd, child.outcome.output)) {
        ::close(child.output_fd);
        child.output_fd = -1;
      }
      if (child.result_fd >= 0 && res.revents != 0 && !drain(child.result_fd, child.outcome.result)) {
        ::close(child.result_fd);
        child.result_fd = -1;
      }
      if ((child.output_fd >= 0 || child.result_fd >= 0) && now > child.deadline) {
        ::kill(child.pid, SIGKILL);
        child.outcome.timed_out = true;
        for (int* fd : {&child.output_fd, &child.result_fd})
          if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
          }
      }
      if (child.output_fd < 0 && child.result_fd < 0) {
        finish(child, summary);
        // i is not advanced, as the next child moves into its place. The two poll entries must go
        // too: with child 1 removed, child 2's entries move from 4 and 5 to 2 and 3.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
        fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(2 * i), fds.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
      } else {
        ++i;
      }
    }
  }
  return summary;
}

}  // namespace vrax::sweep
