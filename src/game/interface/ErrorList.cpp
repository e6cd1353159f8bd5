#include "game/interface/ErrorList.h"

#include "platform/os/DebugOutput.h"
#include "util/TextLog.h"

#include <ctime>
#include <memory>

namespace {

/// The longest message that a line keeps.
constexpr std::size_t kLongestMessage = 4095;

std::unique_ptr<CErrorList>& Instance()
{
    static std::unique_ptr<CErrorList> instance;
    return instance;
}

std::string FormatMessage(std::string_view format, FormatArguments arguments)
{
    std::string message = FormatTextList(format, arguments);
    if (message.size() > kLongestMessage)
        message.resize(kLongestMessage);
    return message;
}

void WriteOut(const std::string& message)
{
    LogFilePrintf("%s", message);
    platform::DebugOutput(LogTimeStamp(std::time(nullptr)) + message);
}

} // namespace

CErrorList& CErrorList::Create()
{
    if (!Instance())
        Instance().reset(new CErrorList());
    return *Instance();
}

CErrorList* CErrorList::GetInstance()
{
    return Instance().get();
}

void CErrorList::Destroy()
{
    Instance().reset();
}

bool CErrorList::PrintList(std::string_view format, FormatArguments arguments)
{
    if (format.data() == nullptr)
        return m_debugMessages;
    const std::string message = FormatMessage(format, arguments);
    WriteOut(message);
    if (m_debugMessages)
        m_lines.push_front(LogTimeStamp(std::time(nullptr)) + message);
    return m_debugMessages;
}

bool ErrorListPrintList(std::string_view format, FormatArguments arguments)
{
    if (CErrorList* list = CErrorList::GetInstance())
        return list->PrintList(format, arguments);
    if (format.data() != nullptr)
        WriteOut(FormatMessage(format, arguments));
    return false;
}
