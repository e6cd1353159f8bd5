#include "gamedata/schema/SchemaRows.h"

#include "util/Format.h"

namespace {

void AddRow(ObjDbSchema& schema, const SchemaRow& row)
{
    if (row.runLength == 0) {
        schema.AddField(row.name, row.offset, row.type, row.size, 1, row.flag);
        return;
    }
    std::string pattern(row.name);
    if (pattern.find("%d") == std::string::npos)
        pattern += "%d";
    for (int i = row.skipped; i < row.runLength; ++i)
        schema.AddField(FormatText(pattern, row.firstNumber + i), row.offset + i * row.stride, row.type, row.size, 1,
                        row.flag);
}

void AddHeaderRun(ObjDbSchema& schema, HeaderRun form)
{
    const int toolTextSize = form == HeaderRun::WithSizes ? 32 : 0;
    const int slotSize = form == HeaderRun::WithSizes ? sizeof(LocalText) : 0;

    schema.AddField("IsLock", 71340, ObjDbFieldType::Bool, 0, 1, 1);
    schema.AddField("LastModifyDate", 71344, ObjDbFieldType::DateText, toolTextSize);
    schema.AddField("LastModifyAccount", 71376, ObjDbFieldType::CharArray, toolTextSize);
    schema.AddField("DataGroup", 71440, ObjDbFieldType::CharArray, toolTextSize);
    schema.AddField("LockAccount", 71408, ObjDbFieldType::CharArray, toolTextSize, 1, 1);
    schema.AddField("ProcRate", 71484, ObjDbFieldType::Int);
    AddRow(schema, FIELD(OutputLanguage));
    if (form == HeaderRun::WithZones)
        AddRow(schema, kToolZones);
    AddRow(schema, FIELD(GUID).Flagged());
    AddRow(schema, FIELD(Name).Sized(slotSize));
    AddRow(schema, FIELD(Name_Plural));
    AddRow(schema, FIELD(ImageID));
    AddRow(schema, FIELD(Note).Sized(slotSize));
    AddRow(schema, FIELD(ShortNote).Sized(slotSize));
}

} // namespace

ObjDbSchema BuildSchema(std::span<const SchemaRow> rows, HeaderRun header, unsigned file)
{
    ObjDbSchema schema;
    ObjDbSchema::AddDirFields(0, schema);
    AddHeaderRun(schema, header);
    for (const SchemaRow& row : rows) {
        if (row.files & file)
            AddRow(schema, row);
    }
    return schema;
}
