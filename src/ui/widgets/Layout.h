#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "ui/widgets/Types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CUi;
class CUiLayout;
struct lua_State;

/// Ties a point of a widget to a point of another.
struct UiAnchor {
    CUiLayout* relativeTo = nullptr; ///< Null is the parent.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    UiPoint point = UiPoint::None;         ///< None is the top-left corner.
    UiPoint relativePoint = UiPoint::None; ///< None is the same as `point`.
};

/// A pointer to a widget that turns null when the widget is destroyed. Whoever keeps a widget that is not its own, or
/// goes on using one after a script has run, holds it in one of these.
template <class Widget>
class UiWeak {
public:
    UiWeak() = default;
    UiWeak(Widget* widget) : m_cell(widget ? widget->m_cell : nullptr) {}

    Widget* Get() const { return m_cell ? static_cast<Widget*>(*m_cell) : nullptr; }
    operator Widget*() const { return Get(); }
    Widget* operator->() const { return Get(); }

private:
    std::shared_ptr<CUiLayout*> m_cell;
};

/// What will delete a widget: a frame, or a UiOwned. Scripts hand widgets about freely, so each knows its one holder.
class IUiHolder {
public:
    /// The widget has gone to another holder, or is being destroyed.
    virtual void LetGo(CUiLayout& widget) = 0;

protected:
    ~IUiHolder() = default;
};

/// The base of every widget: its name, its colour, and the anchors that place it. Main thread only.
///
/// Sizes are in the widget's own units; positions and "real" sizes are on the screen, with every scale applied. A
/// widget that is made under a frame belongs to that frame until it is handed to another holder, and may be deleted
/// earlier.
class CUiLayout {
public:
    /// A name that is taken gets a number appended. Any of the three may be missing.
    CUiLayout(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind = UiKind::Layout);
    virtual ~CUiLayout();
    CUiLayout(const CUiLayout&) = delete;
    CUiLayout& operator=(const CUiLayout&) = delete;

    /// The living widget at an address that came from a script, or null.
    static CUiLayout* FromAddress(const void* address);

    virtual void Update(float /*seconds*/) {}
    virtual void Render(float /*parentAlpha*/) {}

    UiKind GetKind() const { return m_kind; }
    bool IsFrame() const { return m_kind >= UiKind::Frame; }
    /// Empty when it has none.
    const std::string& GetName() const { return m_name; }
    CUiLayout* GetParent() const { return m_parent; }
    CUi* GetUi() const { return m_ui; }
    lua_State* GetLuaState() const;
    /// The state whose registry holds the widget's table, or null while it has none.
    lua_State* GetTableState() const { return m_tableState; }
    CUiLayout* FindObject(std::string_view name) const;
    /// Puts the parent's name in place of a leading "$parent".
    std::string ResolveName(std::string_view name) const;

    /// Takes the widget from its present holder. With null, deleting it is up to the caller.
    void HandTo(IUiHolder* holder);
    IUiHolder* GetHolder() const { return m_holder; }

    virtual void SetVisible(bool visible) { m_visible = visible; }
    /// Only frames look at their parents.
    virtual bool IsVisible(bool /*checkParents*/ = false) const { return m_visible; }

    void SetScale(float scale);
    float GetScale() const { return m_scale; }
    /// Times every ancestor's.
    float GetRealScale() const;

    virtual void SetSize(float width, float height, bool updateLayout = true);
    CSkVector2 GetSize() const { return m_size; }
    CSkVector2 GetRealSize() const { return m_size * GetRealScale(); }
    void SetWidth(float width) { SetSize(width, m_size.y); }
    float GetWidth() const { return m_size.x; }
    void SetHeight(float height) { SetSize(m_size.x, height); }
    float GetHeight() const { return m_size.y; }
    /// The size that is asked for. With 0 by 0 the widget follows its parent's.
    virtual void SetBaseSize(float width, float height);
    CSkVector2 GetBaseSize() const { return m_baseSize; }
    /// Drags that corner or edge.
    void SizeByPoint(UiPoint point, float dx, float dy);

    /// Holds until the widget is next laid out.
    void SetPos(float x, float y);
    /// Before scrolling; so is GetCenter.
    CSkVector2 GetPos() const { return m_position; }
    CSkVector2 GetCenter() const { return m_position + GetRealSize() * 0.5f; }
    CSkVector2 GetScreenPos() const;
    SkRect GetRect(bool scrolled) const;
    CSkVector2 GetPointPos(UiPoint point, float offsetX, float offsetY) const;

