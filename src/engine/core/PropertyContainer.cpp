#include "engine/core/PropertyContainer.h"

bool CSkPropertyContainer::GetProperty(std::string_view name, SkPropertyValue& value) const
{
    const SkPropertyValue* found = m_values.Find(name);
    if (found)
        value = *found;
    return found != nullptr;
}

bool CSkPropertyContainer::SetProperty(std::string_view name, const SkPropertyValue& value)
{
    m_values.Set(name, value);
    return true;
}
