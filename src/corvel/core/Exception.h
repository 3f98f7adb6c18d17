// The support library's common exception classes. The library throws these (and the
// wrappers' own kinds) and never logs; callers catch at the top of each operation.
// Every class carries a message text; COMException and its children also carry a 32-bit
// error code, which the constructors leave at 0.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace corvel::core {

// Root of every exception the program's own code throws.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual std::string message() const { return what(); }
};

// A failure described by a text ("the text-error exception").
class TextException : public Exception {
public:
    explicit TextException(const std::string& message = std::string()) : Exception(message) {}
};

// An argument outside what an operation accepts.
class IllegalArgumentException : public Exception {
public:
    explicit IllegalArgumentException(const std::string& message = std::string()) : Exception(message) {}
};

class COMException : public Exception {
public:
    explicit COMException(const std::string& message = std::string()) : Exception(message) {}
    virtual std::int32_t code() const { return code_; }

protected:
    std::int32_t code_ = 0;
};

class IEException : public COMException {
public:
    explicit IEException(const std::string& message) : COMException(message) {}
};

class MailException : public COMException {
public:
    MailException() = default;
};

class InvalidCastException : public COMException {
public:
    InvalidCastException() = default;
};

class Win32Exception : public Exception {
public:
    explicit Win32Exception(const std::string& message) : Exception(message) {}
};

class InvalidOperationException : public TextException {
public:
    InvalidOperationException() : TextException(std::string()) {}
};

class FormatException : public TextException {
public:
    FormatException() = default;
};

class NotImplementedException : public TextException {
public:
    NotImplementedException() = default;
};

class UnauthorizedAccessException : public TextException {
public:
    UnauthorizedAccessException() = default;
};

class NullReferenceException : public TextException {
public:
    NullReferenceException() = default;
};

class ArgumentOutOfRangeException : public IllegalArgumentException {
public:
    ArgumentOutOfRangeException() = default;
};

class ArgumentNullException : public IllegalArgumentException {
public:
    ArgumentNullException() = default;
};

class ArgumentException : public IllegalArgumentException {
public:
    ArgumentException() = default;
};

}  // namespace corvel::core
