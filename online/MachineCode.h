#pragma once
// A code that tells this machine's reports apart without giving away the
// system's machine id: a keyed hash (HMAC-SHA-256) of the id under this
// product's own key, so other programs cannot link it to theirs.
#include <string>

// 32 upper-case hexadecimal digits; empty for an empty id.
std::wstring MachineCodeOf(const std::string& machineId);
// From /etc/machine-id, else /var/lib/dbus/machine-id; empty when neither is
// readable.
std::wstring GetMachineCode();
