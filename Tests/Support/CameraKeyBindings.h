#pragma once
// The key bindings made with the game camera's eight key actions, each on its default key, while
// it lives (the bindings and the tables are emptied at the end).
class CameraKeyBindings {
public:
    CameraKeyBindings();
    ~CameraKeyBindings();
    CameraKeyBindings(const CameraKeyBindings&) = delete;
    CameraKeyBindings& operator=(const CameraKeyBindings&) = delete;
};
