#include "ThumbnailLimits.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// AddressSanitizer reserves terabytes of shadow memory before main: an address-space limit
// would make every later mapping fail.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

// Runs in the signal handler: only async-signal-safe calls.
void TimeIsUp(int) {
  static constexpr char kMessage[] = "velkor-render: the thumbnail took longer than its time limit\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  ::_exit(1);
}

bool Fail(std::string* error, const char* what) {
  if (error) *error = std::string(what) + ": " + std::strerror(errno);
  return false;
}

itimerval TimerFor(double seconds) {
  itimerval t{};
  const double whole = std::floor(seconds);
  t.it_value.tv_sec = static_cast<time_t>(whole);
  t.it_value.tv_usec = static_cast<suseconds_t>((seconds - whole) * 1e6);
  if (t.it_value.tv_sec == 0 && t.it_value.tv_usec == 0) t.it_value.tv_usec = 1;  // 0 would disarm it
  return t;
}

}  // namespace

bool LimitThumbnailRun(const TThumbnailLimits& limits, std::string* error) {
  // Each thread of the driver would otherwise get an arena of 64 MiB of address space.
  mallopt(M_ARENA_MAX, 2);
  const rlimit noCore{0, 0};
  if (::setrlimit(RLIMIT_CORE, &noCore) != 0) return Fail(error, "cannot turn core files off");
  if (!kAddressSanitizer) {
    // A caller (a file manager's sandbox) may have set a tighter limit already: it stays.
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0) return Fail(error, "cannot read the address-space limit");
    if (space.rlim_max == RLIM_INFINITY || space.rlim_max > limits.AddressSpaceBytes) {
      space.rlim_max = limits.AddressSpaceBytes;
    }
    space.rlim_cur = space.rlim_max;
    if (::setrlimit(RLIMIT_AS, &space) != 0) return Fail(error, "cannot limit the address space");
  }
  struct sigaction action{};
  action.sa_handler = TimeIsUp;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGALRM, &action, nullptr) != 0) return Fail(error, "cannot handle the time limit");
  // The signal mask is inherited: a file manager that starts us with SIGALRM blocked would
  // otherwise leave the alarm pending for ever. Threads started later (the driver's) inherit the
  // unblocked mask, or block it themselves while this thread takes the alarm.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  if (::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr) != 0) return Fail(error, "cannot unblock the time limit's signal");
  const itimerval timer = TimerFor(limits.Seconds);
  if (::setitimer(ITIMER_REAL, &timer, nullptr) != 0) return Fail(error, "cannot set the time limit");
  return true;
}

void EndThumbnailTimeLimit() {
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
}
