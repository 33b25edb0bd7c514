/*
 * Parses the arguments and passes the options to RunHeadless, whose result becomes the exit code.
 * A parse error prints the usage to stderr and returns 2; a help request prints it to stdout and
 * returns 0.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const qvapp::ParseResult parsed = qvapp::ParseCommandLine(args);
  if (!parsed.Parsed) {
    std::cerr << "quorvel: " << parsed.Error << "\n" << qvapp::UsageText();
    return 2;
  }
  if (parsed.Parsed->Help) {
    std::cout << qvapp::UsageText();
    return 0;
  }
  const qvapp::Options& options = *parsed.Parsed;
  // Windowed runs go through RunHeadless too; an empty FrameLoop selects its own fixed-step loop.
  return qvapp::RunHeadless(options, std::cout, std::cerr,
                            options.Headless ? qvapp::FrameLoop{} : qvapp::WindowLoop(options, std::cerr));
}
