// The jukebox: track loading, playlists, the per-frame step with repeats, shuffle and
// cross-fades, and its saved record.
#include "audio/JukeBox.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"

#include "core/File.h"
#include "core/PathName.h"
#include "core/Random.h"

#include <cmath>
#include <limits>

namespace Kelvane {

// Plays one playlist entry at a time through engine sources, which are held as ids and looked up
// again on each use. PlayTrack and Advance both go through StartEntry, which creates the current
// source at gain 0 and sets its fade-in rate. Update must run each frame: it detects repeats, the
// end of a track and the cross-fade point, and Fade moves the gains of the current and the
// fading-out source. The played marks on the entries steer shuffle and decide when a round is
// over. Loading restores tracks first, then playlists, then the playback settings, because each
// step relies on the one before.
CORE_IMPLEMENT_CLASS(Kelvane::Playlist, "Kelvane::Playlist")
CORE_IMPLEMENT_CLASS(Kelvane::JukeBox, "Kelvane::JukeBox")

namespace {

// Gain per second that takes `gain` to silence over `time` seconds. No time left (a fade
// time of 0, a track already past its end) drops the source at the next step.
float FadeOutRate(float gain, float time) {
    // Written as a negated test so that NaN lands here along with zero and negative times.
    // Otherwise a gain of 0.8 over 2 seconds gives -0.4 per second.
    if (!(time > 0.0f)) return -std::numeric_limits<float>::infinity();
    return -gain / time;
}

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The part of a track path that is saved: from the resources directory on.
Core::String SavedTrackPath(const Core::String& path) {
    // The leading backslash is kept, because Load appends the result to a directory that has no
    // trailing separator: "C:\Game\resources\a.ogg" is saved as "\resources\a.ogg". A path with
    // neither spelling yields an empty string.
    std::size_t at = path.find("\\resources");
    if (at == Core::String::npos) at = path.find("\\Resources");
    if (at == Core::String::npos) return Core::String();
    return Core::String(path.substr(at));
}

} // namespace

// ---- Playlist ------------------------------------------------------------------------------

bool Playlist::AllPlayed() const {
    // An empty playlist counts as all played, so callers that go on to pick an entry test for
    // emptiness first.
    for (const Entry& entry : m_Entries) {
        if (!entry.played) return false;
    }
    return true;
}

void Playlist::ClearPlayed() {
    for (Entry& entry : m_Entries) entry.played = false;
}

bool Playlist::AddEntry(const Core::String& path, int repeatCount) { return AddEntryOf(m_JukeBox, path, repeatCount); }

// Takes the first loaded track whose path matches exactly, and adds nothing when there is none.
// The entry only borrows the track's pointer, which CheckTracks clears later if the engine
// releases its sounds. The repeat count means extra plays: 2 gives three plays in all, and a
// negative count is stored as 0.
bool Playlist::AddEntryOf(const JukeBox* jukeBox, const Core::String& path, int repeatCount) {
    if (jukeBox == nullptr) return false;
    for (SoundData* track : jukeBox->GetTracks()) {
        if (track->GetPath() == path) {
            Entry entry;
            entry.path = path;
            entry.sound = track;
            entry.repeatCount = repeatCount < 0 ? 0 : repeatCount;
            m_Entries.push_back(entry);
            return true;
        }
    }
    return false;
}

// Load reads these fields in the same order. The sound pointers and played marks are not written:
// the pointers are found again by path, and a loaded entry starts from the defaults.
void Playlist::Save(Core::File& file) {
    file << m_Name;
    file.WriteObject(m_JukeBox);
    file.WriteInt32(static_cast<std::int32_t>(m_Entries.size()));
    for (const Entry& entry : m_Entries) {
        file << entry.path;
        file.WriteInt32(entry.repeatCount);
    }
}

void Playlist::Load(Core::File& file) {
    m_Entries.clear();
    file >> m_Name;
    Core::Object* owner = file.ReadObject();
    // An object of another type gives null here. The entries are then still read, to keep the
    // stream in step, but none is added.
    JukeBox* jukeBox = dynamic_cast<JukeBox*>(owner);
    std::int32_t count = 0;
    // Each entry takes at least a length and a repeat count.
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesLeft() / 8) {
        file.SetFailed();
        return;
    }
    // The owner read here only matches the entries: the playlist belongs to the jukebox
    // that lists it (which sets itself), since an owner that only the stream holds would
    // be freed with the stream.
    for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
        Core::String path;
        std::int32_t repeat = 0;
        file >> path;
        if (!file.ReadInt32(repeat)) break;
        // The path is matched against the tracks the owner holds at this moment, so the owner must
        // have loaded its tracks before its playlists are read.
        if (jukeBox != nullptr) AddEntryOf(jukeBox, path, repeat);
    }
}

