// The shared random generator; seedable so tests and "--seed N" runs repeat exactly.
#pragma once
#include <cstdint>
#include <random>

namespace kp {

class Random {
 public:
  static void Seed(uint64_t seed) { Generator().seed(seed); }
  static float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }  // [0, 1)
  static float Range(float min, float max) { return min + (max - min) * Value(); }
  // An int in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
  }
  static std::mt19937_64& Generator() {
    static std::mt19937_64 generator(0x6b697465u);
    return generator;
  }
};

}  // namespace kp
