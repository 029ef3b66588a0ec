#pragma once
// Replacing a file's contents without ever leaving it half written.
#include <string>

namespace scc {

// Writes bytes to the file that path (UTF-8) names, creating or replacing it.
// Returns "" on success, else the system's reason ("Permission denied").
//
// - A symbolic link is followed: the file it points to gets the new contents,
//   and the link stays a link.
// - An existing file must be one a plain write could open: a write-protected
//   file, or one on a read-only file system, is refused with the system's reason.
// - The contents go to a new file beside the target, created exclusively under a
//   name nothing else uses, and are on the disk before that file is renamed over
//   the target, so the target keeps its previous contents on any failure and no
//   other file is touched.
// - The replaced file keeps its permissions (and, where the program may set it,
//   its owner); a new one gets the permissions a plain write would give it.
// - What is not a regular file or a folder (a device) is written in place, as a
//   plain write would do; a folder is refused.
std::string replaceFile(const std::string &path, const std::string &bytes);

}  // namespace scc
