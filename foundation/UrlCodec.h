#pragma once
// Percent-encoding of addresses and query strings, all on UTF-8 std::string.
#include <map>
#include <string>

// urlMode keeps existing escapes and the characters & / : = ? as they are.
std::string UrlEncode(const std::string& text, bool urlMode);
// Decodes escapes except those of letters, digits and reserved characters;
// '+' and "%2B" become a blank.
std::string UrlDecode(const std::string& text);
// Re-encodes an address as percent-encoded UTF-8 without changing what it names.
std::string UrlNormalize(const std::string& url);
// UrlDecode, then text that is not UTF-8 is read in the ANSI code page.
std::string UrlDecodeToUtf8(const std::string& text);

std::string BuildQueryString(const std::map<std::string, std::string>& pairs, bool encode);
std::string BuildUrlWithQuery(const std::string& url,
                              const std::map<std::string, std::string>& pairs, bool encode);
