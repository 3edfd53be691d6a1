// Stand-in for the music player: no tracks are listed or played yet.
#include "App/MusicPlayer.h"

MusicPlayer::MusicPlayer() = default;
MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::Tick() {}
