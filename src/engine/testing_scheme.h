#pragma once
// How each testing schedule picks its lots each month.

namespace torv {

enum class TestingScheme { Random, Systematic };

struct TestingSchemes {
  TestingScheme FCS = TestingScheme::Systematic;
  TestingScheme Lot = TestingScheme::Systematic;
};

}  // namespace torv
