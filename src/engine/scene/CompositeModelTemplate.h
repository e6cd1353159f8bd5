#pragma once

#include "engine/core/Object.h"

#include <array>
#include <span>
#include <string>
#include <vector>

/// One slot of a body, such as its head or its torso.
struct SkCompositePart {
    std::int32_t id = 0;
    std::string name;
    std::array<std::int32_t, 4> values = {}; ///< Definitions hold them, and the engine only carries them along.
};

/// The parts that a kind of body is made of. Read on any thread, and shared by its composite models from then on.
class CSkCompositeModelTemplate : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkCompositeModelTemplate, ISkObject);

    /// A damaged chunk leaves the parts as they were.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    const std::string& GetDefinition() const { return m_definition; }
    /// Each line of exactly six words, between spaces, is a part: its id, its name and its four values.
    void SetDefinition(std::string_view text);

    std::span<const SkCompositePart> GetParts() const { return m_parts; }
    /// The place of the first part with that id.
    std::optional<std::size_t> FindPart(std::int32_t id) const;

    /// Bytes for the template's user, stored as they are: a paperdoll finds its assembly rule here.
    const std::string& GetExtraData() const { return m_extraData; }
    void SetExtraData(std::string_view bytes) { m_extraData = bytes; }

private:
    std::string m_definition;
    std::vector<SkCompositePart> m_parts;
    std::string m_extraData;
};
