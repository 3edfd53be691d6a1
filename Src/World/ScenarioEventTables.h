#pragma once
// The fixed tables of scenario-event condition variables and effects.

// Each row's display name becomes the language text whose number the row holds.
void FillScenarioEventDisplayNames();
