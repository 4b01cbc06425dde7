// Saved jukeboxes and playlists from any bytes, read with no sound engine: the first byte
// picks the record (0 jukebox, 1 playlist); the rest is an object stream. A record that
// reads leaves playlists that name their jukebox or none, and saves again.
#include "audio/JukeBox.h"
#include "audio/Playlist.h"
#include "core/File.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Core::MemoryFile file(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        Core::SmartPointer<Kelvane::JukeBox> jukeBox;
        file >> jukeBox;
        if (jukeBox == nullptr) return 0;
        Kelvane::Playlist* current = jukeBox->GetCurrentPlaylist();
        FUZZ_CHECK(current == nullptr || current->GetJukeBox() == jukeBox.Get());
        FUZZ_CHECK(current == nullptr || jukeBox->HasPlaylist(current));
        FUZZ_CHECK(jukeBox->GetFadeTime() >= 0.0f);
        FUZZ_CHECK(jukeBox->GetTracks().empty());
        jukeBox->Update(0.016f);
        jukeBox->PlayTrack(0);
        jukeBox->StopMusic();
        Core::MemoryFile saved;
        saved.WriteObject(jukeBox.Get());
    } else {
        Core::SmartPointer<Kelvane::Playlist> playlist;
        file >> playlist;
        if (playlist == nullptr) return 0;
        // A playlist names only a jukebox that lists it; with no engine there are no
        // tracks to match entries against.
        FUZZ_CHECK(playlist->GetJukeBox() == nullptr || playlist->GetJukeBox()->HasPlaylist(playlist.Get()));
        FUZZ_CHECK(playlist->GetEntries().empty());
        Core::MemoryFile saved;
        saved.WriteObject(playlist.Get());
    }
    return 0;
}
