#pragma once

#include "engine/scene/EntityContainer.h"

#include <string>

/// A transform that groups its children.
class CSkFrame : public CSkEntity_Container_Impl {
public:
    SK_STREAMED_CLASS(CSkFrame, CSkEntity_Container_Impl);
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
};

/// A named attach point, under which weapons and effects are hung. A skeleton moves its link frames with its bones.
class CSkLinkFrame : public CSkEntity_Container_Impl {
public:
    SK_STREAMED_CLASS(CSkLinkFrame, CSkEntity_Container_Impl);
    SK_CLONEABLE();

    CSkLinkFrame() = default;
    explicit CSkLinkFrame(std::string_view linkName) { SetLinkName(linkName); }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    const std::string& GetLinkName() const { return m_linkName; }
    /// It becomes the object name too.
    void SetLinkName(std::string_view name);

private:
    std::string m_linkName;
};
