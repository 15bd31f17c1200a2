#pragma once
// What a copy keeps of a file, a folder or a link besides its content, as
// cp -a keeps it: the owner, the extended attributes, the permission bits and
// the access and modification times. Each is kept where the disk holds it and
// the caller may set it; a disk that cannot (FAT and exFAT hold no owner and
// no extended attribute) or a caller who may not (another user's owner) is no
// failure. The set-user-ID and set-group-ID bits are kept only with the owner,
// so a copy never gives them to another owner.
#include <string>
#include <sys/stat.h>

// Gives the file or folder open as to the attributes of the one open as from,
// whose owner, mode and times info holds as read. Called once to's content is
// complete, as writing into it moves its time. False when the owner, an
// extended attribute, the mode or a time fails for another reason than those.
bool KeepAttributes(int from, int to, const struct stat& info);
// The same for the link name in the open folder folder: its owner and times
// (a link has no mode of its own, and no extended attributes a user may set).
bool KeepLinkAttributes(int folder, const std::string& name, const struct stat& info);
