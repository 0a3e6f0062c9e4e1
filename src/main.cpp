// The entry: until the terminal host can show the machine's screen, the program has no
// way to run in a terminal and says so.
#include <cstdio>

int main() {
  std::fputs("zurazore: the terminal host is not built yet, so the program cannot run\n", stderr);
  return 1;
}
