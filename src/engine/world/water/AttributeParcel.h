#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

#include <span>
#include <vector>

/// A regular grid of values over a piece of the world, row after row along z. The `border` elements on every side lie
/// outside the area that it stands for.
template <class T>
class CSkMojo_AttributeParcel final : public ISkObject {
public:
    SK_CLASS_NAMED(CSkMojo_AttributeParcel, ISkObject, "CSkMojo_AttributeParcel");
    SK_CLONEABLE();

    CSkMojo_AttributeParcel() = default;
    /// Neither count may be negative.
    CSkMojo_AttributeParcel(std::int32_t width, std::int32_t rows, T value = {})
        : m_width(width), m_rows(rows), m_data(static_cast<std::size_t>(width) * rows, value)
    {}

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetRows() const { return m_rows; }
    std::span<T> GetData() { return m_data; }
    std::span<const T> GetData() const { return m_data; }

    /// Where the first element, border included, lies.
    const CSkVector3& GetOrigin() const { return m_origin; }
    void SetOrigin(const CSkVector3& origin) { m_origin = origin; }
    float GetSpacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    std::int32_t GetBorder() const { return m_border; }
    void SetBorder(std::int32_t border) { m_border = border; }

    /// Whether At reaches this many columns and rows.
    bool Covers(std::int64_t columns, std::int64_t rows) const
    {
        return m_border >= 0 && m_border + columns <= m_width && m_border + rows <= m_rows;
    }

    /// Counted from the first element within the border.
    T& At(std::int32_t column, std::int32_t row) { return m_data[IndexOf(column, row)]; }
    const T& At(std::int32_t column, std::int32_t row) const { return m_data[IndexOf(column, row)]; }

private:
    std::size_t IndexOf(std::int32_t column, std::int32_t row) const
    {
        return static_cast<std::size_t>(m_border + row) * m_width + m_border + column;
    }

    CSkVector3 m_origin;
    float m_spacing = 1.0f;
    std::int32_t m_border = 0;
    std::int32_t m_width = 0;
    std::int32_t m_rows = 0;
    std::vector<T> m_data;
};

template <class T>
void CSkMojo_AttributeParcel<T>::CopyTo(CSkMojo_AttributeParcel& copy)
{
    copy.m_origin = m_origin;
    copy.m_spacing = m_spacing;
    copy.m_border = m_border;
    copy.m_width = m_width;
    copy.m_rows = m_rows;
    copy.m_data = m_data;
}
