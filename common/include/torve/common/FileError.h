#pragma once
// The error a controller-file routine passes to its caller: an error number and its description,
// as `ShowErrorMessage` shows them. The numbers are the classic run-time error numbers that the
// messages and the error handlers of the screens test.

#include <stdexcept>
#include <string>

namespace torve::common {

enum ErrorNumber : int {
  ErrOverflow = 6,
  ErrSubscript = 9,
  ErrTypeMismatch = 13,
  ErrFileNotFound = 53,
  ErrFileAlreadyOpen = 55,
  ErrInputPastEnd = 62,
  ErrPermissionDenied = 70,
  ErrPathAccess = 75,
  ErrPathNotFound = 76,
};

class FileError : public std::runtime_error {
 public:
  FileError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  int Number() const { return number_; }
  std::string Description() const { return what(); }

  // The errors with their usual descriptions.
  static FileError Overflow() { return {ErrOverflow, "Overflow"}; }
  static FileError Subscript() { return {ErrSubscript, "Subscript out of range"}; }
  static FileError TypeMismatch() { return {ErrTypeMismatch, "Type mismatch"}; }
  static FileError InputPastEnd() { return {ErrInputPastEnd, "Input past end of file"}; }
  static FileError PathAccess(const std::string& path) {
    return {ErrPathAccess, "Path/File access error: " + path};
  }

 private:
  int number_;
};

}  // namespace torve::common
