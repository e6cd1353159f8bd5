#include "util/MyFileBase.h"

#include <cstdio>

namespace {

constexpr std::string_view kNotImplemented = "未實做";

} // namespace

bool MyFileBase::Open(std::string_view, int)
{
    m_errorText = kNotImplemented;
    return false;
}

int MyFileBase::Read(void*, int)
{
    m_errorText = kNotImplemented;
    return 0;
}

bool MyFileBase::Write(const void*, int)
{
    m_errorText = kNotImplemented;
    return false;
}

int MyFileBase::SetSize(int, int)
{
    m_errorText = kNotImplemented;
    return 0;
}

void MyFileBase::Report() const
{
    std::printf("\nMyFileBase Error : %s", m_errorText.c_str());
}
