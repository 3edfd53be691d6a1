#pragma once
// The map and scenario editor, open while its object exists.

class MapEditor {
public:
    static bool IsOpen();
};

extern MapEditor* gptMapEditor;
