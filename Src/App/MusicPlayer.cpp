/*
 * Plays the music folder's tracks through the sound system. A frame's Tick leads to PlayNext,
 * which has NextTrack choose an index and then starts the stream. When the stream ends, its
 * callback sets two atomic flags, and the next Tick sees them and moves on. The flags, the
 * recent-track history and the previous name belong to the module and not to a player object, so
 * they outlive one.
 */
#include "App/MusicPlayer.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "World/MessageTicker.h"
#include "Platform/Os/Os.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char kDefaultMusicTrack[] = "Shuffle Train Blues.mp3";

namespace {

constexpr int32_t kHistorySize = 4;

std::atomic<int32_t> gStreamPlaying{0};
// Starts at 1 so that the first PlayNext has a request to answer.
std::atomic<int32_t> gNextTrackRequested{1};
// CRCs of the latest shuffled tracks, newest first; gHistoryCount tells how many entries are
// valid.
uint32_t gHistory[kHistorySize] = {};
int32_t gHistoryCount = 0;
char gPreviousTrackName[256] = {};

// The "*.mp3" files of a folder, in the folder listing's order (by name ignoring case).
std::vector<std::string> ListMp3Files(const char* folder)
{
    std::vector<std::string> names;
    for (const OsFolderEntry& entry : OsListProgramFolder(folder)) {
        // The length test keeps the suffix pointer inside the name and drops a file called just
        // ".mp3"; names that start with a dot are dropped too.
        const size_t length = entry.name.size();
        if (length > 4 && strcasecmp(entry.name.c_str() + length - 4, ".mp3") == 0 && entry.name[0] != '.')
            names.push_back(entry.name);
    }
    return names;
}

bool InHistory(uint32_t crc, int32_t window)
{
    for (int32_t i = 0; i < window && i < gHistoryCount; ++i)
        if (gHistory[i] == crc)
            return true;
    return false;
}

// Puts the CRC in front and keeps at most window entries. With a window of 4 and 4 entries, 3 are
// kept and moved down, and the oldest falls out. The window must be from 1 to kHistorySize.
void PushHistory(uint32_t crc, int32_t window)
{
    const int32_t kept = std::min(gHistoryCount, window - 1);
    for (int32_t i = kept; i > 0; --i)
        gHistory[i] = gHistory[i - 1];
    gHistory[0] = crc;
    gHistoryCount = kept + 1;
}

} // namespace

void ResetMusicHistory(int32_t)
{
    // The request is stored before the playing flag is cleared, so a PlayNext that sees the stream
    // ended also finds the request.
    gNextTrackRequested.store(1);
    gStreamPlaying.store(0);
}

int32_t IsMusicStreamPlaying()
{
    return gStreamPlaying.load();
}

int32_t IsNextTrackRequested()
{
    return gNextTrackRequested.load();
}

void ResetMusicState()
{
    gStreamPlaying.store(0);
    gNextTrackRequested.store(1);
    gHistoryCount = 0;
    gPreviousTrackName[0] = '\0';
}

MusicPlayer::MusicPlayer()
{
    std::snprintf(folder, sizeof folder, "%s", "data\\music\\");
    const std::vector<std::string> names = ListMp3Files(folder);
    std::vector<const std::string*> fitting;
    // The strict comparison leaves room for the terminating zero; longer paths are left out
    // instead of being cut short.
    for (const std::string& name : names)
        if (std::strlen(folder) + name.size() < sizeof(Track::path))
            fitting.push_back(&name);
    if (fitting.empty())
        return;
    mTracks = static_cast<Track*>(AllocateMemory(int32_t(fitting.size() * sizeof(Track))));
    if (!mTracks)
        return;
    for (const std::string* name : fitting) {
        Track& track = mTracks[mTrackCount++];
        std::snprintf(track.path, sizeof track.path, "%s%s", folder, name->c_str());
        track.crc = Crc32String(name->c_str(), 1);
    }
}

MusicPlayer::~MusicPlayer()
{
    FreeAndNull(mTracks);
}

const MusicPlayer::Track* MusicPlayer::GetTrack(int32_t index) const
{
    return index >= 0 && index < mTrackCount ? &mTracks[index] : nullptr;
}

void MusicPlayer::Tick()
{
    if (startPlaying)
        PlayNext();
}

void MusicPlayer::PlayNext()
{
    if (gStreamPlaying.load() || mTrackCount == 0)
        return;
    // A track that could not start is tried again only after a new request.
    if (!gNextTrackRequested.load())
        return;
    gNextTrackRequested.store(0);
    NextTrack();
    const Track* track = GetTrack(mCurrent);
    if (!track)
        return;

    if (gptWindowManager) {
        char name[256];
        const char* slash = std::strrchr(track->path, '\\');
        std::snprintf(name, sizeof name, "%s", slash ? slash + 1 : track->path);
        if (char* dot = std::strchr(name, '.'))
            *dot = '\0';
        if (gptWorld && gptWorld->Settings().postMusicNames && gptMessageTicker) {
            char text[538];
            // The first track has no predecessor to name and uses the text with a single name.
            if (gPreviousTrackName[0])
                FormatText(text, sizeof text, GetText(449), name, gPreviousTrackName);
            else
                FormatText(text, sizeof text, GetText(448), name);
            gptMessageTicker->Post(text, 3, 1, 0);
        }
        // Updated even when names are not posted, so a message after the option is turned on still
        // names the right predecessor.
        std::snprintf(gPreviousTrackName, sizeof gPreviousTrackName, "%s", name);
    }
    // A result of 0 leaves the player marked as silent, and the callback is handed over to report
    // the end of the stream.
    gStreamPlaying.store(gptSoundSystem ? gptSoundSystem->PlayMusic(track->path, ResetMusicHistory) : 0);
}

void MusicPlayer::NextTrack()
{
    if (!mTracks)
        return;
    const uint32_t defaultCrc = Crc32String(kDefaultMusicTrack, 1);
    int32_t defaultTrack = -1;
    int32_t others = 0;
    for (int32_t i = 0; i < mTrackCount; ++i) {
        if (mTracks[i].crc != defaultCrc)
            ++others;
        else if (defaultTrack < 0)
            defaultTrack = i;
    }
    // Outside a game the default track is chosen again and again, without touching the shuffle
    // history.
    if (inGame == 0 && defaultTrack >= 0) {
        mCurrent = defaultTrack;
        return;
    }
    // At least one track other than the default must exist, since the loop below refuses the
    // default and would not end without another.
    if (shuffle && mTrackCount > 2 && others > 0) {
        // The window leaves something to choose from: with 5 tracks, one of them the default, it
        // is 3, so one of the other 4 is free. From 7 tracks on it stays at 4, the size of the
        // history.
        const int32_t window = mTrackCount > 6 ? 4 : mTrackCount - 2;
        // Names that fold to the same CRC could leave no acceptable track: after enough tries the
        // window is no longer asked.
        const int32_t patience = 64 * mTrackCount;
        for (int32_t tries = 0;; ++tries) {
            const int32_t pick = GetFreeRandom(0, mTrackCount - 1);
            const uint32_t crc = mTracks[pick].crc;
            if (crc == defaultCrc || (tries < patience && InHistory(crc, window)))
                continue;
            PushHistory(crc, window);
            mCurrent = pick;
            if (inGame)
                ++inGame;
            return;
        }
    }
    // Plays in list order: the initial -1 leads to track 0, and the last track leads back to it.
    mCurrent = (mCurrent + 1) % mTrackCount;
}
