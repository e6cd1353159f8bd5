#pragma once

#include "engine/core/HashMap.h"
#include "engine/core/Object.h"

/// An object whose properties are kept in a hash map, and shallowly: a text or an object is borrowed, so it must
/// outlive its entry. They are neither cloned nor streamed.
class CSkPropertyContainer : public ISkObject {
public:
    SK_CLASS(CSkPropertyContainer, ISkObject);
    SK_CLASS_GUID("CD3D97E4-4EC9-78E2-97A3-980AEB1B4D98");

    bool GetProperty(std::string_view name, SkPropertyValue& value) const override;
    bool SetProperty(std::string_view name, const SkPropertyValue& value) override;

private:
    static constexpr std::size_t kBucketCount = 256;

    CSkHashMap<std::string, SkPropertyValue> m_values{kBucketCount};
};
