#pragma once
// The drivers that keep the tests and the fuzz targets off the screen and the speakers: SDL's
// offscreen video and dummy audio, OpenAL Soft's null output and Mesa's software renderer. A
// driver the environment already names is kept. The network settings are held to the loopback.
void UseHeadlessDrivers();
