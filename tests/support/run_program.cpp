/*
 * Builds a quoted shell command, drains its standard output through a pipe, then collects the exit
 * status; popen carries one stream, so separate standard error detours through a temporary file.
 */
#include "run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace baize_test {

namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  // A single quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens:
  // a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::atomic<int> runCounter{0};

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, bool mergeErr) {
  std::string command = quoted(program);
  for (const std::string& a : args) command += " " + quoted(a);
  std::filesystem::path errFile;
  if (mergeErr) {
    command += " 2>&1";
  } else {
    // The process id separates concurrent test processes, the counter calls within one.
    errFile = std::filesystem::temp_directory_path() /
              ("baize-run-" + std::to_string(::getpid()) + "-" + std::to_string(runCounter++) + ".err");
    command += " 2>" + quoted(errFile.string());
  }
  command += " </dev/null";

  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = ::pclose(pipe);
  // Signal 9 gives 137, as a shell reports it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!mergeErr) {
    // Read after pclose, which has waited for the command to end.
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    std::error_code ec;
    std::filesystem::remove(errFile, ec);
  }
  return run;
}

}  // namespace baize_test
