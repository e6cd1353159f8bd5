#pragma once

#include "engine/gr2/Gr2TreeBuilder.h"

/// How a curve is stored. In a name, D is the dimension (a: any, n: normalised, I: how many independent components),
/// K the type of a knot and C that of a control value.
enum class Gr2CurveFormat : std::uint8_t {
    DaKeyframes32f,
    DaK32fC32f,
    DaIdentity,
    DaConstant32f,
    D3Constant32f,
    D4Constant32f,
    DaK16uC16u,
    DaK8uC8u,
    D4nK16uC15u,
    D4nK8uC7u,
    D3K16uC16u,
    D3K8uC8u,
    D9I1K16uC16u,
    D9I3K16uC16u,
    D9I1K8uC8u,
    D9I3K8uC8u,
    D3I1K32fC32f,
    D3I1K16uC16u,
    D3I1K8uC8u,
};
constexpr int kGr2CurveFormatCount = 19;

/// What a format has in common with the others of its family, and where it differs.
struct Gr2CurveCodec {
    enum class Family {
        Keyframes,
        Plain,
        Identity,
        Constant,
        Ranged,     ///< each stored component has a scale and an offset; of a matrix only the diagonal is stored
        Quaternion, ///< the three smallest components, each in a range from a table
        Line,       ///< one parameter along a line
    };

    std::string_view name;
    Family family;
    int dimension;     ///< 0 when the data says
    int storedPerKnot; ///< control values stored for each knot; 0 when that is the dimension
    int bits;          ///< of a stored knot or control value; 32 is a float

    bool IsPacked() const { return family >= Family::Ranged; }
    bool IsQuantised() const { return bits < 32; }
};

const Gr2CurveCodec& Gr2CodecOf(Gr2CurveFormat format);

/// A curve is an object with one variant member of this name, whose type depends on the format.
constexpr std::string_view kGr2CurveDataName = "CurveData";
const Gr2Type& Gr2CurveType();
const Gr2Type& Gr2CurveDataType(Gr2CurveFormat format);

/// The format whose data has this type.
std::optional<Gr2CurveFormat> Gr2FindCurveFormat(const Gr2Type* dataType);

/// Gives a curve new data, of which only the header is filled in.
Gr2Node Gr2NewCurveData(const Gr2Node& curve, Gr2CurveFormat format, int degree);
