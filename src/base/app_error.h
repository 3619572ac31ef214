#pragma once

#include <stdexcept>
#include <string>

// An error a handler reports to the user: the guard shows its text in a
// message box and skips the rest of the handler.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& message) : std::runtime_error(message), text_(message) {}
  // The whole text: what() ends at a NUL byte a stored value may hold.
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};
