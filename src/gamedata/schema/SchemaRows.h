#pragma once

#include "gamedata/schema/GameObjDbStructEx.h"
#include "gamedata/schema/ObjDbSchema.h"

#include <type_traits>
#include <utility>

// How the schema tables of this folder are written. A row takes its name, offset and type from a member of the record,
// so that the two cannot disagree.

/// One field, or a run of numbered ones.
struct SchemaRow {
    static constexpr unsigned kEveryFile = ~0u;

    // Comes before its callers: clang evaluates a constant table's rows without a template that is defined later.
    template <class Value>
    constexpr SchemaRow With(Value SchemaRow::*member, Value value) const
    {
        SchemaRow row = *this;
        row.*member = value;
        return row;
    }

    /// For a field that the tools call something else. In a run, "%d" stands for the number, which otherwise comes
    /// last.
    constexpr SchemaRow Named(std::string_view text) const { return With(&SchemaRow::name, text); }
    constexpr SchemaRow Sized(int bytes) const { return With(&SchemaRow::size, bytes); }
    constexpr SchemaRow Flagged() const { return With(&SchemaRow::flag, 1); }
    /// Limits the row to some of the files that share its table.
    constexpr SchemaRow In(unsigned mask) const { return With(&SchemaRow::files, mask); }
    constexpr SchemaRow NumberedFromZero() const { return With(&SchemaRow::firstNumber, 0); }
    constexpr SchemaRow Count(int fields) const { return With(&SchemaRow::runLength, fields); }
    /// Leaves out the fields with lower numbers.
    constexpr SchemaRow From(int number) const { return With(&SchemaRow::skipped, number - firstNumber); }

    std::string_view name;
    int offset = 0;
    ObjDbFieldType type = ObjDbFieldType::Int;
    int runLength = 0; ///< 0 for a single field.
    int stride = 0;
    int size = 0;
    int firstNumber = 1;
    int skipped = 0;
    int flag = 0;
    unsigned files = kEveryFile;
};

template <class Member>
constexpr ObjDbFieldType FieldTypeOf()
{
    if constexpr (std::is_same_v<Member, std::int32_t> || std::is_enum_v<Member>)
        return ObjDbFieldType::Int;
    else if constexpr (std::is_same_v<Member, float>)
        return ObjDbFieldType::Float;
    else if constexpr (std::is_same_v<Member, ByteBool>)
        return ObjDbFieldType::ByteBool;
    else if constexpr (std::is_same_v<Member, LocalText>)
        return ObjDbFieldType::LocalText;
    else if constexpr (std::is_same_v<Member, CharArray<sizeof(Member)>> ||
                       std::is_same_v<std::remove_extent_t<Member>, std::int8_t>)
        return ObjDbFieldType::CharArray;
    else
        return ObjDbFieldType::Blob;
}

/// The row of a member, or of a run over the elements of `Array`. It is named after the last word of `path`.
template <class Member, class Array = void>
constexpr SchemaRow MakeSchemaRow(std::string_view path, std::size_t offset)
{
    SchemaRow row{path.substr(path.rfind('.') + 1), static_cast<int>(offset), FieldTypeOf<Member>()};
    if (row.type == ObjDbFieldType::Blob)
        row.size = sizeof(Member);
    if constexpr (std::is_array_v<Array>) {
        row.runLength = std::extent_v<Array>;
        row.stride = sizeof(std::remove_extent_t<Array>);
    }
    return row;
}

#define TYPE_AT(path) std::remove_cvref_t<decltype(std::declval<GameObjDbStructEx&>().path)>
#define RUN_AT(name, array, first)                                                                                     \
    MakeSchemaRow<TYPE_AT(first), TYPE_AT(array)>(name, offsetof(GameObjDbStructEx, first))

#define FIELD(path) MakeSchemaRow<TYPE_AT(path)>(#path, offsetof(GameObjDbStructEx, path))
/// The elements of an array.
#define ARRAY(array) RUN_AT(#array, array, array[0])
/// One member of each element.
#define RUN(array, member) RUN_AT(#member, array, array[0].member)
/// One column of an array of arrays.
#define COLUMN(array, column) RUN_AT(#array, array, array[0][column])

/// The zones in which the tools have placed an object.
inline constexpr SchemaRow kToolZones{.name = "Zone", .offset = 71472, .runLength = 3, .stride = 4};

/// The forms of the fields with which every schema starts.
enum class HeaderRun { Standard, WithZones, WithSizes };

/// The directory fields, the header run, and the rows that are in `file`.
ObjDbSchema BuildSchema(std::span<const SchemaRow> rows, HeaderRun header = HeaderRun::Standard,
                        unsigned file = SchemaRow::kEveryFile);
