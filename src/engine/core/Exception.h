#pragma once

#include <exception>

/// The base of what the engine throws.
class ISkException : public std::exception {
public:
    const char* what() const noexcept override { return "Generic exception"; }
};

/// Thrown by a container when a key that must be there is not.
class CSkArgumentOutOfRangeException : public ISkException {
public:
    const char* what() const noexcept override { return "Argument out of range exception"; }
};
