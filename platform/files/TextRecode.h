#pragma once
// UTF-8 and UTF-16 to and from the program's wide text (UTF-32 here), for file
// names and for the file formats that store either. Whole buffers: a NUL is an
// ordinary character. Invalid or unpaired sequences become U+FFFD, so damaged
// input still decodes and never fails.
#include <string>
#include <string_view>

std::wstring DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::wstring_view text);
std::wstring DecodeUtf16(std::u16string_view units);
std::u16string EncodeUtf16(std::wstring_view text);

// UTF-16LE bytes as files store them; an odd last byte decodes as U+FFFD.
std::wstring DecodeUtf16Le(std::string_view bytes);
std::string EncodeUtf16Le(std::wstring_view text);

// File names as the kernel holds them, any bytes: a byte that is no part of a
// valid sequence becomes U+DC80..U+DCFF (0xDC00 + the byte), so every name
// decodes to a text of its own and encodes back to the same bytes.
std::wstring DecodeFileName(std::string_view bytes);
// False for a text that no name decodes to: a NUL, another lone surrogate, a
// code beyond U+10FFFF, or escaped bytes that would form a valid sequence.
bool EncodeFileName(std::wstring_view text, std::string& bytes);
