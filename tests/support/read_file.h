#pragma once
// The bytes of a file, for comparing with fixtures; all a descriptor gives until its end.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace zz::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the descriptor to its end (a pipe until every writer has closed it).
inline std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace zz::testing
