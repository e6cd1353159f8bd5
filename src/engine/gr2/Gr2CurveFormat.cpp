#include "engine/gr2/Gr2CurveFormat.h"

using enum Gr2MemberType;
using enum Gr2CurveCodec::Family;

namespace {

constexpr Gr2CurveCodec kCodecs[kGr2CurveFormatCount] = {
    {"DaKeyframes32f", Keyframes, 0, 0, 32}, {"DaK32fC32f", Plain, 0, 0, 32},
    {"DaIdentity", Identity, 0, 0, 32},      {"DaConstant32f", Constant, 0, 0, 32},
    {"D3Constant32f", Constant, 3, 3, 32},   {"D4Constant32f", Constant, 4, 4, 32},
    {"DaK16uC16u", Ranged, 0, 0, 16},        {"DaK8uC8u", Ranged, 0, 0, 8},
    {"D4nK16uC15u", Quaternion, 4, 3, 16},   {"D4nK8uC7u", Quaternion, 4, 3, 8},
    {"D3K16uC16u", Ranged, 3, 3, 16},        {"D3K8uC8u", Ranged, 3, 3, 8},
    {"D9I1K16uC16u", Ranged, 9, 1, 16},      {"D9I3K16uC16u", Ranged, 9, 3, 16},
    {"D9I1K8uC8u", Ranged, 9, 1, 8},         {"D9I3K8uC8u", Ranged, 9, 3, 8},
    {"D3I1K32fC32f", Line, 3, 1, 32},        {"D3I1K16uC16u", Line, 3, 1, 16},
    {"D3I1K8uC8u", Line, 3, 1, 8},
};

Gr2TypeMember ArrayOf(int bits, const char* name)
{
    static const Gr2Type real32({{Real32Member, "Real32"}});
    static const Gr2Type uint16({{UInt16Member, "UInt16"}});
    static const Gr2Type uint8({{UInt8Member, "UInt8"}});
    return {ReferenceToArrayMember, name, bits == 32 ? &real32 : bits == 16 ? &uint16 : &uint8};
}

std::vector<Gr2TypeMember> FieldsOf(const Gr2CurveCodec& codec)
{
    const Gr2TypeMember padding{Int16Member, "Padding"};
    const Gr2TypeMember dimension{Int16Member, "Dimension"};
    const Gr2TypeMember knotScale{UInt16Member, codec.IsQuantised() ? "OneOverKnotScaleTrunc" : "Padding"};
    const Gr2TypeMember packed = ArrayOf(codec.bits, "KnotsControls");

    switch (codec.family) {
    case Keyframes: return {dimension, ArrayOf(32, "Controls")};
    case Plain: return {padding, ArrayOf(32, "Knots"), ArrayOf(32, "Controls")};
    case Identity: return {dimension};
    case Constant:
        if (codec.dimension == 0)
            return {padding, ArrayOf(32, "Controls")};
        return {padding, {Real32Member, "Controls", nullptr, codec.dimension}};
    case Quaternion: return {{UInt16Member, "ScaleOffsetTableEntries"}, {Real32Member, "OneOverKnotScale"}, packed};
    case Ranged:
        if (codec.dimension == 0)
            return {knotScale, ArrayOf(32, "ControlScaleOffsets"), packed};
        if (codec.storedPerKnot == 1)
            return {knotScale, {Real32Member, "ControlScale"}, {Real32Member, "ControlOffset"}, packed};
        break;
    case Line: break;
    }
    return {
        knotScale, {Real32Member, "ControlScales", nullptr, 3}, {Real32Member, "ControlOffsets", nullptr, 3}, packed};
}

} // namespace

const Gr2CurveCodec& Gr2CodecOf(Gr2CurveFormat format)
{
    return kCodecs[static_cast<int>(format)];
}

const Gr2Type& Gr2CurveType()
{
    static const Gr2Type type({{VariantReferenceMember, std::string(kGr2CurveDataName)}});
    return type;
}

const Gr2Type& Gr2CurveDataType(Gr2CurveFormat format)
{
    static const Gr2Type header({{UInt8Member, "Format"}, {UInt8Member, "Degree"}});
    static const std::vector<Gr2Type> types = [] {
        std::vector<Gr2Type> all;
        for (const Gr2CurveCodec& codec : kCodecs) {
            // The header's name is all that tells some formats' types apart.
            std::vector<Gr2TypeMember> members = FieldsOf(codec);
            members.insert(members.begin(), {InlineMember, "CurveDataHeader_" + std::string(codec.name), &header});
            all.emplace_back(std::move(members));
        }
        return all;
    }();
    return types[static_cast<int>(format)];
}

std::optional<Gr2CurveFormat> Gr2FindCurveFormat(const Gr2Type* dataType)
{
    for (int index = 0; index < kGr2CurveFormatCount; ++index) {
        const auto format = static_cast<Gr2CurveFormat>(index);
        if (Gr2TypesMatch(dataType, &Gr2CurveDataType(format), Gr2NamesEqualExactly))
            return format;
    }
    return std::nullopt;
}

Gr2Node Gr2NewCurveData(const Gr2Node& curve, Gr2CurveFormat format, int degree)
{
    const Gr2Type& type = Gr2CurveDataType(format);
    const Gr2Node data = curve.NewVariant(kGr2CurveDataName, type);
    data.Inline(type.Members()[0].name).SetInteger("Format", static_cast<int>(format)).SetInteger("Degree", degree);
    return data;
}
