#include "sample/webrender/RendererOptions.h"

#include <charconv>
#include <cstdlib>

namespace sample::webrender {

namespace {

template <class T>
std::optional<T> Decimal(std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool IsHexNumber(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace

std::string PipePath(std::string_view name)
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    const char* temporaryFolder = std::getenv("TMPDIR");
    std::string path = runtimeFolder && *runtimeFolder              ? runtimeFolder
                       : temporaryFolder && *temporaryFolder == '/' ? temporaryFolder
                                                                    : "/tmp";
    return path.append("/").append(name);
}

std::string RendererOptions::PipeName() const
{
    return "ZANT_WEBBROWSER_PIPE_" + std::to_string(clientProcess) + "_" + connection;
}

std::optional<RendererOptions> ParseOptions(const std::vector<std::string_view>& words, std::string& why)
{
    RendererOptions options;
    bool seen[4]{};
    if (words.size() % 2 != 0) {
        why = "every option needs a value";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::string_view option = words[i];
        const std::string_view value = words[i + 1];
        int which = -1;
        if (option == "-pid") {
            const auto pid = Decimal<int>(value);
            if (!pid || *pid <= 0) {
                why = "-pid needs a process id";
                return std::nullopt;
            }
            options.clientProcess = *pid;
            which = 0;
        } else if (option == "-cid") {
            const std::size_t cut = value.find('_');
            if (cut == std::string_view::npos || !IsHexNumber(value.substr(0, cut)) ||
                !IsHexNumber(value.substr(cut + 1))) {
                why = "-cid needs two hexadecimal numbers joined by _";
                return std::nullopt;
            }
            options.connection = value;
            which = 1;
        } else if (option == "-w" || option == "-h") {
            const auto side = Decimal<std::int32_t>(value);
            if (!side || *side < 1 || *side > kLargestSide) {
                why = std::string(option) + " needs a size from 1 to " + std::to_string(kLargestSide);
                return std::nullopt;
            }
            (option == "-w" ? options.width : options.height) = *side;
            which = option == "-w" ? 2 : 3;
        } else {
            why = "unknown option " + std::string(option);
            return std::nullopt;
        }
        if (seen[which]) {
            why = std::string(option) + " given twice";
            return std::nullopt;
        }
        seen[which] = true;
    }
    for (const bool was : seen)
        if (!was) {
            why = "-pid, -cid, -w and -h are all needed";
            return std::nullopt;
        }
    return options;
}

} // namespace sample::webrender
