// Writes the command_line target's dictionary for libFuzzer's -dict: each
// word of glimbo-cli's command line with the zero byte that ends an argument
// there, taken from the parser's own tables, so that a new mode, option or
// law is a word to combine as soon as it exists.
//   command_line_words FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "app/cli/cli_options.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: command_line_words FILE\n");
    return 2;
  }
  std::ofstream dict(argv[1], std::ios::binary);
  dict << "# The words of glimbo-cli's command line (written by command_line_words).\n";
  for (const std::string& word : glimbo::cli::CommandLineWords()) {
    dict << '"';
    for (const char c : word) {
      char escaped[8];
      const bool plain = c >= ' ' && c <= '~' && c != '"' && c != '\\';
      std::snprintf(escaped, sizeof escaped, plain ? "%c" : "\\x%02x", plain ? c : static_cast<unsigned char>(c));
      dict << escaped;
    }
    dict << "\\x00\"\n";
  }
  dict.close();
  return dict ? 0 : 1;
}
