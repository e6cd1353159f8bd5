#include "platform/gfx/gl/TextureStages.h"

namespace platform::gfx {

StageStates::StageStates()
    : StateTable({
          {StageState::ColorOp, StageOp::Disable},
          {StageState::ColorArg1, StageArg::Texture},
          {StageState::ColorArg2, StageArg::Current},
          {StageState::AlphaOp, StageOp::Disable},
          {StageState::AlphaArg1, StageArg::Texture},
          {StageState::AlphaArg2, StageArg::Current},
      })
{}

std::array<StageStates, kTextureStages> StageFormula::DefaultStates()
{
    std::array<StageStates, kTextureStages> stages;
    stages[0].Set(StageState::ColorOp, StageOp::Modulate);
    stages[0].Set(StageState::AlphaOp, StageOp::SelectArg1);
    return stages;
}

StageFormula::StageFormula(const std::array<StageStates, kTextureStages>& stages, std::uint32_t texturedStages)
{
    for (std::uint32_t index = 0; index < kTextureStages; ++index) {
        const StageStates& stage = stages[index];
        if (stage.As<StageOp>(StageState::ColorOp) == StageOp::Disable)
            break;

        const auto operand = [&](StageState argument) {
            switch (stage.As<StageArg>(argument)) {
            case StageArg::Texture: return texturedStages >> index & 1 ? Operand::Texture : Operand::White;
            case StageArg::Diffuse: return index == 0 ? Operand::Current : Operand::Diffuse;
            default: return Operand::Current;
            }
        };
        m_color[index] = Reduce(stage.As<StageOp>(StageState::ColorOp), operand(StageState::ColorArg1),
                                operand(StageState::ColorArg2));
        m_alpha[index] = Reduce(stage.As<StageOp>(StageState::AlphaOp), operand(StageState::AlphaArg1),
                                operand(StageState::AlphaArg2));
    }
}

StageFormula::Term StageFormula::Reduce(StageOp operation, Operand first, Operand second)
{
    switch (operation) {
    case StageOp::SelectArg1: return {Operation::Select, first};
    case StageOp::SelectArg2: return {Operation::Select, second};
    case StageOp::Modulate: return {Operation::Modulate, first, second};
    case StageOp::BlendCurrentAlpha: return {Operation::BlendCurrentAlpha, first, second};
    default: return {};
    }
}

std::string StageFormula::Expression(const Term& term, std::uint32_t stage)
{
    const auto name = [stage](Operand operand) -> std::string {
        switch (operand) {
        case Operand::Diffuse: return "inColor0";
        case Operand::Texture: return "texel" + std::to_string(stage);
        case Operand::White: return "vec4(1.0)";
        default: return "outColor";
        }
    };
    switch (term.operation) {
    case Operation::Modulate: return '(' + name(term.first) + " * " + name(term.second) + ')';
    case Operation::BlendCurrentAlpha: return "mix(" + name(term.second) + ", " + name(term.first) + ", outColor.a)";
    default: return name(term.first);
    }
}

std::string StageFormula::Source() const
{
    std::string source = "void main()\n{\n    outColor = inColor0;\n";
    for (std::uint32_t stage = 0; stage < kTextureStages; ++stage) {
        // The compiler drops a sample that no term uses.
        const std::string n = std::to_string(stage);
        source += "    vec4 texel" + n + " = texture(sampler" + n + ", inTexCoord" + n + ".xy);\n";
        source += "    outColor = vec4(" + Expression(m_color[stage], stage) + ".rgb, " +
                  Expression(m_alpha[stage], stage) + ".a);\n";
    }
    return source + "}\n";
}

} // namespace platform::gfx
