#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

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
  return qvapp::RunHeadless(*parsed.Parsed, std::cout, std::cerr);
}
