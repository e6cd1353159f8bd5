#pragma once

namespace sample {

class GameDataSet;

/// The quests beyond the first, the NPCs that give them or talk through the server, the herb patch and the words of
/// the quest log, the quest detail and the speak frame. After the NPCs and the items are in the set.
void AddQuestsAndTalk(GameDataSet& data);

} // namespace sample
