#pragma once
// The pointer of a modal window of the game screen: the arrow (kind 1) while it runs, and the
// kind from before once it is gone, unless the game window changed its mode meanwhile or the
// busy cursor shows (then that mode's cursor, or the busy one, stays).

#include <cstdint>

class ModalCursor {
public:
    ModalCursor();
    ~ModalCursor();
    ModalCursor(const ModalCursor&) = delete;
    ModalCursor& operator=(const ModalCursor&) = delete;

private:
    int32_t mKind = 0;
    int32_t mMode = 0;
};
