/*
 * Turns the system's machine id into a 32-digit hexadecimal code with HMAC-SHA-256, combining the
 * id with a fixed product constant and keeping the first 16 bytes of the digest. GetMachineCode
 * tries two id files in turn and passes on the first non-empty first line.
 */
#include "online/MachineCode.h"

#include <fstream>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

constexpr char kProductKey[] = "TallowmereAudioEditor/machine-code/1";
constexpr size_t kCodeBytes = 16;

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

std::wstring MachineCodeOf(const std::string& machineId) {
    if (machineId.empty())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
              reinterpret_cast<const unsigned char*>(kProductKey), sizeof(kProductKey) - 1, digest,
              &length) ||
        length < kCodeBytes)
        return {};
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring code;
    // Each byte gives two digits, high nibble first: 0x3C becomes "3C".
    for (size_t i = 0; i < kCodeBytes; ++i) {
        code += kHex[digest[i] >> 4];
        code += kHex[digest[i] & 0x0F];
    }
    return code;
}

std::wstring GetMachineCode() {
    std::string id = ReadFirstLine("/etc/machine-id");
    if (id.empty())
        id = ReadFirstLine("/var/lib/dbus/machine-id");
    return MachineCodeOf(id);
}
