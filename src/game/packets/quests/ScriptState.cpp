#include "game/packets/quests/ScriptState.h"

namespace script_state {

ScriptState& State()
{
    static ScriptState state;
    return state;
}

} // namespace script_state
