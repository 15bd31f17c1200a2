#pragma once
// Checked writes over POSIX descriptors. Paths are in the file system's
// encoding (UTF-8).
#include <cstddef>
#include <string>
#include <string_view>

// Writes every byte, retrying short and interrupted writes; false on an error.
bool WriteAll(int fd, const void* data, std::size_t size);

// Writes bytes to a new file in path's folder, flushes it to the disk and
// renames it over path, so path holds either its old or its new content, even
// after a full disk or a crash. The new file keeps the old one's permission
// bits; when path is a link, the file it names is replaced and the link stays.
// False when any step fails; the old file is then untouched and no temp file is
// left.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
