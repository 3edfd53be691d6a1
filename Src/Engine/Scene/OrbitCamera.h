#pragma once
// The engine camera: an eye orbiting a target point.

class OrbitCamera {
public:
    virtual ~OrbitCamera() = default;
};
