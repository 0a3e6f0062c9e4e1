#pragma once
// The bytes of a file, for comparing with fixtures.
#include <fstream>
#include <iterator>
#include <string>

namespace zz::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zz::testing
