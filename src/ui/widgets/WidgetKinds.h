#pragma once

#include "ui/widgets/Types.h"

#include <string_view>

class CUi;
class CUiLayout;
class CXmlLayout;

/// All that the factory, the layout files and the scripts need to know of a kind of widget.
struct UiKindInfo {
    UiKind kind;
    const char* elementName;   ///< In layout files.
    const char* metatableName; ///< In the Lua registry.
    CUiLayout* (*create)(std::string_view name, CUiLayout* parent, CUi* ui) = nullptr;
    void (CUi::*apply)(CUiLayout& widget, const CXmlLayout& element) = nullptr;
};

/// Null for a number that is no kind.
const UiKindInfo* FindUiKind(UiKind kind);
/// By its element name, exactly. Null when there is none.
const UiKindInfo* FindUiKind(std::string_view elementName);