// ---- JukeBox: life and tracks -------------------------------------------------------------

JukeBox::~JukeBox() {
    // Nothing steps a fade once the jukebox is gone: its music ends with it.
    DestroySource(m_FadeOutSource);
    DestroySource(m_CurrentSource);
    // A playlist can outlive the jukebox through another smart pointer, so its back pointer is
    // cleared, but only while it still names this jukebox.
    for (auto& playlist : m_Playlists) {
        if (playlist->GetJukeBox() == this) playlist->SetJukeBox(nullptr);
    }
}

// Asked afresh on each call, so the jukebox follows a host or engine that is replaced or removed.
// Callers must handle null.
SoundEngine* JukeBox::Engine() {
    JukeBoxHost* host = GetJukeBoxHost();
    return host != nullptr ? host->GetSoundEngine() : nullptr;
}

void JukeBox::CheckTracks() {
    SoundEngine* engine = Engine();
    if (m_Tracks.empty()) return;
    // The track pointers are valid only for the engine and release count they were loaded under.
    // Tracks loaded at count 3 are forgotten once the engine reports 4. The entries keep their
    // paths and repeat counts but lose their sounds, and only LoadTracks fills m_Tracks again.
    if (engine == m_TrackEngine && engine != nullptr && engine->GetReleaseCount() == m_TrackGeneration) return;
    m_Tracks.clear();
    for (auto& playlist : m_Playlists) {
        for (Playlist::Entry& entry : playlist->GetEntries()) entry.sound = nullptr;
    }
}

void JukeBox::LoadTracks(const std::vector<Core::String>& paths) {
    SoundEngine* engine = Engine();
    m_Tracks.clear();
    // Remembered even when null, for the comparison in CheckTracks.
    m_TrackEngine = engine;
    m_TrackGeneration = engine != nullptr ? engine->GetReleaseCount() : 0;
    for (const Core::String& path : paths) {
        if (engine == nullptr) break;
        SoundData* sound = engine->LoadSoundAuto(path.c_str(), kStreamThreshold);
        if (sound == nullptr) continue;
        // A streamed track is played again and again by new sources: it stays loaded.
        sound->SetFreedWithSource(false);
        m_Tracks.push_back(sound);
    }
    // Must be null before AddPlaylist, which makes the new playlist current only when there is no
    // current one.
    m_CurrentPlaylist = nullptr;
    m_CurrentTrack = -1;
    m_RepeatCounter = 0;
    Playlist* playlist = AddPlaylist(kDefaultPlaylist);
    // Entries are matched against the tracks just loaded, so a path that failed to load gets no
    // entry, and later entries move up by one index.
    for (const Core::String& path : paths) playlist->AddEntry(path, 0);
    // Every playback setting returns to its default from here on, so a caller restoring saved
    // values has to do so after this method.
    m_MusicVolume = 1.0f;
    m_FadeTime = 0.0f;
    m_FadeInRate = 0.0f;
    m_Elapsed = 0.0f;
    m_CurrentSource = 0;
    m_FadeOutSource = 0;
    m_MusicOn = false;
    m_Repeat = false;
    m_Shuffle = false;
}

