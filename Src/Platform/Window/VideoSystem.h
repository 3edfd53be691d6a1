#pragma once
// The window system's video service, started once and kept for the life of the process: taking
// it down would unload the graphics driver, and every display change would load it again.

// Starts the video and event services and loads the OpenGL library; true when they run.
bool PlatformStartVideo();
// True when the video service runs on a driver without a screen (SDL's offscreen driver).
bool PlatformIsHeadlessVideo();
