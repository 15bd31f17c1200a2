#pragma once
// The copy-data message: a record lent to a window of the same process for the
// time of one SendMessage.
#include "platform/messages/Messages.h"

#include <cstdint>

constexpr UINT WM_COPYDATA = 0x004A;

// What lParam of WM_COPYDATA points at. lpData stays valid only until
// SendMessage returns; the receiver reads it and never frees it.
struct COPYDATASTRUCT {
    std::uintptr_t dwData; // the kind of record
    std::uint32_t cbData;  // its size in bytes
    const void* lpData;
};
