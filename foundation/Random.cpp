#include "foundation/Random.h"

#include "foundation/TextConvert.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/random.h>

namespace {

constexpr unsigned kCharacterClasses = 3;
constexpr unsigned kLetters = 26;
constexpr unsigned kDigits = 10;

unsigned RandomValue() {
    unsigned value = 0;
    // The generator blocks only until the kernel has gathered its first entropy;
    // a signal may cut the call short.
    while (getrandom(&value, sizeof(value), 0) != static_cast<ssize_t>(sizeof(value))) {
        if (errno != EINTR)
            std::abort(); // no secure source: better no value than a guessable one
    }
    return value;
}

wchar_t RandomCharacter() {
    switch (RandomBelow(kCharacterClasses)) {
    case 0:
        return static_cast<wchar_t>(L'A' + RandomBelow(kLetters));
    case 1:
        return static_cast<wchar_t>(L'a' + RandomBelow(kLetters));
    default:
        return static_cast<wchar_t>(L'0' + RandomBelow(kDigits));
    }
}

} // namespace

unsigned RandomBelow(unsigned n, bool reseed) {
    if (reseed)
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    return n == 0 ? 0 : RandomValue() % n;
}

std::wstring RandomString(unsigned length) {
    std::wstring text;
    text.reserve(length);
    for (unsigned i = 0; i < length; ++i)
        text += RandomCharacter();
    return text;
}

std::string RandomStringA(unsigned length) {
    return WideToOem(RandomString(length));
}
