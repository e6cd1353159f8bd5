#pragma once

#include "platform/gfx/gl/RenderStates.h"

#include <string>

namespace platform::gfx {

/// The states of one texture stage, at first with the defaults of a later stage.
class StageStates : public StateTable<StageState, 33> {
public:
    StageStates();
};

/// What the texture stages compute, reduced so that settings with the same effect are equal and share a program.
class StageFormula {
public:
    /// The states of a device that was just reset.
    static std::array<StageStates, kTextureStages> DefaultStates();

    StageFormula() = default;

    /// Bit n of `texturedStages` says that sampler n has a 2D texture.
    StageFormula(const std::array<StageStates, kTextureStages>& stages, std::uint32_t texturedStages);

    /// A pixel program that does the same.
    std::string Source() const;

    bool operator==(const StageFormula&) const = default;

private:
    enum class Operation : std::uint8_t { Select, Modulate, BlendCurrentAlpha };
    enum class Operand : std::uint8_t { Current, Diffuse, Texture, White };

    /// As constructed it changes nothing.
    struct Term {
        Operation operation = Operation::Select;
        Operand first = Operand::Current;
        Operand second = Operand::Current;

        bool operator==(const Term&) const = default;
    };

    static Term Reduce(StageOp operation, Operand first, Operand second);
    static std::string Expression(const Term& term, std::uint32_t stage);

    std::array<Term, kTextureStages> m_color;
    std::array<Term, kTextureStages> m_alpha;
};

} // namespace platform::gfx
