#pragma once
// The campaign narrator's stream. The campaign screen makes it; when a scenario starts the clip
// plays on through the loading screen, which frees it when it closes.

// Makes the stream when the sound system exists and is enabled (nothing when it exists already).
void MakeCampaignNarration();
// Closes and frees the stream.
void FreeCampaignNarration();
bool HasCampaignNarration();
// A clip is playing in the stream.
bool IsCampaignNarrationPlaying();
// Plays "data\voice\<name>.mp3" in the stream at the effects volume x 0.8 (silent without a
// stream or without the file). The name is kept as the clip last asked for, stream or not.
void PlayCampaignClip(const char* name);
// The clip last asked for ("" for none), and forgetting it.
const char* LastCampaignClip();
void ForgetLastCampaignClip();
