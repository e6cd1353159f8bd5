#pragma once

#include "engine/core/Object.h"

#include <optional>
#include <string>

/// The base of the pieces of a template that are bound to one of its entities.
class CSkACT_Anchorable : public ISkObject {
public:
    SK_CLASS(CSkACT_Anchorable, ISkObject);
    SK_CLASS_GUID("EEE44F31-4A17-2D79-59BF-958A9BF7B16C");
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// The entity's path (see CSkACTNodeTable). An empty one is a path too: that of a root without a name.
    const std::optional<std::string>& GetAnchor() const { return m_anchor; }
    void SetAnchor(std::string_view path) { m_anchor = std::string(path); }
    void ClearAnchor() { m_anchor.reset(); }

private:
    std::optional<std::string> m_anchor;
};
