// Runs a program the way a user's shell would and collects what it printed: the tests of the
// real `baize` binary (command line, scenarios, autoplay) go through this.
#pragma once

#include <string>
#include <vector>

namespace baize_test {

struct ProgramRun {
  int exitCode = -1;  // 128 + the signal when it was killed
  std::string out;    // standard output (with standard error when they are merged)
  std::string err;    // standard error when kept apart
};

// `args` are passed each as one word; standard input is empty. With `mergeErr` standard error
// goes into `out` in the order it was written.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, bool mergeErr);

}  // namespace baize_test
