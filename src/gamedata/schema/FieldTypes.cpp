#include "gamedata/schema/FieldTypes.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace {

/// The tools leave stale addresses in the text slots of a file. Those lie below 2 GB, so none passes for a handle.
constexpr std::uint32_t kFirstHandle = 0x80000000;

struct TextPool {
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::uint32_t> handles;
};

TextPool& Pool()
{
    static TextPool pool;
    return pool;
}

} // namespace

LocalText LocalText::Intern(std::string_view text)
{
    TextPool& pool = Pool();
    auto known = pool.handles.find(text);
    if (known == pool.handles.end()) {
        const std::uint32_t handle = kFirstHandle + static_cast<std::uint32_t>(pool.texts.size());
        known = pool.handles.emplace(pool.texts.emplace_back(text), handle).first;
    }
    LocalText result;
    result.m_handle = known->second;
    return result;
}

std::string_view LocalText::View() const
{
    const auto& texts = Pool().texts;
    const std::uint32_t index = m_handle - kFirstHandle;
    return index < texts.size() ? std::string_view(texts[index]) : "";
}
