#pragma once
// Random numbers and texts from the system's cryptographic generator.
#include <string>

// A value below n; 0 when n is 0. reseed also seeds the C runtime's simple
// generator (rand) from the clock, which this function itself never uses.
unsigned RandomBelow(unsigned n, bool reseed = false);
// length characters, each an upper-case letter, a lower-case letter or a digit
// (the class first, evenly, then the character within it).
std::wstring RandomString(unsigned length);
std::string RandomStringA(unsigned length);
