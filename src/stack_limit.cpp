#include "stack_limit.h"

#include <cstring>

namespace zz {
namespace {

// What the system put at the top of the stack for these strings: each one and its pointer.
rlim_t BytesOf(const char* const* strings) {
  rlim_t bytes = sizeof(char*);
  for (; strings != nullptr && *strings != nullptr; ++strings) {
    bytes += std::strlen(*strings) + 1 + sizeof(char*);
  }
  return bytes;
}

}  // namespace

rlim_t EnsureStack(const char* const* argv, const char* const* environment) {
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return 0;  // nothing known: the program tries
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kStackWanted) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kStackWanted
                          ? kStackWanted
                          : limit.rlim_max;
    if (setrlimit(RLIMIT_STACK, &raised) == 0) limit = raised;
  }
  const rlim_t needed = kStackNeeded + BytesOf(argv) + BytesOf(environment);
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed ? 0 : needed;
}

}  // namespace zz
