#include "util/IniFile.h"

#include "platform/os/DebugOutput.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"
#include "util/Format.h"

// Compiled here, because the packaged library is built for a wide-character conversion that is not needed.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

void Report(std::string_view line)
{
    constexpr std::size_t kMaxLineSize = 255;
    platform::DebugOutput(platform::Utf8Prefix(line, kMaxLineSize));
}

} // namespace

class IniFile::Document : public CSimpleIniA {
public:
    Document() { SetUnicode(); }
};

IniFile::IniFile() : m_document(std::make_unique<Document>()) {}

IniFile::~IniFile() = default;

bool IniFile::LoadData(std::string_view text)
{
    return m_document->LoadData(text.data(), text.size()) == SI_OK;
}

std::string IniFile::SaveData() const
{
    std::string text;
    m_document->Save(text);
    return text;
}

std::string IniFile::GetStr(std::string_view key, std::string_view defaultText) const
{
    const char* value = m_document->GetValue(m_section.c_str(), std::string(key).c_str());
    if (!value)
        Report(FormatText("IniFile(%s) : GetStr(%s) : got null string !\n", m_section, key));
    return std::string(value && *value ? value : defaultText);
}

int IniFile::GetInt(std::string_view key, int defaultValue) const
{
    const std::string text = GetStr(key);
    return text.empty() ? defaultValue : platform::ParseInt(text);
}

bool IniFile::SetStr(std::string_view key, std::string_view value)
{
    if (m_document->SetValue(m_section.c_str(), std::string(key).c_str(), std::string(value).c_str()) >= 0)
        return true;
    Report(FormatText("IniFile(%s) : SetStr(%s, %s) - return error !\n", m_section, key, value));
    return false;
}
