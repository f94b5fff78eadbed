#pragma once
// Small hand-made runs for the results tests.
#include <cstdio>
#include <locale>
#include <string>

#include "engine/run_arrays.h"

namespace torv::results_testing {

// Run arrays for nLots lots, every entry zero.
inline RunArrays EmptyRun(int32_t nLots) {
  RunArrays a;
  SizeRunArrays(nLots, a);
  return a;
}

// Makes the program's global C++ locale one with a decimal comma for the life
// of the object, so a formatter that listens to the locale shows itself.
class CommaLocale {
 public:
  CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new Punct))) {}
  ~CommaLocale() { std::locale::global(previous_); }

 private:
  struct Punct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale previous_;
};

}  // namespace torv::results_testing