    /// Adds an anchor. The first places the widget, the second may size it, and later ones are only kept.
    void SetAnchor(UiAnchor anchor);
    void ClearAllAnchors();
    std::size_t GetAnchorCount() const { return m_anchors.size(); }
    /// Null past the last.
    const UiAnchor* GetAnchor(std::size_t index) const;
    /// What the first anchor refers to, or else the parent.
    CUiLayout* GetRelativeTo() const;
    /// Shifts every anchor.
    void Moving(float dx, float dy);
    /// Places the widget by its anchors, and then all that are anchored to it.
    void UpdateLayout();
    /// Where a widget at `position` stands wholly on the screen, its top left in sight: tooltips are kept so.
    CSkVector2 KeptOnScreen(CSkVector2 position) const;

    virtual void SetColor(float red, float green, float blue);
    const UiColor& GetColor() const { return m_color; }
    virtual void SetAlpha(float alpha);
    float GetAlpha() const { return m_color.alpha; }

    /// The widget whose scroll offset moves this one.
    virtual void SetScrollParent(CUiLayout* scrollParent);
    CUiLayout* GetScrollParent() const { return m_scrollParent; }
    void SetScrollOffset(float x, float y) { m_scrollOffset = {x, y}; }
    CSkVector2 GetScrollOffset() const { return m_scrollOffset; }

    /// An estimate in bytes, for the debug displays.
    virtual std::size_t GetMemorySize() const;
    /// Gives the table on top of the stack the metatable of the widget's kind. False when that is no table.
    bool SetLuaMetatable(lua_State* lua) const;

protected:
    /// Follows the parent's size if the base size asks for that.
    virtual void UpdateBaseSize();
    /// The first step of a destructor: pointers to the widget read null, and its holder lets go of it.
    void BeginDestruction();

    CSkVector2 m_baseSize{-1.0f, -1.0f};
    CSkVector2 m_size;

private:
    friend class CUi;
    template <class>
    friend class UiWeak;

    /// Those of the interface that still live, wherever they are held.
    static std::vector<CUiLayout*> LiveWidgetsOf(const CUi& ui);

    void SizeBetween(const UiAnchor& first, const UiAnchor& second);
    CSkVector2 PositionByAnchors() const;
    CUiLayout* TargetOf(const UiAnchor& anchor) const;
    void UpdateDependents();
    void AddDependent(CUiLayout& widget);
    void RemoveDependent(const CUiLayout& widget);
    void OnAnchorTargetDestroyed(const CUiLayout& target);

    const std::shared_ptr<CUiLayout*> m_cell; ///< What every UiWeak of this widget reads.
    const std::uint64_t m_serialNumber;
    const UiKind m_kind;
    CUi* m_ui;
    lua_State* m_tableState = nullptr;
    std::string m_name;
    UiWeak<CUiLayout> m_parent;
    IUiHolder* m_holder = nullptr;
    bool m_visible = true;
    bool m_updatingDependents = false;

    std::vector<UiAnchor> m_anchors;
    std::map<std::uint64_t, CUiLayout*> m_dependents; ///< Those anchored to this one, by serial number.
    CSkVector2 m_position;
    float m_scale = 1.0f;
    UiColor m_color;
    UiWeak<CUiLayout> m_scrollParent;
    CSkVector2 m_scrollOffset;
};

/// Owns one part of a widget, such as a button's texture. It turns null when the part is given to someone else.
template <class Widget>
class UiOwned final : private IUiHolder {
public:
    UiOwned() = default;
    ~UiOwned() { Reset(); }
    UiOwned(const UiOwned&) = delete;
    UiOwned& operator=(const UiOwned&) = delete;

    /// Takes the widget from its holder, and destroys the one that was here. The same widget again changes nothing.
    void Reset(Widget* widget = nullptr)
    {
        if (widget == m_widget)
            return;
        CUiLayout* const previous = m_widget;
        if (previous)
            previous->HandTo(nullptr);
        m_widget = widget;
        if (m_widget)
            m_widget->HandTo(this);
        delete previous;
    }

    Widget* Get() const { return static_cast<Widget*>(m_widget); }
    operator Widget*() const { return Get(); }
    Widget* operator->() const { return Get(); }

private:
    void LetGo(CUiLayout&) override { m_widget = nullptr; }

    CUiLayout* m_widget = nullptr;
};
