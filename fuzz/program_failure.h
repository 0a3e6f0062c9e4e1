#pragma once
// How the whole-program fuzz target fails: a message naming what went wrong, then abort,
// which libFuzzer reports as a crash and keeps the input of.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zz::fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "program fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace zz::fuzz
