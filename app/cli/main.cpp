#include <iostream>
#include <string>
#include <vector>

#include "app/cli/glimbo_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return glimbo::cli::Run(args, std::cout, std::cerr);
}
