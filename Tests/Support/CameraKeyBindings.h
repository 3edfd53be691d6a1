#pragma once
// The game camera's eight key actions bound to their default keys while it lives (the key
// bindings' tables are emptied at the end).
class CameraKeyBindings {
public:
    CameraKeyBindings();
    ~CameraKeyBindings();
    CameraKeyBindings(const CameraKeyBindings&) = delete;
    CameraKeyBindings& operator=(const CameraKeyBindings&) = delete;
};
