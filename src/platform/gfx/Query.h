#pragma once

#include <cstdint>
#include <optional>

namespace platform::gfx {

enum class QueryKind : std::uint32_t {
    Event = 0,     ///< Tells when the device has finished all that came before End. Its result is 1.
    Occlusion = 1, ///< Counts the pixels drawn between Begin and End.
};

/// A question that the device answers once it has caught up. Main thread only.
class Query {
public:
    virtual ~Query() = default;

    /// Refused for an event query, and while another occlusion query is counting.
    virtual bool Begin() = 0;
    virtual bool End() = 0;

    /// Nothing before End, nor while the device is still busy unless `wait` is set.
    virtual std::optional<std::uint32_t> Result(bool wait) = 0;
};

} // namespace platform::gfx
