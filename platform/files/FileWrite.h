#pragma once
// Checked writes over POSIX descriptors. Paths are in the file system's
// encoding (UTF-8).
#include <cstddef>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// path with every link, "." and ".." resolved, each level read once; none
// when a part of it is missing or cannot be read.
std::optional<std::string> RealPath(const std::string& path);
// Writes every byte, retrying short and interrupted writes; false on an error.
bool WriteAll(int fd, const void* data, std::size_t size);

// A fresh temp name beside path, "<name>.<pid>-<n>.tmp", the name cut so that
// the whole stays within the file system's 255-byte limit. Nothing is made.
std::string TempNameBeside(const std::string& path);
// A new, empty file of such a name, made with mode less the creation mask. Its
// descriptor, or -1 with errno set. path is relative to the open folder folder
// when given.
int CreateTempBeside(const std::string& path, std::string& temp, mode_t mode = 0666,
                     int folder = AT_FDCWD);
// Ends a file made by CreateTempBeside: when filled, renames it over path
// (relative to folder when given; as RenameTemp), flushed to the disk first
// when it replaces a file, which a crash must not leave empty; a new name loses
// nothing that was there. False when filled is false or any step fails; temp
// is then removed and path untouched. fd is closed in every case.
bool CommitTempFile(int fd, const std::string& temp, const std::string& path, bool filled,
                    int folder = AT_FDCWD, bool replace = true);
// Renames temp to path in folder: over what is there when replace is set, else
// only while nothing of that name exists (on a disk that folds case, nothing of
// another spelling either). False when it fails; temp is then removed.
bool RenameTemp(int folder, const std::string& temp, const std::string& path, bool replace);
// Renames from to to in folder only while nothing of that name (on a disk that
// folds case, of any spelling) exists; false when it fails, nothing changed.
// Where the file system cannot refuse to replace in a rename (FUSE, some
// network file systems), to is made as a second name of from (a hard link,
// which never replaces) and from then goes; where it keeps no hard links
// (exFAT, FAT) or from is a folder, to is first taken by an empty placeholder
// of from's kind, made only while the name is free, and from is renamed over
// it. So nothing that was there is replaced, and no other writer that never
// replaces takes the name meanwhile; a program that itself replaces the
// placeholder in that instant loses its file. A crash between the two steps
// leaves both names of the file, or the empty placeholder.
bool RenameWithoutReplacing(int folder, const std::string& from, const std::string& to);
// Removes the temp files that saves of path (of the file it names, when it is
// a link) left in a process now ended, as RemoveStaleFiles does; those of a
// live process or another user and every other name stay.
void RemoveStaleTempFiles(const std::string& path);

// Writes bytes to a new file in path's folder, flushes it to the disk and
// renames it over path, so path holds either its old or its new content, even
// after a full disk or a crash. The new file keeps the old one's permission
// bits; when path is a link, the file it names is replaced and the link stays.
// False when any step fails; the old file is then untouched and no temp file is
// left. Temp files a killed run left are not looked for: RemoveStaleTempFiles.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