// The list keeps the playlist alive and the returned pointer is borrowed. Names are not checked
// for duplicates; FindPlaylist returns the earliest match.
Playlist* JukeBox::AddPlaylist(const Core::String& name) {
    Playlist* playlist = ENGINE_NEW Playlist(name, this);
    m_Playlists.emplace_back(playlist);
    if (m_CurrentPlaylist == nullptr) m_CurrentPlaylist = playlist;
    return playlist;
}

// Compares addresses only and never reads through the argument.
bool JukeBox::HasPlaylist(const Playlist* playlist) const {
    for (const auto& held : m_Playlists) {
        if (held.Get() == playlist) return true;
    }
    return false;
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const {
    for (const auto& playlist : m_Playlists) {
        if (playlist->GetName() == name) return playlist.Get();
    }
    return nullptr;
}

bool JukeBox::SetCurrentPlaylist(const Core::String& name) {
    Playlist* found = FindPlaylist(name);
    if (found == nullptr) return false;
    // Comes before the switch, because StopMusic works on the playlist that is still current.
    // Nothing starts playing here, and an unknown name has already returned with the music
    // untouched. Naming the current playlist again also stops it.
    StopMusic();
    m_CurrentTrack = -1;
    m_RepeatCounter = 0;
    if (m_CurrentPlaylist != nullptr) m_CurrentPlaylist->ClearPlayed();
    m_CurrentPlaylist = found;
    return true;
}

// ---- JukeBox: sources ---------------------------------------------------------------------

SoundSource* JukeBox::GetCurrentSource() {
    SoundEngine* engine = Engine();
    SoundSource* source = engine != nullptr ? engine->FindSource(m_CurrentSource) : nullptr;
    // An id the engine no longer knows is dropped, so later calls see plain "no source".
    if (source == nullptr) m_CurrentSource = 0;
    return source;
}

SoundSource* JukeBox::GetFadeOutSource() {
    SoundEngine* engine = Engine();
    SoundSource* source = engine != nullptr ? engine->FindSource(m_FadeOutSource) : nullptr;
    if (source == nullptr) m_FadeOutSource = 0;
    return source;
}

// Takes the id by reference and zeroes it even without an engine, so the caller's member never
// keeps naming a destroyed source.
void JukeBox::DestroySource(int& id) {
    SoundEngine* engine = Engine();
    if (engine != nullptr && id != 0) engine->DestroySource(engine->FindSource(id));
    id = 0;
}

void JukeBox::MoveCurrentToFadeOut(float time) {
    SoundSource* current = GetCurrentSource();
    if (current == nullptr) return;
    // There is a single fade-out slot and it is overwritten here. Callers destroy its old source
    // first, or that source would play on with nothing left to fade it.
    m_FadeOutSource = m_CurrentSource;
    // The rate starts from the gain the source has now, not from the music volume: a track still
    // fading in at 0.3 falls by 0.15 per second over 2 seconds.
    m_FadeOutRate = FadeOutRate(current->GetGain(), time);
    m_CurrentSource = 0;
}

const Playlist::Entry* JukeBox::CurrentEntry() const {
    if (m_CurrentPlaylist == nullptr) return nullptr;
    const auto& entries = m_CurrentPlaylist->GetEntries();
    // The index is -1 when stopped, and a saved record can set it to any value, so both ends are
    // checked.
    if (m_CurrentTrack < 0 || m_CurrentTrack >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(m_CurrentTrack)];
}

int JukeBox::RandomUnplayedEntry() const {
    const auto& entries = m_CurrentPlaylist->GetEntries();
    const unsigned n = static_cast<unsigned>(entries.size());
    // Callers make sure an entry is unplayed, so the draw ends.
    for (;;) {
        // The cast to unsigned keeps the remainder inside the list: a draw of 7 among 5 entries
        // gives 2, and a played entry is drawn again. Callers must also rule out an empty list,
        // since n would be 0.
        const unsigned i = static_cast<unsigned>(Core::Rand()) % n;
        if (!entries[i].played) return static_cast<int>(i);
    }
}

// Creates and starts the source of entry `index`; true when it plays. The new source
// is current also when it cannot start.
bool JukeBox::StartEntry(int index) {
    SoundEngine* engine = Engine();
    if (engine == nullptr) return false;
    const Playlist::Entry& entry = m_CurrentPlaylist->GetEntries()[static_cast<std::size_t>(index)];
    SoundSource* source = engine->CreateSource(entry.sound, true, false);
    m_CurrentSource = source != nullptr ? source->GetId() : 0;
    if (!engine->PlaySource(source)) return false;
    // SetMusicVolume derives the rate from the present gain, so silence has to be set first, and
    // the source must already be current for it to be found. A volume of 0.8 with a fade time of 2
    // rises by 0.4 per second; a fade time of 0 gives rate 0, and Fade then sets the volume
    // outright.
    source->SetGain(0.0f);
    SetMusicVolume(m_MusicVolume, m_FadeTime);
    m_Elapsed = 0.0f;
    m_CurrentTrack = index;
    return true;
}

bool JukeBox::PlayTrack(int index) {
    CheckTracks();
    if (m_CurrentPlaylist == nullptr || m_CurrentPlaylist->GetEntries().empty()) return false;
    auto& entries = m_CurrentPlaylist->GetEntries();
    const int n = static_cast<int>(entries.size());
    // Starts a new round when every entry has been played, which also guarantees the random draw
    // below an unplayed entry.
    if (m_CurrentPlaylist->AllPlayed()) m_CurrentPlaylist->ClearPlayed();
    // An index out of range, such as -1, means "choose": a random unplayed entry with shuffle on,
    // otherwise the first.
    if (index < 0 || index >= n) index = m_Shuffle ? RandomUnplayedEntry() : 0;
    // The chosen entry counts as unplayed until Advance marks it at its end, even if it was played
    // earlier in this round.
    entries[static_cast<std::size_t>(index)].played = false;

    DestroySource(m_FadeOutSource);
    SoundSource* current = GetCurrentSource();
    if (current != nullptr) {
        if (current->GetSoundData() == entries[static_cast<std::size_t>(index)].sound) {
            // The same track again: it restarts without a cross-fade.
            DestroySource(m_CurrentSource);
        } else {
            MoveCurrentToFadeOut(m_FadeTime);
        }
    }
    // On failure the repeat counter and m_MusicOn keep their values, though the previous source is
    // already fading or destroyed.
    if (!StartEntry(index)) return false;
    m_RepeatCounter = 0;
    m_MusicOn = true;
    return true;
}

// The music does not stop at once: the current source moves to the fade-out slot and later Update
// calls bring it down. With a fade time of 0 the next Fade drops it. Resetting the index to -1
// makes NextTrack begin at entry 0.
void JukeBox::StopMusic() {
    DestroySource(m_FadeOutSource);
    MoveCurrentToFadeOut(m_FadeTime);
    m_CurrentSource = 0;
    if (m_CurrentPlaylist != nullptr) m_CurrentPlaylist->ClearPlayed();
    m_RepeatCounter = 0;
    m_MusicOn = false;
    m_Elapsed = 0.0f;
    m_CurrentTrack = -1;
}

void JukeBox::SetMusicVolume(float volume, float time) {
    SoundSource* current = GetCurrentSource();
    // With no current source the call has no effect; the volume is not kept for the next track.
    if (current == nullptr) return;
    m_MusicVolume = volume;
    // Going from gain 1.0 to 0.5 over 2 seconds gives -0.25 per second. Rate 0 is how Fade
    // recognises an immediate change.
    m_FadeInRate = time == 0.0f ? 0.0f : (volume - current->GetGain()) / time;
}

// ---- JukeBox: the frame step --------------------------------------------------------------

void JukeBox::Advance() {
    if (m_CurrentPlaylist == nullptr) return;
    auto& entries = m_CurrentPlaylist->GetEntries();
    if (entries.empty()) return;
    const int n = static_cast<int>(entries.size());
    // Marked before the AllPlayed test, so that the entry just finished counts towards the end of
    // the round.
    if (m_CurrentTrack >= 0 && m_CurrentTrack < n) entries[static_cast<std::size_t>(m_CurrentTrack)].played = true;
    if (m_CurrentPlaylist->AllPlayed()) {
        if (!m_Repeat) return;  // the music has ended
        m_CurrentPlaylist->ClearPlayed();
    }
    // Without shuffle the order is simply by index. Started at entry 1 of 3 with repeat off, the
    // music plays 1 and 2, then next is 3 and it ends, although entry 0 was never played. With
    // repeat on, 3 wraps to 0.
    int next = m_Shuffle ? RandomUnplayedEntry() : m_CurrentTrack + 1;
    if (m_Repeat && next >= n) next = 0;
    if (next >= n) return;
    // When the next entry uses the sound that is fading out, as in a repeated playlist of one
    // track, the old source goes first so the track is not heard twice.
    SoundSource* fading = GetFadeOutSource();
    if (fading != nullptr && fading->GetSoundData() == entries[static_cast<std::size_t>(next)].sound)
        DestroySource(m_FadeOutSource);
    StartEntry(next);
}

void JukeBox::Fade(float dt) {
    if (SoundSource* current = GetCurrentSource()) {
        // Rate 0 means no ramp, and the gain is set to the music volume on every step.
        if (m_FadeInRate == 0.0f) {
            current->SetGain(m_MusicVolume);
        } else {
            // The gain is clamped in the direction of travel. The rate is not cleared on arrival;
            // each later step passes the target slightly and is clamped back to it.
            float gain = current->GetGain() + m_FadeInRate * dt;
            if ((m_FadeInRate > 0.0f && gain >= m_MusicVolume) || (m_FadeInRate < 0.0f && gain <= m_MusicVolume))
                gain = m_MusicVolume;
            current->SetGain(gain);
        }
    }
    SoundSource* fading = GetFadeOutSource();
    if (fading == nullptr) return;
    SoundSource* current = GetCurrentSource();
    // Two sources of the same sound are not cross-faded; the newer one stays.
    if (current != nullptr && current->GetSoundData() == fading->GetSoundData()) {
        DestroySource(m_FadeOutSource);
        return;
    }
    // Only a finite negative rate can reach silence step by step. Infinity is caught before the
    // multiplication, because infinity times a dt of 0 is NaN, which would never satisfy the test
    // for silence.
    if (m_FadeOutRate >= 0.0f || std::isinf(m_FadeOutRate) || std::isnan(m_FadeOutRate)) {
        DestroySource(m_FadeOutSource);
        return;
    }
    // A gain of 0.05 at -0.4 per second with a dt of 0.25 comes to -0.05, so the source is
    // destroyed rather than given a negative gain.
    const float gain = fading->GetGain() + m_FadeOutRate * dt;
    if (gain <= 0.0f) {
        m_FadeOutRate = 0.0f;
        DestroySource(m_FadeOutSource);
        return;
    }
    fading->SetGain(gain);
}

void JukeBox::Update(float dt) {
    // Runs first, so that no sound pointer from before an engine release is used in this step.
    CheckTracks();
    SoundEngine* engine = Engine();
    SoundSource* current = GetCurrentSource();
    // A fade-out can still be running with no current source, for instance after StopMusic, so
    // Fade is called here too.
    if (current == nullptr) {
        m_Elapsed = 0.0f;
        Fade(dt);
        return;
    }
    const Playlist::Entry* entry = CurrentEntry();
    const bool repeatsLeft = entry != nullptr && m_RepeatCounter < entry->repeatCount;
    if (!engine->GetSourcePlayingFlag(current)) {
        // Stopped, or finished by itself.
        if (!m_MusicOn) {
            DestroySource(m_CurrentSource);
            return;
        }
        if (repeatsLeft) {
            // The same source is started again at full music volume, with no fade-in, and the
            // entry's counter goes up by one.
            ++m_RepeatCounter;
            engine->PlaySource(current);
            current->SetGain(m_MusicVolume);
            m_Elapsed = 0.0f;
            return;
        }
        m_RepeatCounter = 0;
        DestroySource(m_CurrentSource);
        m_Elapsed = 0.0f;
        Advance();
        Fade(dt);
        return;
    }
    // m_Elapsed stands still in this state, so the time left before the cross-fade does not
    // shrink.
    if (!engine->IsSourcePlaying(current) || !m_MusicOn) {
        Fade(dt);
        return;
    }
    m_Elapsed += dt;
    // An entry with repeats left is never cross-faded early: it plays to its real end, where the
    // branch above restarts it.
    if (repeatsLeft) {
        Fade(dt);
        return;
    }
    const SoundData* sound = current->GetSoundData();
    // With a duration of 180, a fade time of 3 and 177.5 elapsed, 2.5 seconds remain and the
    // cross-fade begins: a gain of 1.0 falls by 0.4 per second while the next track rises over the
    // full 3 seconds. A missing sound counts as duration 0 and so ends at once.
    const float remaining = static_cast<float>(sound != nullptr ? sound->GetDuration() : 0.0) - m_Elapsed;
    if (remaining > m_FadeTime) {
        Fade(dt);
        return;
    }
    // About to end: cross-fade into the next track over what is left of this one.
    DestroySource(m_FadeOutSource);
    // Empties the current slot before Advance fills it. If Advance starts nothing, the old track
    // still fades out.
    MoveCurrentToFadeOut(remaining);
    m_Elapsed = 0.0f;
    m_RepeatCounter = 0;
    Advance();
    Fade(dt);
}

// ---- JukeBox: the script-facing operations ------------------------------------------------

void JukeBox::PauseMusic() {
    if (SoundEngine* engine = Engine()) engine->PauseSource(GetCurrentSource());
}

void JukeBox::RewindMusic() {
    SoundSource* current = GetCurrentSource();
    if (current == nullptr) return;
    // The engine cannot be null here, since the source was just found through it.
    Engine()->RewindSource(current);
    m_Elapsed = 0.0f;
}

bool JukeBox::IsPlaying() {
    SoundSource* current = GetCurrentSource();
    return current != nullptr && Engine()->IsSourcePlaying(current);
}

float JukeBox::GetMusicVolume() {
    SoundSource* current = GetCurrentSource();
    // This is the gain at this instant, which during a fade differs from the volume that was set.
    return current != nullptr ? current->GetGain() : 0.0f;
}

void JukeBox::NextTrack() {
    if (m_CurrentPlaylist == nullptr) return;
    // Does not wrap at the last entry, even with repeat on. From -1 it starts entry 0.
    if (m_CurrentTrack + 1 < static_cast<int>(m_CurrentPlaylist->GetEntries().size())) PlayTrack(m_CurrentTrack + 1);
}

void JukeBox::PreviousTrack() {
    if (m_CurrentPlaylist == nullptr) return;
    if (m_CurrentTrack - 1 >= 0) PlayTrack(m_CurrentTrack - 1);
}

// ---- JukeBox: saved record ----------------------------------------------------------------

void JukeBox::Save(Core::File& file) {
    // Has to come before the loop, which reads paths through the track pointers.
    CheckTracks();
    file.WriteInt32(static_cast<std::int32_t>(m_Tracks.size()));
    for (SoundData* track : m_Tracks) file << SavedTrackPath(track->GetPath());
    file.WriteInt32(static_cast<std::int32_t>(m_Playlists.size()));
    for (auto& playlist : m_Playlists) file.WriteObject(playlist.Get());
    file.WriteObject(m_CurrentPlaylist);
    file.WriteInt32(m_CurrentTrack);
    file.WriteInt32(m_RepeatCounter);
    file.WriteByte(m_MusicOn ? 1 : 0);
    file.WriteByte(m_Repeat ? 1 : 0);
    file.WriteByte(m_Shuffle ? 1 : 0);
    file.WriteFloat(m_MusicVolume);
    file.WriteFloat(m_FadeTime);
    file.WriteFloat(m_FadeInRate);
    file.WriteFloat(m_FadeOutRate);
    file.WriteFloat(m_Elapsed);
    file.WriteByte(IsPlaying() ? 1 : 0);
}

void JukeBox::Load(Core::File& file) {
    std::int32_t trackCount = 0;
    // Each path takes at least its length.
    if (!file.ReadInt32(trackCount) || trackCount < 0 ||
        static_cast<std::uint64_t>(trackCount) > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return;
    }
    JukeBoxHost* host = GetJukeBoxHost();
    const Core::String directory = host != nullptr ? host->GetDirectory() : Core::String();
    std::vector<Core::String> paths;
    for (std::int32_t i = 0; i < trackCount; ++i) {
        Core::String saved;
        file >> saved;
        if (file.HasFailed()) return;
        // A saved game names files under the game's directory only.
        if (saved.empty() || Core::HasParentComponent(saved)) {
            paths.emplace_back();
        } else {
            paths.push_back(directory + saved);
        }
    }
    // Playlists held elsewhere must stop naming this jukebox before the list lets go of them.
    for (auto& playlist : m_Playlists) {
        if (playlist->GetJukeBox() == this) playlist->SetJukeBox(nullptr);
    }
    m_Playlists.clear();
    m_CurrentPlaylist = nullptr;
    // Must precede the playlists, whose entries are matched to loaded tracks, and the settings
    // below, which it resets.
    LoadTracks(paths);

    std::int32_t playlistCount = 0;
    // Each playlist takes at least one byte, so a count above the bytes left marks the record as
    // failed before the loop begins.
    if (!file.ReadInt32(playlistCount) || playlistCount < 0 ||
        static_cast<std::uint64_t>(playlistCount) > file.GetBytesLeft()) {
        file.SetFailed();
        return;
    }
    for (std::int32_t i = 0; i < playlistCount && !file.HasFailed(); ++i) {
        Core::SmartPointer<Playlist> playlist;
        file >> playlist;
        if (playlist == nullptr) continue;
        // The tracks have just made a fresh "Default": the saved one is left out, so that
        // every save and load does not add one more.
        if (playlist->GetName() == kDefaultPlaylist) continue;
        playlist->SetJukeBox(this);
        m_Playlists.push_back(playlist);
    }
    Core::SmartPointer<Playlist> current;
    file >> current;
    if (file.HasFailed()) return;
    // Records read inside this one may have claimed a playlist for another jukebox: every
    // playlist this one holds names it.
    for (auto& playlist : m_Playlists) playlist->SetJukeBox(this);
    // Only a playlist this jukebox holds can be current; the fresh Default one stays
    // otherwise (also for a saved Default).
    for (auto& playlist : m_Playlists) {
        if (playlist == current) m_CurrentPlaylist = playlist.Get();
    }
    std::int32_t track = -1;
    std::int32_t repeatCounter = 0;
    std::uint8_t musicOn = 0;
    std::uint8_t repeat = 0;
    std::uint8_t shuffle = 0;
    float values[5] = {};
    std::uint8_t playing = 0;
    // Everything is read into locals first, so a record cut short here leaves the defaults from
    // LoadTracks rather than a mixture.
    if (!file.ReadInt32(track) || !file.ReadInt32(repeatCounter) || !file.ReadByte(musicOn) ||
        !file.ReadByte(repeat) || !file.ReadByte(shuffle) || !file.ReadFloats(values, 5) || !file.ReadByte(playing))
        return;
    // The index may be out of range; PlayTrack then chooses an entry itself. When it starts one,
    // it also replaces the repeat counter, music flag, fade-in rate and elapsed time restored
    // here.
    m_CurrentTrack = track;
    m_RepeatCounter = repeatCounter;
    m_MusicOn = musicOn != 0;
    m_Repeat = repeat != 0;
    m_Shuffle = shuffle != 0;
    m_MusicVolume = Finite(values[0], 1.0f);
    // Goes through the setter, which turns a negative time into 0.
    SetFadeTime(Finite(values[1], 0.0f));
    m_FadeInRate = Finite(values[2], 0.0f);
    // Kept unfiltered, since Fade itself drops the source on a rate that is not finite and
    // negative.
    m_FadeOutRate = values[3];
    m_Elapsed = Finite(values[4], 0.0f);
    // A loaded level's music starts again from the beginning of the saved track.
    PlayTrack(m_CurrentTrack);
}

} // namespace Kelvane
