#pragma once
// File services with one shared error state, over POSIX. Every failure ends the operation
// quietly with a failure result and leaves an error code (the tables in error_codes.h);
// nothing here shows a message, asks anything or stops the program.
//
// DOS meaning on Linux: a name is looked up in its directory regardless of case, so an
// existing qz0.cfg is the file QZ0.CFG and no second file is made beside it; searches
// find regular files only; an empty name or one over 64 characters fails with code 64
// before the system is asked; handles 0 to 4 are the standard handles and never closed.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zz::dosfile {

using Handle = std::int16_t;
inline constexpr Handle kNoFile = -1;

class FileServices {
 public:
  // Names without a directory are taken relative to this directory.
  explicit FileServices(std::string directory = ".");
  ~FileServices();
  FileServices(const FileServices&) = delete;
  FileServices& operator=(const FileServices&) = delete;

  // Whether at least one regular file matches the pattern.
  bool FileExists(std::string_view pattern);
  // The number of matching regular files, 0 on any failure.
  std::int16_t CountFiles(std::string_view pattern);
  // The first match's name (in name order), cut or padded with blanks to 12 characters;
  // 12 blanks (and code 53) when nothing matches.
  std::string FirstFileName(std::string_view pattern);
  // Creates the file empty, or empties an existing one, and closes it again.
  void CreateFile(std::string_view name);
  enum class Access { kReadWrite, kReadOnly };
  // Opens a regular file for reading and writing (a read-only file fails with code 75), or
  // for reading only; handle := -1 on failure.
  void OpenFile(std::string_view name, Handle& handle, Access access = Access::kReadWrite);
  // The next line, without its line end; the buffer length is the most one call reads.
  std::string ReadLine(Handle handle, std::int16_t bufferLength);
  void WriteText(Handle handle, std::string_view text);
  void CloseFile(Handle handle);

  // Replaces the whole content of the named file (or creates it) so that the old content
  // is never lost: the new content goes to a temporary file in the same directory, is
  // flushed to the disk, and takes the name by rename. A read-only file (no write
  // permission bit, whoever runs the program) is refused with code 87 as CreateFile would
  // refuse it. A symbolic link keeps pointing at its file, which is the one replaced (a
  // link that the rule for shared directories refuses, links.h, fails with code 75, as it
  // does for every operation here). The replacement is a new file with the old one's
  // permission bits and, where this process may give them, its group and owner; a hard
  // link to the old file keeps the old content. Temporary files of this file that a
  // killed save left behind are removed once they are ten minutes old (temporary_files.h).
  // On any failure before the rename the old file is untouched and the temporary file is
  // gone. Once the rename is done the save has succeeded (code 0): the directory is then
  // flushed too, and a flush that fails is not told, since the file already holds its new
  // content.
  void ReplaceFile(std::string_view name, std::string_view content);

  // Whether the last operation failed.
  bool FileError() const { return code_ != 0; }
  std::int16_t FileErrorCode() const { return code_; }
  // The system's own error (an errno value) behind the last operation's failure, kept
  // beside its code for telling the user the real cause (DescribeFileProblem): the errno
  // of the call that failed, or, where these services refuse a directory before asking
  // the system, the EISDIR the system would give. 0 when the last operation succeeded or
  // failed for a reason of its own (end of file, a line too long, a bad name).
  int FileErrno() const { return errno_; }

 private:
  // Clears the code and the errno at the start of an operation.
  void Clear();
  // Starts an operation: clears, then refuses an unusable name with code 64.
  bool Begin(std::string_view name);
  // Records the code of a system error number (error_codes.h) and the errno behind it.
  void Record(int number, int err = 0);
  void RecordErrno(int err);
  // The descriptor of a handle that this service opened, or -1.
  int DescriptorOf(Handle handle) const;

  std::string directory_;
  std::int16_t code_ = 0;
  int errno_ = 0;
  std::map<Handle, int> open_;  // handle -> descriptor
};

}  // namespace zz::dosfile
