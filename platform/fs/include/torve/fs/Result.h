#pragma once
// Errors as values. Every file and process operation of the platform layers returns a Status or a
// Result<T>; none of them throws or ends the program.

#include <string>
#include <utility>
#include <variant>

namespace torve::fs {

// What went wrong, in the kinds callers tell apart.
enum class ErrorKind {
  NotFound,          // the file or folder does not exist (for a copy: the source)
  InUse,             // the system refuses because the file is busy (a running program, a mount)
  PermissionDenied,  // no right to read or write it, or a folder stands where a file is meant
  BadName,           // a name that cannot name a file: empty, holding a NUL, too long, or a folder
                     // on its way that is missing or is a file
  AlreadyExists,     // a folder to be created exists already
  SameFile,          // source and target of a copy are one file
  BeyondEnd,         // a patch would reach past the end of the file
  Other,             // anything else (disk full, input/output error, ...)
};

struct Error {
  ErrorKind kind = ErrorKind::Other;
  int code = 0;        // the errno value behind it; 0 when the check was our own
  std::string detail;  // what was being done and on which path

  // One line for a message box: the detail, then the system's description of `code`, if any.
  std::string Describe() const;
};

// The kind an errno value stands for (ENOENT NotFound, EACCES PermissionDenied, ETXTBSY InUse,
// ENAMETOOLONG BadName, ...).
ErrorKind KindOfErrno(int errnoValue);
Error ErrorFromErrno(int errnoValue, std::string detail);

// A value or an error.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // Only when !ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success or an error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Only when !ok().
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace torve::fs
