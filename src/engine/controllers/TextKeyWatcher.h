#pragma once

#include <string>

/// Notices when a text track has come to another key. Two keys with the same text count as different.
class SkTextKeyWatcher {
public:
    /// Takes the very string that CSkAnimTrack::GetValueAt lends. True for the first key and for each change.
    bool Advance(const std::string& key)
    {
        if (&key == m_key && key == m_text)
            return false;
        m_key = &key;
        m_text = key;
        return true;
    }

    void Reset() { m_key = nullptr; }

private:
    const void* m_key = nullptr;
    std::string m_text; ///< Editing the track can put another key at the same address.
};
