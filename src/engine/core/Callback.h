#pragma once

#include <type_traits>

/// Calls a visitor or handler that answers whether to go on. One that returns nothing always goes on.
template <class Function, class... Arguments>
bool SkCallAndContinue(Function& function, Arguments&&... arguments)
{
    if constexpr (std::is_void_v<decltype(function(arguments...))>) {
        function(arguments...);
        return true;
    } else {
        return static_cast<bool>(function(arguments...));
    }
}
