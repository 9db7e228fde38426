// baize: the game. Parses the command line, picks the backend and runs the loop.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("baize");
  return 0;
}
