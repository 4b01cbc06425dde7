// A named, ordered list of a jukebox's tracks, each with its repeat count and its
// played mark for the current pass.
#pragma once

#include "core/Object.h"
#include "core/String.h"

#include <vector>

class SoundData;

namespace Kelvane {

class JukeBox;

class Playlist : public Core::Object {
    CORE_DECLARE_CLASS(Playlist)

public:
    struct Entry {
        Core::String path;
        SoundData* sound = nullptr;  // one of the jukebox's tracks, not owned
        int repeatCount = 0;         // extra plays before the playlist moves on
        bool played = false;
    };

    Playlist() = default;
    Playlist(const Core::String& name, JukeBox* jukeBox) : m_Name(name), m_JukeBox(jukeBox) {}

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    bool AllPlayed() const;
    void ClearPlayed();

    const Core::String& GetName() const { return m_Name; }
    JukeBox* GetJukeBox() const { return m_JukeBox; }
    void SetJukeBox(JukeBox* jukeBox) { m_JukeBox = jukeBox; }
    std::vector<Entry>& GetEntries() { return m_Entries; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // Appends an entry for the owner's first track of that path; false when it has none.
    bool AddEntry(const Core::String& path, int repeatCount);

private:
    bool AddEntryOf(const JukeBox* jukeBox, const Core::String& path, int repeatCount);

    std::vector<Entry> m_Entries;
    Core::String m_Name;
    JukeBox* m_JukeBox = nullptr;
};

} // namespace Kelvane
