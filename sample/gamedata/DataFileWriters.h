#pragma once

#include "engine/core/ByteWriter.h"

#include <string>

class ObjDbSchema;

namespace sample {

/// Builds a .DB file. Calls can be chained.
class DbFileWriter {
public:
    explicit DbFileWriter(std::string_view information = "Sample data") : m_information(information) {}

    /// The bytes start with the id. The file's record size is that of the longest, and zeros fill the others up.
    DbFileWriter& AddRecord(ByteView record);
    /// Adds an entry to the trailer.
    DbFileWriter& AddField(std::string_view name, std::int32_t offset);
    DbFileWriter& AddFields(const ObjDbSchema& schema);

    ByteBuffer Build() const;

private:
    std::string m_information;
    std::vector<ByteBuffer> m_records;
    ByteWriter m_trailer;
};

/// Builds a string file. Calls can be chained.
class StringFileWriter {
public:
    /// The text is written as it is, with any escapes that it holds.
    StringFileWriter& Add(std::string_view key, std::string_view text);

    ByteBuffer Build() const { return {m_out.View().begin(), m_out.View().end()}; }

private:
    ByteWriter m_out;
};

} // namespace sample
