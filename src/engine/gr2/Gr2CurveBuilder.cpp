#include "engine/gr2/Gr2CurveBuilder.h"

#include "engine/gr2/Gr2Log.h"

using enum Gr2CurveCodec::Family;

Gr2CurveBuilder BeginCurve(const Gr2Type& dataType, int degree, int dimension, int knotCount)
{
    const auto format = Gr2FindCurveFormat(&dataType);
    if (!format)
        Gr2Log("Invalid format specified for a granny_curve2 - creating this curve will fail");
    return {format, degree, dimension, knotCount, {}, {}, nullptr};
}

Gr2CurveBuilder BeginCurveCopy(const Gr2Curve& source)
{
    const int knotCount = source.KnotCount();
    return {source.Format(), source.Degree(), knotCount != 0 ? source.Dimension() : 0, knotCount, {}, {}, &source};
}

std::size_t ResultingSize(const Gr2CurveBuilder& builder)
{
    if (!builder.format) {
        Gr2Log("Invalid format specified for a granny_curve2 - returning size of 0");
        return 0;
    }

    const Gr2CurveCodec& codec = Gr2CodecOf(*builder.format);
    const std::size_t object = Gr2TypeSize(&Gr2CurveDataType(*builder.format));
    const std::size_t knots = builder.knotCount;
    const std::size_t dimension = builder.dimension;
    const std::size_t variableDimension = codec.dimension == 0 ? dimension : 0;
    const std::size_t knotsAndControls = knots * (1 + codec.storedPerKnot + variableDimension) * codec.bits / 8;
    switch (codec.family) {
    case Identity: return object;
    case Constant: return object + variableDimension * sizeof(float);
    case Keyframes: return object + knots * dimension * sizeof(float);
    case Plain: return object + knotsAndControls;
    default: return object + 2 * variableDimension * sizeof(float) + knotsAndControls;
    }
}

std::optional<Gr2Curve> EndCurve(const Gr2CurveBuilder& builder)
{
    if (!builder.format) {
        Gr2Log("Invalid format specified for a granny_curve2 - returning NULL");
        return std::nullopt;
    }
    if (builder.source)
        return *builder.source;
    if (builder.controlValues.empty() && builder.knotCount != 0) {
        Gr2Log("Need either a source curve to copy, or both knot and control arrays - returning NULL");
        return std::nullopt;
    }

    static constexpr float kTimeZero[] = {0};
    std::span<const float> knots = builder.knotTimes;
    if (knots.empty() && !builder.controlValues.empty()) {
        const bool keyframes = builder.format == Gr2CurveFormat::DaKeyframes32f && builder.degree == 0;
        if (builder.knotCount != 1 && !keyframes) {
            Gr2Log("Unknown curve type - returning NULL");
            return std::nullopt;
        }
        knots = kTimeZero;
    }
    return Gr2Curve::Encode(*builder.format, builder.degree, builder.dimension, knots, builder.controlValues);
}

bool EndCurveInPlace(const Gr2CurveBuilder& builder, const Gr2Node& curve)
{
    const auto made = EndCurve(builder);
    if (made)
        made->Write(curve);
    return made.has_value();
}
