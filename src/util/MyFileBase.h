#pragma once

#include <string>
#include <string_view>

/// The base of the client's file classes. An operation that a derived class leaves out fails and sets the error text.
class MyFileBase {
public:
    enum class SeekOrigin { Start = 0, Current = 1, End = 2 };

    virtual ~MyFileBase() = default;

    virtual bool Open(std::string_view path, int mode);
    virtual bool IsOpen() const { return false; }
    virtual bool IsEnd() const { return false; }
    virtual void Close() {}

    /// Answers the number of bytes read.
    virtual int Read(void* buffer, int size);
    virtual bool Write(const void* buffer, int size);
    virtual int Seek(int /*offset*/, SeekOrigin /*origin*/) { return 0; }
    virtual int SetSize(int sizeLow, int sizeHigh);
    virtual int GetSize() const { return 0; }
    virtual int GetPosition() const { return 0; }

    /// Prints the error text to standard output.
    virtual void Report() const;

    const std::string& GetErrorText() const { return m_errorText; }

protected:
    std::string m_errorText;
};
