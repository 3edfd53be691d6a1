#pragma once
// The terrain of the loaded world, registered with the World, which destroys it at shut-down.

class Ground {
public:
    virtual ~Ground();
};
